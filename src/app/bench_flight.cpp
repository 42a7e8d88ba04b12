// SPDX-License-Identifier: MIT
#include "app/bench_flight.h"

namespace skylift {

std::string benchFlightScript(int level, int frames) {
    // The tutorial is seen once; it would cover the craft and hold the flight.
    std::string s = "pref Tutorial 1\npref levelConditions " + std::to_string(level) +
                    "\nscene playscreen\nframes 1\ntap UICamera/level_task_screen/StartButton\n"
                    "call Input ChangeCotroller\nframes 30\n"
                    // Climb clear of masts and roofs, then fly on.
                    "axis Shift 1\nframes 90\naxis Shift 0\naxis Vertical 1\n";
    int flown = 120;
    while (flown < frames) {
        s += "frames 200\naxis TurnForce 1\nframes 60\naxis TurnForce 0\n";
        flown += 260;
    }
    return s;
}

} // namespace skylift
