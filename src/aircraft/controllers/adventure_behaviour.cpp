// SPDX-License-Identifier: MIT
#include "aircraft/controllers/adventure_behaviour.h"

namespace Aerokit::Controllers {

// Forwards the enable, disable and destroy hooks to their multicasts; an override that skips the
// base call leaves subscribers untold.
void AdventureBehaviour::OnEnableObject() {
    OnEnableAction(*this);
}
void AdventureBehaviour::OnDisableObject() {
    OnDisableAction(*this);
}
void AdventureBehaviour::OnDestroyObject() {
    OnDestroyAction(*this);
}

SKY_CLASS_NAMED(AdventureBehaviour, "AdventureBehaviour", r) {}

} // namespace Aerokit::Controllers
