// SPDX-License-Identifier: MIT
#include "level_play/hud_camera.h"

#include <cmath>
#include <cstdio>

#include "level_play/ads_bridge.h"
#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/play.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/physics/physics.h"
#include "platform/tween/tweens.h"
#include "platform/ui/object_text.h"

namespace skylift {

using sky::SceneObject;

// Runs the level clock and the freezes around it. Each frame update counts down and rewrites the
// timer or, when time is up, loses the level and slides in the end screen. That screen and the
// pause screen freeze the game in steps: the finished slide calls vexaAdd or stuck, and stuck
// schedules TimeZero. The reward offer stops time at once instead, and its closing methods release
// the hold. These steps are chained by strings that must match the names registered here, and they
// share the pause flag in GameManager.
SKY_CLASS(HudCamera, r) {
    r.field("count", &HudCamera::count);
    r.field("horns", &HudCamera::horns);
    r.field("timer", &HudCamera::timer);
    r.field("RewardPopup", &HudCamera::RewardPopup);
    r.field("NoInternetPopup", &HudCamera::NoInternetPopup);
    r.op("vexaAdd", &HudCamera::vexaAdd);
    r.op("stuck", &HudCamera::stuck);
    r.op("TimeZero", &HudCamera::TimeZero);
    r.op("pause_game", &HudCamera::pause_game);
    r.op("PlayHorn", &HudCamera::PlayHorn);
    r.op("addTimeWithReward", &HudCamera::addTimeWithReward);
    r.op("ShowMeAd", &HudCamera::ShowMeAd);
    r.op("RewardGranted", &HudCamera::RewardGranted);
    r.op("InternetNotAvaiable", &HudCamera::InternetNotAvaiable);
    r.op("closerewardpopup", &HudCamera::closerewardpopup);
    r.op("closeNoInternet", &HudCamera::closeNoInternet);
}

namespace {
// A kinematic body is not moved by forces or gravity, so the craft holds its place while a screen
// slides in.
void setHeliKinematic(sky::World& world, bool k) {
    const play* p = GameManager::of(world).playScript;
    if (!p || !p->heli) return;
    if (auto* rb = p->heli->getBehaviour<sky::Rigidbody>()) rb->setKinematic(k);
}
void hideControls(sky::World& world) {
    if (play* p = GameManager::of(world).playScript) p->HideControlles();
}
SceneObject* child(SceneObject& ui, const char* name) {
    sky::Transform* t = ui.transform().find(name);
    return t ? &t->sceneObject() : nullptr;
}
} // namespace

void HudCamera::update() {
    GameManager& gm = GameManager::of(world());
    play* p = GameManager::of(world()).playScript;
    const bool started = p && p->levelStarted;
    // The limit is 1 because the label rounds down: at 0.9 s it already reads 00:00. Requiring
    // `started` keeps the clock from losing a level before it begins.
    if (count < 1 && !gm.game_over && !gm.level_completed && !gm.pause && started) {
        gm.loseLevel();
        hideControls(world());
        if (SceneObject* screen = child(sceneObject(), "game_over_screen")) {
            screen->setActive(true);
            // The panel moves, but the completion call goes to this object, where vexaAdd lives.
            hud::slideY(screen, 0, 0.2f, 0, "vexaAdd", &sceneObject());
        }
        setHeliKinematic(world(), true);
    }
    if (started && count > 0 && !gm.game_over && !gm.pause && !gm.level_completed) {
        // The first flight's tutorial holds the clock while the player reads and tries it.
        const bool tutorial = p->Tutorial && p->Tutorial->activeInHierarchy();
        if (!tutorial) count -= engine().time().deltaTime;
        // Both parts round down: 125.7 gives 2 minutes and a remainder of 5.7, shown as 02:05.
        const int minutes = static_cast<int>(std::floor(count / 60));
        const int seconds = static_cast<int>(std::floor(std::fmod(count, 60.f)));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%02d:%02d", minutes, seconds);
        sky::setObjectText(timer.get(), buf);
    }
}

// Adds a step before stuck, so after a time-out sound pauses 1.1 s after the slide and time stops
// 1.1 s later still. A pause goes from its slide straight to stuck.
void HudCamera::vexaAdd() {
    hideControls(world());
    invoke("stuck", 1.1f);
}

void HudCamera::stuck() {
    invoke("TimeZero", 1.1f);
    engine().audio().setPaused(true);
}

// Under a pause, time stops whatever the player is doing; otherwise it is left running while
// `pressing` is set.
void HudCamera::TimeZero() {
    if (GameManager::of(world()).pause) {
        engine().time().timeScale = 0;
    } else if (const play* p = GameManager::of(world()).playScript; !(p && p->pressing)) {
        engine().time().timeScale = 0;
    }
}

// The freeze may be waiting at either step, so both names are cancelled. A freeze already in force
// is not undone.
void HudCamera::cancelPendingFreeze() {
    cancelInvoke("stuck");
    cancelInvoke("TimeZero");
}

void HudCamera::pause_game() {
    GameManager& gm = GameManager::of(world());
    if (gm.game_over || gm.level_completed) return;
    ads::showVexaInterstitial(engine());
    // Set before the slide starts, so the countdown stops and TimeZero later takes its pause
    // branch.
    gm.pause = true;
    setHeliKinematic(world(), true);
    hideControls(world());
    engine().audio().setPaused(true);
    if (SceneObject* screen = child(sceneObject(), "pause_screen")) {
        screen->setActive(true);
        hud::slideY(screen, 0, 0.2f, 0, "stuck", &sceneObject());
    }
}

void HudCamera::PlayHorn() {
    // The draw below indexes the list directly and needs two entries; a single horn plays as it
    // is, and an empty list stays silent.
    if (horns.size() < 2) {
        if (!horns.empty()) hud::playSound(horns[0].get());
        return;
    }
    hud::playSound(horns[static_cast<size_t>(engine().randomRange(0, 2))].get());
}

// The hold goes through play when there is one and through the bare pause flag otherwise. Both
// closing methods repeat this split, so a change to one side needs the other.
void HudCamera::addTimeWithReward() {
    if (play* p = GameManager::of(world()).playScript)
        p->holdGame();
    else
        GameManager::of(world()).pause = true;
    if (RewardPopup) RewardPopup->setActive(true);
    engine().time().timeScale = 0;
}

void HudCamera::ShowMeAd() {
    // The ad's result may come after this object is gone, so the callbacks hold a reference they
    // can test instead of a bare `this`.
    sky::Ref<HudCamera> self(this);
    ads::showRewardedAd(
        engine(),
        [self] {
            if (self) self->RewardGranted();
        },
        [self] {
            if (self) self->InternetNotAvaiable();
        });
}

void HudCamera::RewardGranted() {
    engine().time().timeScale = 1;
    // The bonus adds to what is left: 35 s becomes 235 s, shown as 03:55.
    count += 200;
    closerewardpopup();
}

void HudCamera::closerewardpopup() {
    if (play* p = GameManager::of(world()).playScript)
        p->releaseGame();
    else {
        engine().time().timeScale = 1;
        GameManager::of(world()).pause = false;
    }
    if (RewardPopup) RewardPopup->setActive(false);
}

// Time runs again at once, but the hold taken by addTimeWithReward lasts until closeNoInternet
// releases it.
void HudCamera::InternetNotAvaiable() {
    engine().time().timeScale = 1;
    if (RewardPopup) RewardPopup->setActive(false);
    if (NoInternetPopup) NoInternetPopup->setActive(true);
    invoke("closeNoInternet", 5);
}

void HudCamera::closeNoInternet() {
    if (play* p = GameManager::of(world()).playScript)
        p->releaseGame();
    else {
        engine().time().timeScale = 1;
        GameManager::of(world()).pause = false;
    }
    if (NoInternetPopup) NoInternetPopup->setActive(false);
}

} // namespace skylift
