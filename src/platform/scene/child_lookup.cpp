// SPDX-License-Identifier: MIT
#include "platform/scene/child_lookup.h"

namespace sky {

// Searches by path when the base or its structure stamp differs from the last call, and otherwise
// answers from the held reference, misses included.
Transform* ChildLookup::get(const Transform& base) {
    if (&base != base_ || base.structure() != structure_) {
        base_ = &base;
        structure_ = base.structure();
        Transform* t = base.find(path_);
        found_ = t ? &t->sceneObject() : nullptr;
    }
    SceneObject* o = found_.get();
    return o ? &o->transform() : nullptr;
}

} // namespace sky
