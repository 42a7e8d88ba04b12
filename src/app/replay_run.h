#pragma once
// `skylift --replay FILE [--verify]`: plays a recorded run, in a window or headless as fast
// as it goes, and says whether it ended as recorded.
#include "app/command_line.h"

namespace skylift {

// Exit status: 0 the run ended as recorded (or, in a window, the player closed it);
// 1 it went another way (the first frame that differed is named); 2 the file cannot be
// replayed (missing, damaged, another version of the game).
int runReplay(CommandLine& cl);

} // namespace skylift
