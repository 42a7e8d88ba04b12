// SPDX-License-Identifier: MIT
#include "aircraft/ui_text.h"

#include "platform/scene/scene_object.h"
#include "platform/ui/text_mesh.h"

namespace Aerokit {

// Writes and reads captions through an object's TextMesh; for a null object or one without a
// TextMesh, setUiText returns false and uiText an empty string.
bool setUiText(sky::SceneObject* o, const std::string& text) {
    sky::TextMesh* t = o ? o->getBehaviour<sky::TextMesh>() : nullptr;
    if (!t) return false;
    t->setText(text);
    return true;
}

std::string uiText(const sky::SceneObject* o) {
    const sky::TextMesh* t = o ? o->getBehaviour<sky::TextMesh>() : nullptr;
    return t ? t->text : std::string();
}

} // namespace Aerokit
