// SPDX-License-Identifier: MIT
#include "aircraft/weapons/mouse_lock.h"

namespace Aerokit::Weapons {

bool MouseLock::MouseLocked = false;

} // namespace Aerokit::Weapons
