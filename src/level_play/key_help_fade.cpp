// SPDX-License-Identifier: MIT
#include "level_play/key_help_fade.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/input/input.h"

namespace skylift {

// One countdown drives the fade: start fills `left`, update drains it by frame time, and modify
// multiplies the element's opacity by what alpha makes of it.
void KeyHelpFade::start() {
    left = shownFor;
}

float KeyHelpFade::alpha() const {
    // Avoids dividing by zero: without a fade time the help switches off at once.
    if (fadeTime <= 0) return left > 0 ? 1.f : 0.f;
    // With a 1.5 s fade, 0.75 s left gives 0.5, and 1.5 s or more gives 1.
    return sky::math::clamp01(left / fadeTime);
}

void KeyHelpFade::update() {
    sky::Engine& e = engine();
    // Taking the larger value means the key never shortens the display: 40 s left stays 40, while
    // 2 s becomes 8.
    if (!key.empty() && e.input().getKeyDown(key)) left = std::max(left, againFor);
    left = std::max(0.f, left - e.time().deltaTime);
}

void KeyHelpFade::modify(const sky::UiXform&, sky::UiXform& self) {
    self.tint.a *= alpha();
}

SKY_CLASS(KeyHelpFade, r) {
    r.field("shownFor", &KeyHelpFade::shownFor);
    r.field("fadeTime", &KeyHelpFade::fadeTime);
    r.field("againFor", &KeyHelpFade::againFor);
    r.field("key", &KeyHelpFade::key);
    r.field("left", &KeyHelpFade::left);
}

} // namespace skylift
