// SPDX-License-Identifier: MIT
#include "platform/ui/map_icon.h"

#include "platform/scene/world.h"
#include "platform/ui/ui.h"

namespace sky {

// Registers the marker's fields and operations, and has the Ui track the icon from enable to
// disable. Hiding only clears `visible`; the icon stays tracked.
SKY_CLASS(MapIcon, r) {
    r.field("icon", &MapIcon::icon);
    r.field("color", &MapIcon::color);
    r.field("size", &MapIcon::size);
    r.field("visible", &MapIcon::visible);
    r.op("Hide", &MapIcon::Hide);
    r.op("Show", &MapIcon::Show);
}

void MapIcon::onEnable() {
    world().service<Ui>().trackMapIcon(this, true);
}
void MapIcon::onDisable() {
    world().service<Ui>().trackMapIcon(this, false);
}

} // namespace sky
