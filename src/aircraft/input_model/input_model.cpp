// SPDX-License-Identifier: MIT
#include "aircraft/input_model/input_model.h"

namespace Aerokit::InputModel {

// Base input model: it stores the mode, and its ProcessingInput reports no actions until a
// subclass overrides it.
void InputModel::SetModelType(InputModelType type) {
    inputModelType = type;
}
InputModelType InputModel::GetModelType() {
    return inputModelType;
}
const ActionList& InputModel::ProcessingInput() {
    actions_.clear();
    return actions_;
}

SKY_CLASS_NAMED(InputModel, "InputModel", r) {
    // The names follow the enum's values, Mobile 0 and Keyboard 1.
    sky::declareEnum<InputModelType>({"Mobile", "Keyboard"});
    r.field("inputModelType", &InputModel::inputModelType);
}

} // namespace Aerokit::InputModel
