// SPDX-License-Identifier: MIT
#pragma once
#include <string_view>

#include "aircraft/input_model/input_model.h"

namespace Aerokit::InputModel {

class HelicopterInputModel : public InputModel {
  public:
    float SlowBoarder = 0.5f;
    float MinSensitive = 0.2f;

    const ActionList& ProcessingInput() override;

  protected:
    // On-screen controls (falling back to the engine's) or the engine's named inputs.
    virtual float readAxis(bool onScreen, std::string_view name);
    virtual bool readButton(bool onScreen, std::string_view name);

  private:
    void mobileRules(ActionList& out);
    void keyboardRules(ActionList& out);
    bool slowToggled_ = false; // slow flight in the toggle mode
};

} // namespace Aerokit::InputModel
