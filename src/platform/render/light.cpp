// SPDX-License-Identifier: MIT
#include "platform/render/light.h"

#include "platform/draw/draw_lists.h"
#include "platform/render/renderer.h"
#include "platform/scene/world.h"

namespace sky {

// Tells the world's DrawLists when a light is enabled and disabled, with the same kind and pointer
// both ways, and gives its type, colour, intensity and range their field names.
void Light::onEnable() {
    world().service<DrawLists>().track(Drawable::Light, this, true);
}
void Light::onDisable() {
    world().service<DrawLists>().track(Drawable::Light, this, false);
}

SKY_CLASS(Light, r) {
    declareEnum<LightType>({"Directional", "Point"});
    r.field("type", &Light::type);
    r.field("color", &Light::color);
    r.field("intensity", &Light::intensity);
    r.field("range", &Light::range);
}

} // namespace sky
