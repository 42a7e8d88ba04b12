// SPDX-License-Identifier: MIT
#pragma once
// Writing a file so that a kill or a power cut at any moment leaves either the old file
// or the new one whole, never an empty or half-written one.
#include <string>
#include <string_view>
#include <vector>

namespace sky {

// Writes `data` to a temporary file beside `path`, flushes it to the disk, renames it over
// `path` and flushes the folder, so that the rename itself survives. False with a reason;
// `path` is then untouched.
bool writeFileAtomically(const std::string& path, std::string_view data, std::string& why);

// A name beside `path` that no file has yet, for keeping a damaged file: PATH.damaged-TIME,
// or PATH.damaged-TIME-N when that is taken, so that a second damaged file never replaces
// the first one kept.
std::string freeAsideName(const std::string& path);

// Removes from `folder` (not below it) the temporary files a writer above left behind when
// its process was killed mid-write (NAME.tmp-PID-N), those whose process is gone, and
// returns their names. A file of this very process counts as left behind too: in a process
// namespace a new run gets the pid of the killed one, and nothing is written at the start
// this runs at.
std::vector<std::string> removeStaleTemporaries(const std::string& folder);

} // namespace sky
