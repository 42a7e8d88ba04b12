// SPDX-License-Identifier: MIT
#pragma once
// The caption of the text label on an object (a HUD line, a counter, a button's label),
// for code that holds the object rather than its label.
#include <string>

namespace sky {

class SceneObject;

// Sets the caption of the TextMesh on `o`; false when there is no object or no label.
bool setObjectText(SceneObject* o, const std::string& text);
// Its caption, or "" when there is no object or no label.
std::string objectText(const SceneObject* o);

} // namespace sky
