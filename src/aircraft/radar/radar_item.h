// SPDX-License-Identifier: MIT
#pragma once
#include "aircraft/controllers/adventure_behaviour.h"
#include "aircraft/radar/radar_target_type.h"

namespace Aerokit::Radar {

// Puts its object on the radar when it starts.
class RadarItem : public ::Aerokit::Controllers::AdventureBehaviour {
  public:
    RadarTargetType TargetType = RadarTargetType::Simple;
    void start() override;
};

} // namespace Aerokit::Radar
