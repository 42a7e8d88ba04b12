// SPDX-License-Identifier: MIT
#include "aircraft/radar/radar_item.h"

#include "aircraft/radar/radar_system.h"

namespace Aerokit::Radar {

// Adds its object to the world's radar once, at start, and does nothing if no radar holds the
// world's slot then.
void RadarItem::start() {
    if (RadarSystem* radar = RadarSystem::runtime(world())) radar->AddTarget(this);
}

SKY_CLASS_NAMED(RadarItem, "RadarItem", r) {
    sky::declareEnum<RadarTargetType>({"Simple", "Building", "Turrel", "RocketTurrel"});
    r.field("TargetType", &RadarItem::TargetType);
}

} // namespace Aerokit::Radar
