// SPDX-License-Identifier: MIT
#pragma once
// The stars a won level earns by the whole seconds left on its clock: 30 s or more three,
// 11 to 29 two, otherwise one. The end screen awards them, the task screen shows those of
// the best run.
namespace skylift {

constexpr int starsFor(int secondsLeft) {
    return secondsLeft >= 30 ? 3 : secondsLeft >= 11 ? 2 : 1;
}

} // namespace skylift
