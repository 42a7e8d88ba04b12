// SPDX-License-Identifier: MIT
#pragma once
// Shows the text of another label: the pause screen repeats the flight's key help, which
// is hidden with the flight HUD while the game is paused, whatever wrote that text.
#include "platform/scene/behaviour.h"

namespace skylift {

class TextEcho : public sky::Behaviour {
  public:
    sky::Ref<sky::SceneObject> source; // carries the TextMesh whose text is repeated

    void onEnable() override;
    void update() override;

  private:
    void copy();
};

} // namespace skylift
