/*
 * Keeps a light in the engine's draw lists from onEnable to onDisable, and registers its fields by
 * name.
 */
#include "platform/render/light.h"

#include "platform/render/renderer.h"

namespace sky {

void Light::onEnable() {
    engine().drawLists().track(Drawable::Light, this, true);
}
void Light::onDisable() {
    engine().drawLists().track(Drawable::Light, this, false);
}

SKY_CLASS(Light, r) {
    // The names follow the enumerators' order: "Directional" is 0, "Point" 1.
    declareEnum<LightType>({"Directional", "Point"});
    r.field("type", &Light::type);
    r.field("color", &Light::color);
    r.field("intensity", &Light::intensity);
    r.field("range", &Light::range);
}

} // namespace sky
