// SPDX-License-Identifier: MIT
#pragma once
// Reads a whole frame record (see frame_record.h) into memory, checking it as it goes.
#include <string>

#include "platform/render/frame_record.h"

namespace sky::framerecord {

// False with `error` set (naming the file and what is wrong with it) when the file is
// missing, of another version, cut short, or holds what no back end writes; `out` is then
// of no use.
bool readRecord(const std::string& path, Record& out, std::string& error);

} // namespace sky::framerecord
