// SPDX-License-Identifier: MIT
#pragma once
#include <vector>

#include "frontend/fresh_button.h"
#include "platform/scene/behaviour.h"
#include "platform/scene/scene_manager.h"

namespace sky {
class Button;
}

namespace skylift {

// The level-selection screen: two sliding pages of ten level buttons with lock
// overlays, a Play button that lights up once an unlocked level is chosen, and a
// background load of the play scene behind a filling bar.
class LevelController : public sky::Behaviour {
  public:
    std::vector<sky::Ref<sky::SceneObject>> levelsLock;
    // The label under level n (index n - 1) that shows the time of its best run.
    std::vector<sky::Ref<sky::SceneObject>> levelsBest;
    std::vector<sky::Ref<sky::SceneObject>> levelsHighliter;
    sky::Ref<sky::SceneObject> playBt;
    sky::Ref<sky::SceneObject> mainObj;
    sky::Ref<sky::SceneObject> loadingMenu;
    sky::Ref<sky::SceneObject> filling;
    std::vector<sky::Vec3> pos;

    bool btnPress = false;
    bool isOk = false;
    sky::SceneLoad* bar = nullptr;
    int levelCounter = 1; // the page in view: a visit opens on the first
    int playIt = -1;

    void start() override;
    void update() override;
    void OnButtonClick(int num);
    void NextButton();
    void BackButton();
    void PlayButton();
    void GotoMenu();

  private:
    void setPlayButton(int alpha, bool enabled);
    FreshButton back_{"Back"};
    void slide();
    // The button of level index + 1 (beside its highlight), or null.
    sky::Button* levelButton(size_t index) const;
};

} // namespace skylift
