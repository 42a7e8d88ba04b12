// SPDX-License-Identifier: MIT
#pragma once
// The text element some screens name "UiText": a TextMesh in every field and in how it
// sets its text, a class of its own only so that those scene files can name it.
#include "platform/ui/text_mesh.h"

namespace sky {

class UiText : public TextMesh {};

} // namespace sky
