// SPDX-License-Identifier: MIT
#include "level_play/play.h"

#include <algorithm>
#include <optional>
#include <string>

#include "aircraft/controllers/follow_target_camera.h"
#include "level_play/ads_bridge.h"
#include "level_play/car_control_settings.h"
#include "level_play/craft_wreck.h"
#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/hud_camera.h"
#include "level_play/level_best.h"
#include "level_play/level_table.h"
#include "level_play/run_ghost.h"
#include "level_play/run_keeper.h"
#include "missions/drop_down.h"
#include "platform/audio/audio.h"
#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/replay/replays.h"
#include "platform/scene/scene_manager.h"
#include "platform/tween/tweens.h"
#include "platform/ui/object_text.h"
#include "platform/ui/translator.h"
#include "platform/ui/ui.h"

namespace skylift {

using sky::Ref;
using sky::SceneObject;

play* play::playScript = nullptr;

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

namespace {

void setActive(const Ref<SceneObject>& o, bool a) {
    if (o) o->setActive(a);
}

void setCameraTarget(SceneObject* cam, SceneObject* target) {
    if (!cam) return;
    if (auto* follow = cam->getBehaviour<FollowTargetCamera>())
        follow->Target = sky::Ref<SceneObject>(target);
}

} // namespace

void play::awake() {
    playScript = this;
}

void play::onDestroy() {
    if (playScript == this) playScript = nullptr;
    // An open rate prompt dies with its scene (the game-complete screen's exit leaves at
    // once); its flag must not outlive it and block the next level's end buttons.
    GameManager::Instance().pressed = false;
}

SceneObject* play::uiChild(const char* name) const {
    SceneObject* ui = engine().find("UICamera");
    if (!ui) return nullptr;
    sky::Transform* t = ui->transform().find(name);
    return t ? &t->sceneObject() : nullptr;
}

void play::setHeliKinematic(bool k) {
    if (!heli) return;
    if (auto* rb = heli->getBehaviour<sky::Rigidbody>()) rb->setKinematic(k);
}

void play::start() {
    sky::Engine& e = engine();
    GameManager& gm = GameManager::Instance();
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
    GameManager& gm = GameManager::Instance();
    if (gm.game_over || gm.level_completed || gm.pause) return;
    hud::setClip(UFOfilling.get(), 0, 0, 0, 1);
    gm.loseLevel();
    if (heli)
        if (auto* wreck = heli->getBehaviour<CraftWreck>()) wreck->breakUp(false); // shot down
    GameOver();
}

// ---- HUD controls --------------------------------------------------------------------

void play::HideControlles() {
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

// ---- level flow ----------------------------------------------------------------------

void play::start_level() {
    sky::Engine& e = engine();
    e.time().timeScale = 1;
    e.audio().setPaused(false);
    if (SceneObject* task = e.find("level_task_screen"))
        hud::slideY(task, 15, 0.2f, 0, "ShowControlles", &sceneObject());
    if (auto row = levelRow(level)) {
        if (SceneObject* ui = e.find("UICamera"))
            if (auto* hc = ui->getBehaviour<HudCamera>()) hc->count = row->seconds;
        if (row->pauseMarker)
            if (SceneObject* pb = e.find("pause_button"))
                if (sky::Transform* ind = pb->transform().find("Ind")) ind->sceneObject().setActive(true);
    }
    levelStarted = true;
    startedAt_ = e.time().time;
    e.replays().markStart();
    if (ghost_)
        if (auto* g = ghost_->getBehaviour<RunGhost>()) g->begin(startedAt_);
    setHeliKinematic(false);
}

void play::endRun(bool won) {
    sky::Engine& e = engine();
    const float seconds = levelStarted ? e.time().time - startedAt_ : 0.f;
    e.replays().finishRun(won, seconds, std::max(0.f, hud::clipWidth(UFOfilling.get(), 0.f)));
}

void play::ShowTaskScreen() {
    sky::Engine& e = engine();
    const int L = level;
    if (L >= 1 && static_cast<size_t>(L - 1) < levels_hurdles.size())
        if (SceneObject* set = levels_hurdles[static_cast<size_t>(L - 1)].get())
            if (sky::Transform* cam = set->transform().find("Camera")) cam->sceneObject().setActive(false);
    if (SceneObject* task = e.find("level_task_screen")) hud::slideY(task, 0, 0.2f);
}

void play::CheckForComplete() {
    GameManager& gm = GameManager::Instance();
    if (gm.totalPickUps > 0) return;
    if (!gm.winLevel(GameManager::Win::Deliveries))
        return; // the craft was lost first: its game-over screen follows
    HideControlles();
    invoke("levelComplete", 3);
}

void play::levelComplete() {
    sky::Engine& e = engine();
    GameManager& gm = GameManager::Instance();
    if (gm.game_over || gm.pause) {
        // A win while an offer or the pause holds the game waits for the release.
        if (gm.pause && gm.level_completed && !gm.game_over) completionDeferred_ = true;
        return;
    }
    // Several roads lead here (deliveries, landings, finish, a release); the end screen
    // and its counting happen once.
    if (endScreenShown_) return;
    endScreenShown_ = true;
    completionDeferred_ = false;
    const bool watched = e.replays().playing();
    endRun(true);
    // The win against the level's best; a replay being watched changes no best.
    std::optional<LevelBest::Win> win;
    if (watched) {
        LevelBest::forget(e);
    } else if (SceneObject* ui = e.find("UICamera")) {
        if (const auto* hc = ui->getBehaviour<HudCamera>())
            win = LevelBest::record(e, level, hc->count, e.replays().lastRun());
    }
    if (e.prefs().getInt("rateUs") == 0) ActiveRateUs();
    HideControlles();
    e.audio().setPaused(true);
    setActive(LoadingAd, true);

    const int L = level;
    const auto row = levelRow(L);
    const char* screenName = row ? row->endScreen : "level_complete_screen";
    if (SceneObject* screen = uiChild(screenName)) {
        screen->setActive(true);
        hud::slideY(screen, 0, 0.2f, 0, "chartAdd", &sceneObject());
        // The run just flown against the best before it; a replay being watched says nothing.
        const std::string gain = win ? LevelBest::gainText(e.ui().translator(), *win) : std::string();
        if (sky::Transform* t = screen->transform().find("BestGain"))
            sky::setObjectText(&t->sceneObject(), gain);
        const sky::RunFile* last = e.replays().lastRun();
        if (sky::Transform* t = screen->transform().find("Watch"))
            t->sceneObject().setActive(last && last->level == level);
    }

    const int highest = savedLevel(e.prefs(), "Level");
    if (highest >= kLevelCount || highest != L) return;
    e.prefs().setInt("Level", highest + 1);
    e.log().info("level updated to " + std::to_string(e.prefs().getInt("Level")));
}

void play::GameOver() {
    GameManager& gm = GameManager::Instance();
    if (gm.level_completed) return;
    if (gm.pause) {
        // A loss while an offer holds the game (one opened between the crash and this
        // screen) shows its screen at the release, as a win does.
        if (gm.game_over) gameOverDeferred_ = true;
        return;
    }
    gameOverDeferred_ = false;
    endRun(false);
    setActive(LoadingAd, true);
    gm.loseLevel();
    setHeliKinematic(true);
    HideControlles();
    if (SceneObject* screen = uiChild("game_over_screen_1")) {
        screen->setActive(true);
        hud::slideY(screen, 0, 0.2f, 0, "vexaAdd", &sceneObject());
    }
}

void play::CallLevelComplete() {
    if (playScript) playScript->levelComplete();
}

void play::CallGameOver() {
    if (playScript) playScript->GameOver();
}

void play::chartAdd() {
    HideControlles();
    engine().audio().setPaused(true);
}

void play::vexaAdd() {
    HideControlles();
    engine().audio().setPaused(true);
}

void play::replay_game() {
    if (GameManager::Instance().pressed || pressing) return;
    sky::Engine& e = engine();
    // Watching a run: it starts again from its start.
    if (const sky::RunFile* watched = e.replays().playedRun();
        watched && (e.replays().playing() || e.replays().held())) {
        std::string why;
        if (!e.replays().play(*watched, why)) e.log().warning("replay: " + why);
    }
    e.time().timeScale = 1;
    e.prefs().setInt("levelConditions", level);
    e.scenes().loadScene("playscreen");
}

void play::watch_replay() {
    if (GameManager::Instance().pressed || pressing) return;
    sky::Engine& e = engine();
    const sky::RunFile* run = e.replays().lastRun();
    if (!run || run->level != level) return;
    std::string why;
    if (!e.replays().play(*run, why)) {
        e.log().warning("replay: " + why);
        return;
    }
    e.time().timeScale = 1;
    e.prefs().setInt("levelConditions", level);
    e.scenes().loadScene("playscreen");
}

void play::next_level() {
    if (GameManager::Instance().pressed || pressing) return;
    sky::Engine& e = engine();
    e.log().info("You was playing level" + std::to_string(level));
    e.prefs().setInt("levelConditions", level + 1);
    e.time().timeScale = 1;
    e.scenes().loadScene("levelselection");
}

void play::goto_menu() {
    GameManager& gm = GameManager::Instance();
    if (gm.pressed || pressing) return;
    gm.pause = false;
    pressing = true;
    engine().time().timeScale = 1;
    if (SceneObject* loading = uiChild("Loading")) loading->setActive(true);
    invoke("ShowAd", 1);
}

void play::game_finished() {
    engine().time().timeScale = 1;
    engine().scenes().loadScene("menu");
}

void play::ShowAd() {
    engine().time().timeScale = 1;
    engine().scenes().loadScene("menu");
}

void play::ActiveRateUs() {
    sky::Engine& e = engine();
    if (e.prefs().getInt("rateUs") != 0) return;
    GameManager& gm = GameManager::Instance();
    gm.rateUsCount = sky::math::addSaturated(gm.rateUsCount, 1);
    if (gm.rateUsCount < 3 || gm.pressed) return;
    gm.rateUsCount = 0;
    gm.pressed = true;
    if (SceneObject* prompt = uiChild("RateUsScreen")) {
        prompt->setActive(true);
        hud::slideY(prompt, 0, 0.2f, 0.22f);
    }
}

void play::RateUs() {
    sky::Engine& e = engine();
    ads::rateUs(e);
    if (SceneObject* prompt = uiChild("RateUsScreen")) hud::placeY(prompt, 10);
    GameManager::Instance().pressed = false;
    e.prefs().setInt("rateUs", 1);
}

void play::NoThanks() {
    if (SceneObject* prompt = uiChild("RateUsScreen")) hud::placeY(prompt, 10);
    GameManager::Instance().pressed = false;
}

// ---- fades ---------------------------------------------------------------------------

void play::setFadeAlpha(float a) {
    if (!fadeImg) return;
    sky::Color c = hud::color(fadeImg.get());
    c.a = a;
    hud::setColor(fadeImg.get(), c);
}

void play::endFade() {
    tranparancy = 0;
    tranparancy1 = 1;
    if (!fadeImg) return;
    hud::setColor(fadeImg.get(), sky::Color(1, 1, 1, 0));
    fadeImg->setActive(false);
}

sky::Sequence play::fadeOutSlow() {
    float alpha = 0;
    do {
        setActive(fadeImg, true);
        co_await sky::seconds(0.07f);
        tranparancy += 0.1f;
        alpha = tranparancy;
        setFadeAlpha(alpha);
    } while (alpha < 1);
    co_await sky::seconds(0.3f);
    startSequence(fadeInSlow());
}

sky::Sequence play::fadeInSlow() {
    float alpha = 1;
    do {
        co_await sky::seconds(0.15f);
        tranparancy1 -= 0.1f;
        alpha = tranparancy1;
        setFadeAlpha(alpha);
    } while (alpha > 0);
    endFade();
}

sky::Sequence play::fadeQuick() {
    float alpha = 0;
    do {
        setActive(fadeImg, true);
        tranparancy += 0.2f;
        alpha = tranparancy;
        setFadeAlpha(alpha);
    } while (alpha < 1);
    co_await sky::seconds(0.15f);
    do {
        co_await sky::seconds(0.06f);
        tranparancy1 -= 0.2f;
        alpha = tranparancy1;
        setFadeAlpha(alpha);
    } while (alpha > 0);
    endFade();
}

void play::start_fading() {
    startSequence(fadeOutSlow());
}

void play::SpeedFading() {
    startSequence(fadeQuick());
}

// ---- pause and controls mode ---------------------------------------------------------

void play::pauseWatched() {
    // At once and touching nothing of the run: the clock stops, the pause screen shows,
    // and the tape waits (the game's own pause would freeze the craft and let the world run
    // on a moment, and the run would no longer be the one recorded).
    sky::Engine& e = engine();
    GameManager& gm = GameManager::Instance();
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
        GameManager::Instance().pause = false;
        if (SceneObject* screen = uiChild("pause_screen")) {
            hud::placeY(screen, 15);
            screen->setActive(false);
        }
        e.time().timeScale = watchedScale_;
        e.audio().setPaused(false);
        e.replays().hold(false);
        return;
    }
    GameManager::Instance().pause = false;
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
    GameManager& gm = GameManager::Instance();
    if (!gm.game_over && !pressing) engine().time().timeScale = 0;
    engine().audio().setPaused(true);
}

void play::ChangeControlles() {
    CarControlSettings& s = CarControlSettings::instance();
    SceneObject* bt = nullptr;
    if (SceneObject* pb = engine().find("pause_button"))
        if (sky::Transform* t = pb->transform().find("ChangeControlBt")) bt = &t->sceneObject();
    if (s.mobileController == CarControlSettings::SteeringWheel) {
        s.mobileController = CarControlSettings::TouchButtons;
        hud::setSprite(bt, "Steer");
    } else {
        s.mobileController = CarControlSettings::SteeringWheel;
        hud::setSprite(bt, "LR");
    }
}

// ---- holding and releasing the game --------------------------------------------------

void play::holdGame() {
    GameManager::Instance().pause = true;
    setHeliKinematic(true);
    HideControlles();
    engine().audio().setPaused(true);
}

void play::releaseGame() {
    sky::Engine& e = engine();
    e.time().timeScale = 1;
    GameManager::Instance().pause = false;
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

// ---- health offer --------------------------------------------------------------------

void play::addHealthWithReward() {
    if (hud::clipWidth(UFOfilling.get()) >= 1) return;
    holdGame();
    setActive(RewardedHealthPopup, true);
    engine().time().timeScale = 0;
}

void play::yesBtnRewarded() {
    Ref<play> self(this);
    ads::showRewardedAd(
        engine(),
        [self] {
            if (self) self->GiveRewarded();
        },
        [self] {
            if (self) self->NoIneternetPopup();
        });
}

void play::GiveRewarded() {
    engine().time().timeScale = 1;
    hud::setClip(UFOfilling.get(), 0, 0, 1, 1);
    releaseGame();
    setActive(RewardedHealthPopup, false);
}

void play::noBtnRewarded() {
    releaseGame();
    setActive(RewardedHealthPopup, false);
}

void play::NoIneternetPopup() {
    releaseGame();
    setActive(RewardedHealthPopup, false);
    setActive(Nointernet, true);
    invoke("closeNoInternet", 5);
}

void play::closeNoInternet() {
    releaseGame();
    setActive(Nointernet, false);
}

// ---- lift mode -----------------------------------------------------------------------

void play::ParticlesOnOff() {
    if (!heli) return;
    sky::Transform* fx = heli->transform().find(currentBody == 1 ? "P2" : "P");
    SceneObject* wave = engine().find("WaveSound");
    if (fx && fx->sceneObject().activeSelf()) {
        fx->sceneObject().setActive(false);
        setCameraTarget(heliCam.get(), heli.get());
        if (liftable)
            if (auto* dd = liftable->getBehaviour<DropDown>()) dd->Drop();
        hud::stopSound(wave);
    } else {
        if (fx) fx->sceneObject().setActive(true);
        sky::Transform* camTarget = heli->transform().find("CamTarget");
        setCameraTarget(heliCam.get(), camTarget ? &camTarget->sceneObject() : heli.get());
        hud::playSound(wave);
    }
}

} // namespace skylift
