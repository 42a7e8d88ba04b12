// SPDX-License-Identifier: MIT
#include "level_play/text_echo.h"

#include "platform/engine.h"
#include "platform/ui/text_mesh.h"

namespace skylift {

// Copies the source label's text into this object's own TextMesh, at once on enabling and then on
// every update.
void TextEcho::onEnable() {
    copy();
}

void TextEcho::update() {
    copy();
}

void TextEcho::copy() {
    const sky::SceneObject* from = source.get();
    auto* own = getBehaviour<sky::TextMesh>();
    if (!from || !own) return;
    const auto* text = from->getBehaviour<sky::TextMesh>();
    // Assigned only on a difference; a missing label leaves the old text.
    if (text && own->text != text->text) own->text = text->text;
}

SKY_CLASS(TextEcho, r) {
    r.field("source", &TextEcho::source);
}

} // namespace skylift
