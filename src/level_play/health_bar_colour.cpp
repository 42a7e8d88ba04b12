// SPDX-License-Identifier: MIT
#include "level_play/health_bar_colour.h"

#include <algorithm>

#include "level_play/hud_access.h"
#include "platform/engine.h"

namespace skylift {

sky::Color HealthBarColour::colourAt(float h) const {
    if (h < lowBelow) return low;
    if (h < midBelow) return mid;
    return high;
}

void HealthBarColour::start() {
    // Taking the present width as the baseline keeps a bar that starts partly empty from counting
    // as a hit.
    last_ = bar ? hud::clipWidth(bar.get()) : -1;
    if (flash) flash->setActive(false);
}

void HealthBarColour::update() {
    if (!bar) return;
    const float h = hud::clipWidth(bar.get());
    if (h != last_) {
        // A drop of a hair is rounding, not a hit.
        if (last_ >= 0 && h < last_ - 1e-4f && flash) flashLeft_ = flashSeconds;
        last_ = h;
        hud::setColor(bar.get(), colourAt(h));
    }
    // The `activeSelf` test also catches a flash switched on from elsewhere: with no time left it
    // is hidden again.
    if (flash && (flashLeft_ > 0 || flash->activeSelf())) {
        // Unscaled time lets the flash fade out even when game time is slowed or stopped.
        flashLeft_ = std::max(0.f, flashLeft_ - engine().time().unscaledDeltaTime);
        flash->setActive(flashLeft_ > 0);
        // The flash is an edge round the view: its own sprite, if any, and its parts fade.
        const float a = flashAlpha * (flashLeft_ / std::max(1e-3f, flashSeconds));
        auto fade = [a](sky::SceneObject* o) {
            sky::Color c = hud::color(o);
            c.a = a;
            hud::setColor(o, c);
        };
        fade(flash.get());
        for (sky::Transform* part : flash->transform().children())
            fade(&part->sceneObject());
    }
}

SKY_CLASS(HealthBarColour, r) {
    r.field("bar", &HealthBarColour::bar);
    r.field("flash", &HealthBarColour::flash);
    r.field("high", &HealthBarColour::high);
    r.field("mid", &HealthBarColour::mid);
    r.field("low", &HealthBarColour::low);
    r.field("midBelow", &HealthBarColour::midBelow);
    r.field("lowBelow", &HealthBarColour::lowBelow);
    r.field("flashAlpha", &HealthBarColour::flashAlpha);
    r.field("flashSeconds", &HealthBarColour::flashSeconds);
}

} // namespace skylift
