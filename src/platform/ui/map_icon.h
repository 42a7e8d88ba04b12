// SPDX-License-Identifier: MIT
#pragma once
// The marker a minimap draws for an object: a coloured symbol at the object's ground
// position. Hiding it removes the marker, as when a pick-up has been delivered.
#include <string>

#include "platform/scene/behaviour.h"

namespace sky {

class MapIcon : public Behaviour {
  public:
    std::string icon = "dot"; // symbol name: "person", "animal", "pad", "dot", ...
    Color color{1, 0.85f, 0.1f, 1};
    float size = 1;
    bool visible = true;

    void hide() { visible = false; }
    void show() { visible = true; }
    void Hide() { hide(); }
    void Show() { show(); }
    void onEnable() override;
    void onDisable() override;
};

} // namespace sky
