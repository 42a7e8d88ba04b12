// SPDX-License-Identifier: MIT
#include "platform/ui/object_text.h"

#include "platform/scene/behaviour.h"
#include "platform/ui/text_mesh.h"

namespace sky {

// Both functions look up the TextMesh on the object and take a null object like one without a
// label, so callers need not check first.
bool setObjectText(SceneObject* o, const std::string& text) {
    TextMesh* t = o ? o->getBehaviour<TextMesh>() : nullptr;
    if (!t) return false;
    t->setText(text);
    return true;
}

std::string objectText(const SceneObject* o) {
    const TextMesh* t = o ? o->getBehaviour<TextMesh>() : nullptr;
    return t ? t->text : std::string();
}

} // namespace sky
