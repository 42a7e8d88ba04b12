// SPDX-License-Identifier: MIT
#pragma once
// Hides its object's children while a modal screen (the settings) holds the focus: a
// screen's own key hints must not show through, or beside, a screen that has keys of its
// own.
#include "platform/scene/behaviour.h"

namespace sky {

class HiddenUnderModal : public Behaviour {
  public:
    void lateUpdate() override;
};

} // namespace sky
