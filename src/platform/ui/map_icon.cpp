#include "platform/ui/map_icon.h"

namespace sky {

SKY_CLASS(MapIcon, r) {
    r.field("icon", &MapIcon::icon);
    r.field("color", &MapIcon::color);
    r.field("size", &MapIcon::size);
    r.field("visible", &MapIcon::visible);
    r.op("Hide", &MapIcon::Hide);
    r.op("Show", &MapIcon::Show);
}

}  // namespace sky
