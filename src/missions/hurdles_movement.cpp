// SPDX-License-Identifier: MIT
#include "missions/hurdles_movement.h"

#include <cstdio>
#include <string>

#include "level_play/game_manager.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/tween/tweens.h"

namespace skylift {

// Moves a hurdle as a chain of tweens, each of which starts the next. After startWait, Target runs
// a leg to targetValue; its completion calls Revert, which runs a leg back to r, and that calls
// Target again. Both go through leg, which refuses to start once the game is over, while update
// freezes the leg under way.
SKY_CLASS(HurdlesMovement, r) {
    sky::declareEnum<HurdlesMovement::WhatToDo>({"Position", "Rotation"});
    sky::declareEnum<HurdlesMovement::Axis>({"x", "y", "z"});
    r.field("targetValue", &HurdlesMovement::targetValue);
    r.field("delay", &HurdlesMovement::delay);
    r.field("time", &HurdlesMovement::time);
    r.field("startWait", &HurdlesMovement::startWait);
    r.field("r", &HurdlesMovement::r);
    r.field("once", &HurdlesMovement::once);
    r.field("work", &HurdlesMovement::work);
    r.field("axis", &HurdlesMovement::axis);
    r.op("Target", &HurdlesMovement::Target);
    r.op("Revert", &HurdlesMovement::Revert);
}

void HurdlesMovement::start() {
    once = false;
    const int a = static_cast<int>(axis);
    // The start value on the chosen axis is the way back: with axis y, a local position of (1, 4,
    // 2) and a targetValue of 10, the legs go to 10, 4, 10 and so on.
    r = work == WhatToDo::Rotation ? transform().localEulerAngles()[a] : transform().localPosition()[a];
    // A leg of no length would hand the two legs back and forth without end; such a
    // hurdle stands still where the scene put it.
    if (!(time > 0)) {
        char secs[32];
        std::snprintf(secs, sizeof secs, "%g", static_cast<double>(time));
        engine().log().warning("hurdle \"" + sceneObject().path() + "\": time " + secs +
                               " s per leg is not a movement; it stands still");
        return;
    }
    invoke("Target", startWait);
}

void HurdlesMovement::update() {
    if (once || !GameManager::of(world()).game_over) return;
    // Pausing once is enough, as leg starts nothing more after game over.
    once = true;
    engine().tweens().pause(sceneObject());
}

void HurdlesMovement::Target() {
    leg(targetValue, "Revert");
}

void HurdlesMovement::Revert() {
    leg(r, "Target");
}

void HurdlesMovement::leg(float value, const char* then) {
    // The first Target may still be waiting out startWait when the game ends; update has then
    // already done its one pause, so the leg must be refused here.
    if (GameManager::of(world()).game_over || !(time > 0)) return;
    static const char* const keys[] = {"x", "y", "z"};
    const sky::Hash args{{keys[static_cast<int>(axis)], value},
                         {"time", time},
                         {"delay", delay},
                         {"islocal", true},
                         {"easetype", std::string("linear")},
                         {"oncomplete", std::string(then)},
                         {"oncompletetarget", &sceneObject()}};
    if (work == WhatToDo::Rotation)
        engine().tweens().rotateTo(sceneObject(), args);
    else
        engine().tweens().moveTo(sceneObject(), args);
}

} // namespace skylift
