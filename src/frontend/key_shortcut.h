#pragma once
#include <string>

#include "platform/scene/behaviour.h"

namespace skylift {

// A keyboard shortcut for a screen's button: pressing `key` sends `operation` to
// `target`, the same message the button sends.
class KeyShortcut : public sky::Behaviour {
public:
    std::string key;
    sky::Ref<sky::SceneObject> target;
    std::string operation;
    void update() override;
};

}  // namespace skylift
