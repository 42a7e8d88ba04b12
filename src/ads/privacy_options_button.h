// SPDX-License-Identifier: MIT
#pragma once
// A control that reopens the consent choice through the ad service, and tells the player
// on its notice when the form cannot be shown (no connection, no service).
#include <optional>
#include <string>

#include "platform/scene/behaviour.h"

class PrivacyOptionsButton : public sky::Behaviour {
  public:
    // A text label shown with the reason for `noticeSeconds` (real time); may be empty.
    sky::Ref<sky::SceneObject> notice;
    float noticeSeconds = 4;

    void Open();
    void update() override;

  private:
    void tell(const std::string& text);
    float noticeLeft_ = 0;
};
