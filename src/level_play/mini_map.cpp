// SPDX-License-Identifier: MIT
#include "level_play/mini_map.h"

#include <cmath>

#include "platform/core/settings.h"
#include "platform/engine.h"
#include "platform/ui/map_icon.h"
#include "platform/ui/ui.h"

namespace skylift {

// Redraws the map from scratch on each GUI pass and keeps nothing in between: background and frame
// first, then the markers, then the arrow in the middle. The target's position is the centre, and
// a marker's x and z offsets from it become pixels through one common scale.
SKY_CLASS(MiniMap, r) {
    r.field("target", &MiniMap::target);
    r.field("area", &MiniMap::area);
    r.field("range", &MiniMap::range);
    r.field("background", &MiniMap::background);
}

void MiniMap::onGui() {
    // A range of zero would divide by zero in pxPerUnit.
    if (!target || range <= 0) return;
    sky::Ui& ui = engine().ui();
    const float k = ui.screenScale();
    const sky::UiRect box{area.x * k, area.y * k, area.z * k, area.z * k};
    ui.overlayRect(box, background);
    ui.overlayTexture(box, "map_frame", sky::Color(1, 1, 1, 0.35f));
    const sky::Vec3 centre = target->transform().position();
    const float half = range / 2;
    const float pxPerUnit = box.w / range;
    const bool contrast = engine().settings().flag("accessibility", "highContrast");
    for (sky::MapIcon* icon : ui.mapIcons()) {
        if (!icon->visible) continue;
        const sky::Vec3 p = icon->transform().position() - centre;
        // The default range of 260 shows offsets up to 130 on either axis; a marker beyond that is
        // dropped, not pinned to the edge.
        if (std::fabs(p.x) > half || std::fabs(p.z) > half) continue;
        const float s = 14.f * k * icon->size;
        const float x = box.x + box.w / 2 + p.x * pxPerUnit;
        // Screen y grows downwards, so z is subtracted to keep north up. At scale 1 with the
        // defaults, 200 px cover 260 units, and a marker 65 units north lands 50 px above the
        // centre.
        const float y = box.y + box.h / 2 - p.z * pxPerUnit;
        if (contrast) {
            // High contrast: larger, on a black disc, pick-ups pure yellow, landing pads
            // cyan and every other marker (chasers, guns, hazards) magenta.
            const float c = s * 1.7f;
            ui.overlayTexture({x - c / 2, y - c / 2, c, c}, "dot", sky::Color(0, 0, 0, 1));
            const bool pickUp = icon->icon == "person" || icon->icon == "animal";
            const sky::Color strong = pickUp                ? sky::Color(1, 1, 0, 1)
                                      : icon->icon == "pad" ? sky::Color(0, 1, 1, 1)
                                                            : sky::Color(1, 0, 1, 1);
            ui.overlayTexture({x - s * 0.65f, y - s * 0.65f, s * 1.3f, s * 1.3f}, icon->icon, strong);
            continue;
        }
        ui.overlayTexture({x - s / 2, y - s / 2, s, s}, icon->icon, icon->color);
    }
    const float s = 12.f * k;
    // Never rotated, since the map stays north-up whichever way the target faces.
    ui.overlayTexture({box.x + box.w / 2 - s / 2, box.y + box.h / 2 - s / 2, s, s}, "arrow_up",
                      sky::Color(1, 1, 1, 1));
}

} // namespace skylift
