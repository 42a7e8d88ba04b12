#pragma once
// Writing a file so that a kill or a power cut at any moment leaves either the old file
// or the new one whole, never an empty or half-written one.
#include <string>
#include <string_view>

namespace sky {

// Writes `data` to a temporary file beside `path`, flushes it to the disk, renames it over
// `path` and flushes the folder, so that the rename itself survives. False with a reason;
// `path` is then untouched.
bool writeFileAtomically(const std::string& path, std::string_view data, std::string& why);

// A name beside `path` that no file has yet, for keeping a damaged file: PATH.damaged-TIME,
// or PATH.damaged-TIME-N when that is taken, so that a second damaged file never replaces
// the first one kept.
std::string freeAsideName(const std::string& path);

} // namespace sky
