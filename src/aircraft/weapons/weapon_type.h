// SPDX-License-Identifier: MIT
#pragma once

namespace Aerokit::Weapons {

// Only picks the HUD icon of a launcher.
enum class WeaponType {
    Standard = 0,
    WeaponMinigun = 1,
    WeaponMortar = 2,
    WeaponMiniRocket = 3,
    WeaponRocket = 4,
    WeaponBomb = 5
};

} // namespace Aerokit::Weapons
