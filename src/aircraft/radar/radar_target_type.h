// SPDX-License-Identifier: MIT
#pragma once

namespace Aerokit::Radar {

enum class RadarTargetType { Simple = 0, Building = 1, Turrel = 2, RocketTurrel = 3 };

} // namespace Aerokit::Radar
