// SPDX-License-Identifier: MIT
#include "missions/pick_animators.h"

#include "platform/animation/animator.h"
#include "platform/scene/behaviour.h"

namespace skylift {
// Looks both people up by name and skips one that is missing or has no animator, so an incomplete
// group is accepted.
void setPick(sky::SceneObject& group, bool pick) {
    for (const char* name : {"Man1", "Man2"})
        if (sky::Transform* t = group.transform().find(name))
            if (auto* a = t->sceneObject().getBehaviour<sky::Animator>()) a->setBool("Pick", pick);
}
} // namespace skylift
