#pragma once
// The other style of text element the screens use; it sets text exactly as TextMesh.
#include "platform/ui/text_mesh.h"

namespace sky {

class UiText : public TextMesh {};

} // namespace sky
