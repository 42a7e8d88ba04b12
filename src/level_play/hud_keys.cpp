// SPDX-License-Identifier: MIT
#include "level_play/hud_keys.h"

#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace skylift {

SKY_CLASS(HudKeys, r) {
    r.field("keys", &HudKeys::keys);
    r.field("buttons", &HudKeys::buttons);
}

void HudKeys::update() {
    sky::Input& in = engine().input();
    std::string done;
    for (size_t i = 0; i < keys.size() && i < buttons.size(); ++i) {
        // A binding name ("Submit") covers its keys and gamepad buttons; anything else is a key.
        const bool pressed = in.hasBinding(keys[i]) ? in.getButtonDown(keys[i]) : in.getKeyDown(keys[i]);
        if (keys[i] == done || !pressed) continue;
        sky::SceneObject* o = buttons[i].get();
        if (!o || !o->activeInHierarchy()) continue;
        // Only a button a finger could press: one on a panel that slid away (the task
        // screen in flight) or lies under another panel is not there for its key either.
        auto* b = o->getBehaviour<sky::Button>();
        if (!b || !b->reachable()) continue;
        b->tap();
        done = keys[i];
    }
}

} // namespace skylift
