// SPDX-License-Identifier: MIT
#include "platform/ui/ui_text.h"

namespace sky {

SKY_CLASS(UiText, r) {
    r.base<TextMesh>();
}

} // namespace sky
