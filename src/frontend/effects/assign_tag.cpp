// SPDX-License-Identifier: MIT
#include "frontend/effects/assign_tag.h"

#include "platform/engine.h"

namespace skylift {

// Copies the registered tag field to the object once, at start; later changes to the field are not
// applied.
void AssignTag::start() {
    sceneObject().setTag(tag);
}

SKY_CLASS(AssignTag, r) {
    r.field("tag", &AssignTag::tag);
}

} // namespace skylift
