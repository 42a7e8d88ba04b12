// SPDX-License-Identifier: MIT
#pragma once
// The course a level's frame benchmark flies: the same driver commands every run, so
// that every run, and the record of one run, draws the same frames.
#include <string>

namespace skylift {

// A driver script that starts `level` and flies it for at least `frames` frames after
// the start: up to a safe height, then forward with slow turns now and then.
std::string benchFlightScript(int level, int frames);

} // namespace skylift
