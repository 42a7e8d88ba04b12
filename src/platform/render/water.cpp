// SPDX-License-Identifier: MIT
#include "platform/render/water.h"

#include "platform/draw/draw_lists.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace sky {

// The lists are handed a bare `this`, so onDisable must make the matching call with the same
// Drawable kind.
void Water::onEnable() {
    world().service<DrawLists>().track(Drawable::Water, this, true);
}
void Water::onDisable() {
    world().service<DrawLists>().track(Drawable::Water, this, false);
}

// The quoted names are what the registration exposes; a new member stays unknown to it until it is
// listed here.
SKY_CLASS(Water, r) {
    r.field("size", &Water::size);
    r.field("mesh", &Water::mesh);
    r.field("color", &Water::color);
    r.field("deepColor", &Water::deepColor);
    r.field("waveHeight", &Water::waveHeight);
    r.field("waveLength", &Water::waveLength);
    r.field("waveSpeed", &Water::waveSpeed);
}

} // namespace sky
