// SPDX-License-Identifier: MIT
#include "frontend/fresh_button.h"

#include "platform/input/input.h"

namespace skylift {

// The first call that finds the button up sets released_; until then a press returns false.
bool FreshButton::held(const sky::Input& input) {
    const bool down = input.getButton(name_);
    if (!down) released_ = true;
    return released_ && down;
}

} // namespace skylift
