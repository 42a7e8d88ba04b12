#include "platform/render/light.h"

namespace sky {

SKY_CLASS(Light, r) {
    declareEnum<LightType>({"Directional", "Point"});
    r.field("type", &Light::type);
    r.field("color", &Light::color);
    r.field("intensity", &Light::intensity);
    r.field("range", &Light::range);
}

}  // namespace sky
