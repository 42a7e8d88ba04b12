// SPDX-License-Identifier: MIT
#include "level_play/play.h"

#include "level_play/craft_wreck.h"
#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/level_table.h"
#include "level_play/run_ghost.h"
#include "level_play/run_keeper.h"
#include "platform/audio/audio.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/replay/replays.h"

namespace skylift {

using sky::Ref;
using sky::SceneObject;

SKY_CLASS(play, r) {
    r.field("map", &play::map);
    r.field("heli", &play::heli);
    r.field("heliUI", &play::heliUI);
    r.field("heliCam", &play::heliCam);
    r.field("liftable", &play::liftable);
    r.field("Tutorial", &play::Tutorial);
    r.field("levelStarted", &play::levelStarted);
    r.field("lifted", &play::lifted);
    r.field("UFOfilling", &play::UFOfilling);
    r.field("UFOBody", &play::UFOBody);
    r.field("levels_hurdles", &play::levels_hurdles);
    r.field("storyTexts", &play::storyTexts);
    r.field("targets", &play::targets);
    r.field("int_Counter", &play::int_Counter);
    r.field("level", &play::level);
    r.field("currentBody", &play::currentBody);
    r.field("fadeImg", &play::fadeImg);
    r.field("tranparancy", &play::tranparancy);
    r.field("tranparancy1", &play::tranparancy1);
    r.field("pressing", &play::pressing);
    r.field("LoadingAd", &play::LoadingAd);
    r.field("RewardedHealthPopup", &play::RewardedHealthPopup);
    r.field("Nointernet", &play::Nointernet);

    r.op("HideControlles", &play::HideControlles);
    r.op("ShowControlles", &play::ShowControlles);
    r.op("setTutorialoff", &play::setTutorialoff);
    r.op("start_level", &play::start_level);
    r.op("ShowTaskScreen", &play::ShowTaskScreen);
    r.op("CheckForComplete", &play::CheckForComplete);
    r.op("levelComplete", &play::levelComplete);
    r.op("GameOver", &play::GameOver);
    r.op("CallLevelComplete", &play::CallLevelComplete);
    r.op("CallGameOver", &play::CallGameOver);
    r.op("chartAdd", &play::chartAdd);
    r.op("vexaAdd", &play::vexaAdd);
    r.op("replay_game", &play::replay_game);
    r.op("watch_replay", &play::watch_replay);
    r.op("next_level", &play::next_level);
    r.op("goto_menu", &play::goto_menu);
    r.op("game_finished", &play::game_finished);
    r.op("ShowAd", &play::ShowAd);
    r.op("ActiveRateUs", &play::ActiveRateUs);
    r.op("RateUs", &play::RateUs);
    r.op("NoThanks", &play::NoThanks);
    r.op("start_fading", &play::start_fading);
    r.op("SpeedFading", &play::SpeedFading);
    r.op("resume_game", &play::resume_game);
    r.op("FalsePopUp", &play::FalsePopUp);
    r.op("stuck", &play::stuck);
    r.op("ChangeControlles", &play::ChangeControlles);
    r.op("addHealthWithReward", &play::addHealthWithReward);
    r.op("yesBtnRewarded", &play::yesBtnRewarded);
    r.op("GiveRewarded", &play::GiveRewarded);
    r.op("noBtnRewarded", &play::noBtnRewarded);
    r.op("NoIneternetPopup", &play::NoIneternetPopup);
    r.op("closeNoInternet", &play::closeNoInternet);
    r.op("ParticlesOnOff", &play::ParticlesOnOff);
}

void play::awake() {
    GameManager::of(world()).playScript = this;
}

void play::onDestroy() {
    GameManager& gm = GameManager::of(world());
    if (gm.playScript == this) gm.playScript = nullptr;
    // An open rate prompt dies with its scene (the game-complete screen's exit leaves at
    // once); its flag must not outlive it and block the next level's end buttons.
    gm.pressed = false;
}

void play::setActive(const Ref<SceneObject>& o, bool active) {
    if (o) o->setActive(active);
}

// The screens fetched here may be switched off, and a search by name through the engine finds
// active objects only, so they are looked up as children of UICamera.
SceneObject* play::uiChild(const char* name) const {
    SceneObject* ui = engine().find("UICamera");
    if (!ui) return nullptr;
    sky::Transform* t = ui->transform().find(name);
    return t ? &t->sceneObject() : nullptr;
}

void play::setHeliKinematic(bool k) {
    if (!heli) return;
    // A kinematic body is not moved by forces or gravity, which is how the craft is held on the
    // task screen, in a pause and after a loss.
    if (auto* rb = heli->getBehaviour<sky::Rigidbody>()) rb->setKinematic(k);
}

void play::start() {
    sky::Engine& e = engine();
    GameManager& gm = GameManager::of(world());
    e.time().timeScale = 1;
    gm.rings_collected = 0;
    gm.level_completed = false;
    gm.game_over = false;
    gm.wonBy = GameManager::Win::None;
    gm.pause = false;
    gm.pressed = false; // no prompt is open in a level that has just been set up
    e.audio().setPaused(false);
    int_Counter = 0;
    pressing = false;
    for (auto& h : levels_hurdles)
        setActive(h, false);

    level = levelToPlay(e.prefs(), e.log());
    const LevelRow row = *levelRow(level);

    if (SceneObject* bg = e.find("BgSound"))
        if (auto* src = bg->getBehaviour<sky::AudioSource>()) src->volume = 0.1f;

    currentBody = e.randomRange(0, 2);
    // Only the drawn body shows, whatever the craft's own default.
    for (auto& b : UFOBody)
        setActive(b, false);
    if (static_cast<size_t>(currentBody) < UFOBody.size())
        setActive(UFOBody[static_cast<size_t>(currentBody)], true);

    HideControlles();
    if (static_cast<size_t>(level - 1) < storyTexts.size())
        setActive(storyTexts[static_cast<size_t>(level - 1)], true);
    if (SceneObject* task = e.find("level_task_screen")) hud::slideY(task, 0, 0.2f);

    if (heli) {
        heli->transform().setPosition(row.position);
        heli->transform().setRotation(sky::math::euler(0, row.yaw, 0));
    }
    // The craft waits on its spot while the task screen is up: the countdown is not
    // running yet, so it must not fly (the keys reach the flight model without the HUD).
    setHeliKinematic(true);
    e.replays().track(heli.get());
    e.replays().setRunLevel(level);
    // The best run flies beside this one, unless it is the one being watched.
    if (heli && !e.replays().playing() && e.settings().get<bool>("/game/ghost"))
        if (auto best = RunKeeper::best(e, level))
            if (RunGhost* g = RunGhost::spawn(e, *heli, *best)) ghost_ = &g->sceneObject();
    gm.totalPickUps = row.pickUps;
    if (static_cast<size_t>(level - 1) < levels_hurdles.size())
        setActive(levels_hurdles[static_cast<size_t>(level - 1)], true);
}

void play::update() {
    sky::Engine& e = engine();
    // A run being watched: a key, a click or a tap of the viewer pauses it, and the pause
    // screen's buttons act on it (resume, watch again from the start, leave).
    if (e.replays().playing() && !e.replays().held() && e.input().takeLivePress()) pauseWatched();
    if (hud::clipWidth(UFOfilling.get()) > 0) return;
    GameManager& gm = GameManager::of(world());
    if (gm.game_over || gm.level_completed || gm.pause) return;
    hud::setClip(UFOfilling.get(), 0, 0, 0, 1);
    gm.loseLevel();
    if (heli)
        if (auto* wreck = heli->getBehaviour<CraftWreck>()) wreck->breakUp(false); // shot down
    GameOver();
}

// ---- HUD controls --------------------------------------------------------------------

void play::HideControlles() {
    // The timer and the pause button are moved away and not switched off, since ShowControlles()
    // finds them by name and that search sees active objects only. heliUI and map are held by
    // reference, so they can be deactivated.
    hud::slideY(engine(), "timer", 15, 0.01f);
    hud::slideY(engine(), "pause_button", 15, 0.01f);
    setActive(heliUI, false);
    setActive(map, false);
}

void play::ShowControlles() {
    // Before the start (a pause or an offer closed on the task screen) the task screen
    // stays alone: no flight controls over it.
    if (!levelStarted) return;
    sky::Engine& e = engine();
    if (SceneObject* pb = e.find("pause_button")) hud::setButtonEnabled(pb, true);
    hud::slideY(engine(), "timer", 1.645f, 0.01f);
    hud::slideY(engine(), "pause_button", 0.85f, 0.01f);
    setActive(heliUI, true);
    setActive(map, true);
    // The tutorial appears the first time the controls do. The key is written at that moment, so
    // the next call, even after a pause in the same level, hides it.
    if (e.prefs().getInt("Tutorial") == 1) {
        setActive(Tutorial, false);
    } else {
        e.prefs().setInt("Tutorial", 1);
        setActive(Tutorial, true);
    }
}

void play::setTutorialoff() {
    setActive(Tutorial, false);
}

} // namespace skylift
