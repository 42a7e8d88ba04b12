// SPDX-License-Identifier: MIT
#pragma once

namespace Aerokit::Weapons {

// Whether the pointer is hidden and held in the window for mouse look.
class MouseLock {
  public:
    static bool MouseLocked;
};

} // namespace Aerokit::Weapons
