// SPDX-License-Identifier: MIT
#pragma once
// `skylift --replay FILE [--verify]`: plays a recorded run, in a window or headless as fast
// as it goes, and says whether it ended as recorded.
#include "app/command_line.h"

namespace sky {
class Engine;
}

namespace skylift {

// Exit status: 0 the run ended as recorded (or, in a window, the player closed it);
// 1 it went another way (the first frame that differed is named); 2 the file cannot be
// replayed (missing, damaged, another version of the game); 3 a verification told to
// quit (a signal) before the run's end.
int runReplay(CommandLine& cl);

// A run that wanted a window and got none stops at once with the reason (stderr, and a
// message box for a player who started it from a menu) instead of running unseen.
bool windowMissing(sky::Engine& engine);

} // namespace skylift
