#include "platform/render/water.h"

namespace sky {

SKY_CLASS(Water, r) {
    r.field("size", &Water::size);
    r.field("color", &Water::color);
    r.field("deepColor", &Water::deepColor);
    r.field("waveHeight", &Water::waveHeight);
    r.field("waveLength", &Water::waveLength);
    r.field("waveSpeed", &Water::waveSpeed);
}

}  // namespace sky
