// SPDX-License-Identifier: MIT
#include "level_play/check_distance.h"

#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/level_table.h"
#include "level_play/play.h"
#include "platform/engine.h"

namespace skylift {

// Fills a bar while `zDist` stays within 1.8 of zero, once `hitAllPoints` is set. A full bar
// starts the screen fade and a chain of timed calls: CheckForAnimation() after 1.1 seconds, then
// either CallLevelComplete() or BackToControlles() 4 seconds later. `once` keeps a second chain
// from starting until BackToControlles() clears it.
SKY_CLASS(checkDistance, r) {
    r.field("speed", &checkDistance::speed);
    r.field("bar", &checkDistance::bar);
    r.field("filling", &checkDistance::filling);
    r.field("increse", &checkDistance::increse);
    r.field("zDist", &checkDistance::zDist);
    r.field("once", &checkDistance::once);
    r.field("hitAllPoints", &checkDistance::hitAllPoints);
    r.op("CheckForAnimation", &checkDistance::CheckForAnimation);
    r.op("CallLevelComplete", &checkDistance::CallLevelComplete);
    r.op("BackToControlles", &checkDistance::BackToControlles);
}

void checkDistance::start() {
    once = false;
    hitAllPoints = false;
    pauseButton = engine().find("pause_button");
}

void checkDistance::update() {
    if (!hitAllPoints) return;
    sky::SceneObject* pauseButton = this->pauseButton.get();
    // Leaving the range empties the count, so the spot must be held without a break. The initial
    // `zDist` of 100 lies outside it.
    if (zDist < -1.8f || zDist > 1.8f) {
        if (pauseButton) hud::setButtonEnabled(pauseButton, true);
        if (bar) bar->setActive(false);
        increse = 0;
        return;
    }
    if (pauseButton) hud::setButtonEnabled(pauseButton, false);
    if (bar) bar->setActive(true);
    if (increse < 1) {
        // Scaled by frame time: at speed 0.7 the bar takes about 1.4 seconds (1 / 0.7).
        increse += engine().time().deltaTime * speed;
        hud::setClip(filling.get(), 0, 0, increse, 1);
    }
    if (bar && bar->activeSelf() && !once && hud::clipWidth(filling.get(), 0) >= 1) {
        once = true;
        if (play* p = GameManager::of(world()).playScript) p->start_fading();
        invoke("CheckForAnimation", 1.1f);
    }
}

void checkDistance::CheckForAnimation() {
    if (bar) bar->setActive(false);
    // Only the drawn width is emptied. `increse` stays full, so the same stay on the pad cannot
    // fill the bar again; `zDist` must leave the range first.
    hud::setClip(filling.get(), 0, 0, 0, 1);
    play* p = GameManager::of(world()).playScript;
    if (p) p->HideControlles();
    GameManager& gm = GameManager::of(world());
    // A crash while the screen was dark ends the level; the landing no longer counts.
    if (gm.game_over) return;
    const auto row = levelRow(p ? p->level : 0);
    const int needed = row ? row->landingsToWin : 0;
    // One landing wins at once; of several, the earlier ones (counted in int_Counter)
    // hand the controls back for the next pad.
    if (needed == 1) {
        gm.winLevel(GameManager::Win::Landing);
        invoke("CallLevelComplete", 4);
    } else if (needed > 1 && p) {
        // With 3 landings needed, counts 0 and 1 hand the controls back and count 2 wins.
        if (p->int_Counter >= 0 && p->int_Counter < needed - 1) {
            invoke("BackToControlles", 4);
        } else if (p->int_Counter == needed - 1) {
            gm.winLevel(GameManager::Win::Landing);
            invoke("CallLevelComplete", 4);
        }
    }
}

void checkDistance::CallLevelComplete() {
    // The win was already reported before the delay; the answer to this second call decides
    // whether the end screen still comes.
    if (!GameManager::of(world()).winLevel(GameManager::Win::Landing)) return;
    if (play* p = GameManager::of(world()).playScript) p->levelComplete();
}

void checkDistance::BackToControlles() {
    play* p = GameManager::of(world()).playScript;
    if (p) p->ShowControlles();
    once = false;
    // Counted only now, after CheckForAnimation() has compared the number of earlier landings.
    if (p) p->int_Counter = sky::math::addSaturated(p->int_Counter, 1);
}

} // namespace skylift
