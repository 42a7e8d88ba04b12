// SPDX-License-Identifier: MIT
#include "frontend/level_selection/level_controller.h"

#include "frontend/orientation.h"

#include <string>

#include "level_play/level_best.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/scene/scene_manager.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/clipped_sprite.h"
#include "platform/ui/object_text.h"
#include "platform/ui/translator.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_focus.h"

namespace skylift {

void LevelController::start() {
    engine().audio().setPaused(false);
    engine().time().timeScale = 1;
    if (sky::SceneObject* bg = engine().find("BgSound"))
        if (auto* src = bg->getBehaviour<sky::AudioSource>()) src->volume = 1;
    sky::Prefs& prefs = engine().prefs();
    if (prefs.getInt("Level") == 0) prefs.setInt("Level", 1);
    if (prefs.getInt("levelConditions") == 0) prefs.setInt("levelConditions", 1);
    btnPress = false;
    setPlayButton(50, false);
    for (int i = 0; i < prefs.getInt("Level"); ++i) {
        if (i >= static_cast<int>(levelsLock.size())) break;
        if (sky::SceneObject* lock = levelsLock[static_cast<size_t>(i)].get()) lock->setActive(false);
    }
    // Each level's best win so far, as the task and end screens show it.
    for (size_t i = 0; i < levelsBest.size(); ++i)
        if (sky::SceneObject* label = levelsBest[i].get())
            sky::setObjectText(label, LevelBest::shortText(engine().ui().translator(),
                                                           LevelBest::get(prefs, static_cast<int>(i) + 1)));
    // A locked level cannot be chosen, so the focus keys pass it by.
    for (size_t i = 0; i < levelsHighliter.size(); ++i)
        if (sky::Button* b = levelButton(i)) b->focusable = static_cast<int>(i) < prefs.getInt("Level");
    // Every level is played in the same scene: it is loaded ahead while the player picks
    // one, so that Play only has to switch to it.
    engine().scenes().prepare("playscreen");
}

void LevelController::update() {
    forceLandscape(engine());
    if (back_.held(engine().input()) && !btnPress) engine().scenes().loadScene("menu");
    if (!isOk || !bar) return;
    if (bar->failed) {
        // The play scene cannot be built: the log names the file and the reason, the
        // saved progress is untouched, and the player is taken back to the menu.
        bar = nullptr;
        isOk = false;
        engine().scenes().loadScene("menu");
        return;
    }
    auto* clip = filling ? filling->getBehaviour<sky::ClippedSprite>() : nullptr;
    if (!clip) return;
    if (bar->isDone)
        clip->setClipRect(0, 0, 1, 1);
    else if (bar->progress > 0)
        clip->setClipRect(0, 0, bar->progress, 1);
}

void LevelController::setPlayButton(int alpha, bool enabled) {
    if (!playBt) return;
    // Only the alpha changes: the button keeps the face colour the scene gave it (a white
    // face after choosing a level would look like another button).
    if (auto* s = playBt->getBehaviour<sky::Sprite>()) s->setAlpha(static_cast<float>(alpha));
    if (auto* b = playBt->getBehaviour<sky::Button>()) b->setEnabled(enabled);
}

void LevelController::OnButtonClick(int num) {
    const int level = engine().prefs().getInt("Level");
    if (level < num || btnPress) return;
    setPlayButton(255, true);
    playIt = num;
    for (int i = 0; i < engine().prefs().getInt("Level"); ++i) {
        if (i >= static_cast<int>(levelsHighliter.size())) break;
        if (sky::SceneObject* h = levelsHighliter[static_cast<size_t>(i)].get())
            h->setActive(playIt == i + 1);
    }
    // The focus goes with the choice, however it was made (a click, a tap, the keys): one
    // chosen level, one marker on it.
    if (sky::Button* b = levelButton(static_cast<size_t>(num - 1)); b && b->focusable)
        engine().ui().focus().focus(*b);
}

sky::Button* LevelController::levelButton(size_t index) const {
    if (index >= levelsHighliter.size() || !levelsHighliter[index]) return nullptr;
    sky::Transform* parent = levelsHighliter[index]->transform().parent();
    sky::Transform* t = parent ? parent->find("Button") : nullptr;
    return t ? t->sceneObject().getBehaviour<sky::Button>() : nullptr;
}

void LevelController::NextButton() {
    levelCounter = levelCounter == 2 ? 1 : levelCounter + 1;
    slide();
}

void LevelController::BackButton() {
    levelCounter = levelCounter - 1 <= 0 ? 2 : levelCounter - 1;
    slide();
}

void LevelController::slide() {
    const size_t page = static_cast<size_t>(levelCounter - 1);
    if (!mainObj || page >= pos.size()) return;
    engine().tweens().moveTo(
        *mainObj,
        {{"x", pos[page].x}, {"time", 0.6f}, {"delay", 0.f}, {"islocal", true}, {"easetype", "linear"}});
}

void LevelController::PlayButton() {
    if (engine().prefs().getInt("Level") < playIt || btnPress) return;
    // The button stays inert until a level was chosen; a stray call must not start level -1.
    if (playIt < 1) return;
    engine().prefs().setInt("levelConditions", playIt);
    if (loadingMenu) loadingMenu->setActive(true);
    btnPress = true;
    bar = engine().scenes().loadSceneAsync("playscreen");
    isOk = true;
}

void LevelController::GotoMenu() {
    if (!btnPress) engine().scenes().loadScene("menu");
}

SKY_CLASS(LevelController, r) {
    r.field("levelsLock", &LevelController::levelsLock);
    r.field("levelsBest", &LevelController::levelsBest);
    r.field("levelsHighliter", &LevelController::levelsHighliter);
    r.field("playBt", &LevelController::playBt);
    r.field("mainObj", &LevelController::mainObj);
    r.field("loadingMenu", &LevelController::loadingMenu);
    r.field("filling", &LevelController::filling);
    r.field("pos", &LevelController::pos);
    r.field("btnPress", &LevelController::btnPress);
    r.field("isOk", &LevelController::isOk);
    r.field("levelCounter", &LevelController::levelCounter);
    r.field("playIt", &LevelController::playIt);
    r.op("OnButtonClick", &LevelController::OnButtonClick);
    r.op("NextButton", &LevelController::NextButton);
    r.op("BackButton", &LevelController::BackButton);
    r.op("PlayButton", &LevelController::PlayButton);
    r.op("GotoMenu", &LevelController::GotoMenu);
}

} // namespace skylift
