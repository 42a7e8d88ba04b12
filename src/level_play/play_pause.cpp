// SPDX-License-Identifier: MIT
// The play behaviour's pause and resume, the touch controls' mode, and holding the game
// while an offer or notice is up.
#include "level_play/play.h"

#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/hud_camera.h"
#include "level_play/touch_controls_mode.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/replay/replays.h"
#include "platform/tween/tweens.h"

namespace skylift {

using sky::Ref;
using sky::SceneObject;

void play::pauseWatched() {
    // At once and touching nothing of the run: the clock stops, the pause screen shows,
    // and the tape waits (the game's own pause would freeze the craft and let the world run
    // on a moment, and the run would no longer be the one recorded).
    sky::Engine& e = engine();
    GameManager& gm = GameManager::of(world());
    if (gm.pause || gm.game_over || gm.level_completed) return;
    gm.pause = true;
    watchedScale_ = e.time().timeScale;
    e.time().timeScale = 0;
    e.audio().setPaused(true);
    if (SceneObject* screen = uiChild("pause_screen")) {
        screen->setActive(true);
        hud::placeY(screen, 0);
    }
    e.replays().hold(true);
}

void play::resume_game() {
    if (pressing) return;
    sky::Engine& e = engine();
    if (e.replays().held()) {
        // A run being watched goes on where it stopped, as it was recorded.
        GameManager::of(world()).pause = false;
        if (SceneObject* screen = uiChild("pause_screen")) {
            hud::placeY(screen, 15);
            screen->setActive(false);
        }
        e.time().timeScale = watchedScale_;
        e.audio().setPaused(false);
        e.replays().hold(false);
        return;
    }
    GameManager::of(world()).pause = false;
    SceneObject* ui = e.find("UICamera");
    // A resume inside the 1.3 s before the pause's freeze would otherwise be frozen by
    // it: the slide-in's "stuck" and the timed "TimeZero" are dropped here.
    if (ui)
        if (auto* hc = ui->getBehaviour<HudCamera>()) hc->cancelPendingFreeze();
    if (SceneObject* screen = uiChild("pause_screen")) {
        e.tweens().stop(*screen);
        hud::slideY(screen, 15, 0.2f);
    }
    invoke("FalsePopUp", 0.2f);
    setHeliKinematic(!levelStarted);
    e.time().timeScale = 1;
    e.audio().setPaused(false);
}

void play::FalsePopUp() {
    engine().time().timeScale = 1;
    if (SceneObject* screen = uiChild("pause_screen")) screen->setActive(false);
    ShowControlles();
    CheckForComplete();
    if (completionDeferred_) {
        completionDeferred_ = false;
        HideControlles();
        levelComplete();
    }
}

void play::stuck() {
    GameManager& gm = GameManager::of(world());
    if (!gm.game_over && !pressing) engine().time().timeScale = 0;
    engine().audio().setPaused(true);
}

void play::ChangeControlles() {
    TouchControlsMode& s = TouchControlsMode::of(world());
    SceneObject* bt = nullptr;
    if (SceneObject* pb = engine().find("pause_button"))
        if (sky::Transform* t = pb->transform().find("ChangeControlBt")) bt = &t->sceneObject();
    if (s.mode == TouchControlsMode::Stick) {
        s.mode = TouchControlsMode::TurnButtons;
        hud::setSprite(bt, "Steer");
    } else {
        s.mode = TouchControlsMode::Stick;
        hud::setSprite(bt, "LR");
    }
}

// ---- holding and releasing the game --------------------------------------------------

void play::holdGame() {
    GameManager::of(world()).pause = true;
    setHeliKinematic(true);
    HideControlles();
    engine().audio().setPaused(true);
}

void play::releaseGame() {
    sky::Engine& e = engine();
    e.time().timeScale = 1;
    GameManager::of(world()).pause = false;
    setHeliKinematic(!levelStarted);
    ShowControlles();
    e.audio().setPaused(false);
    if (completionDeferred_) {
        completionDeferred_ = false;
        HideControlles();
        levelComplete();
    }
    if (gameOverDeferred_) GameOver();
}

} // namespace skylift
