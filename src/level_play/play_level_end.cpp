// SPDX-License-Identifier: MIT
// The play behaviour's level flow: the start of the level, the two ends with their
// screens, and the ways out of the level (again, watch the run, next, menu).
#include "level_play/play.h"

#include <optional>
#include <string>

#include "level_play/game_manager.h"
#include "level_play/hud_access.h"
#include "level_play/hud_camera.h"
#include "level_play/level_best.h"
#include "level_play/level_table.h"
#include "level_play/run_ghost.h"
#include "level_play/run_keeper.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs.h"
#include "platform/replay/replays.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/object_text.h"
#include "platform/ui/translator.h"
#include "platform/ui/ui.h"

namespace skylift {

using sky::Ref;
using sky::SceneObject;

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
    GameManager& gm = GameManager::of(world());
    if (gm.totalPickUps > 0) return;
    if (!gm.winLevel(GameManager::Win::Deliveries))
        return; // the craft was lost first: its game-over screen follows
    HideControlles();
    invoke("levelComplete", 3);
}

void play::levelComplete() {
    sky::Engine& e = engine();
    GameManager& gm = GameManager::of(world());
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
    GameManager& gm = GameManager::of(world());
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
    if (play* p = GameManager::of(world()).playScript) p->levelComplete();
}

void play::CallGameOver() {
    if (play* p = GameManager::of(world()).playScript) p->GameOver();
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
    if (GameManager::of(world()).pressed || pressing) return;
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
    if (GameManager::of(world()).pressed || pressing) return;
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
    if (GameManager::of(world()).pressed || pressing) return;
    sky::Engine& e = engine();
    e.log().info("You was playing level" + std::to_string(level));
    e.prefs().setInt("levelConditions", level + 1);
    e.time().timeScale = 1;
    e.scenes().loadScene("levelselection");
}

void play::goto_menu() {
    GameManager& gm = GameManager::of(world());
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

} // namespace skylift
