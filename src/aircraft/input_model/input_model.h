// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

#include "aircraft/input_model/action_code.h"
#include "platform/scene/behaviour.h"

namespace Aerokit::InputModel {

enum class InputModelType : int32_t { Mobile = 0, Keyboard = 1 };

// Turns what the player holds into one action list per physics step.
class InputModel : public sky::Behaviour {
  public:
    InputModelType inputModelType = InputModelType::Keyboard;

    virtual void SetModelType(InputModelType type);
    virtual InputModelType GetModelType();
    // The list of this step. It lives in the model and is refilled by the next call, so
    // a step costs no allocation once the list has grown to its working size.
    virtual const ActionList& ProcessingInput();

  protected:
    ActionList actions_;
};

} // namespace Aerokit::InputModel
