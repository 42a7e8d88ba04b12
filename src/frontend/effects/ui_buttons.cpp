// SPDX-License-Identifier: MIT
#include "frontend/effects/ui_buttons.h"

#include "platform/engine.h"
#include "platform/tween/tweens.h"

namespace skylift {

// Slides the first two buttons in along x and a third along y, with targets chosen by the number
// of buttons. onDisable() puts them back where the next slide starts.
void UIButtons::onEnable() {
    delay = 0.25f;
    const int n = static_cast<int>(bt.size());
    for (i = 0; i < n; ++i) {
        // A panel shown from a frozen screen must still animate.
        engine().time().timeScale = 1;
        sky::SceneObject* b = bt[static_cast<size_t>(i)].get();
        // Stays null for any count but two or three, and then no button is moved.
        const char* axis = nullptr;
        float to = 0;
        const char* ease = "easeOutElastic";
        if (n == 2 && i < 2) {
            axis = "x";
            to = i == 0 ? 1.5f : -1.5f;
        } else if (n == 3) {
            if (i < 2) {
                axis = "x";
                to = i == 0 ? 2.45f : -2.45f;
            } else {
                axis = "y";
                to = -1.8f;
                ease = "easeOutBack";
            }
        }
        if (axis && b)
            engine().tweens().moveTo(
                *b, {{axis, to}, {"time", 0.2f}, {"delay", delay}, {"islocal", true}, {"easetype", ease}});
        // Staggers the starts: 0.25, 0.33 and 0.41 s. A null entry still takes its turn.
        delay += 0.08f;
    }
}

void UIButtons::onDisable() {
    for (j = 0; j < static_cast<int>(bt.size()); ++j) {
        sky::SceneObject* b = bt[static_cast<size_t>(j)].get();
        if (!b) continue;
        // Stopped before parking, or a slide still running could pull the button away again.
        engine().tweens().stop(*b);
        sky::Vec3 p = b->transform().localPosition();
        if (j == 0)
            p.x = 6;
        else if (j == 1)
            p.x = -6;
        else
            p.y = -4;
        // Only the coordinate the button slides along was changed; the others keep their values.
        b->transform().setLocalPosition(p);
    }
}

SKY_CLASS(UIButtons, r) {
    r.field("bt", &UIButtons::bt);
}

} // namespace skylift
