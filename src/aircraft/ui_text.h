// SPDX-License-Identifier: MIT
#pragma once
// Writes and reads the caption of whatever text element sits on an object (HUD text,
// text mesh, button label): the first behaviour with a "text" field.
#include <string>

#include "platform/scene/scene_object.h"

namespace Aerokit {

bool setUiText(sky::SceneObject* o, const std::string& text);
std::string uiText(const sky::SceneObject* o);

} // namespace Aerokit
