// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <variant>

namespace sky {
class SceneObject;
// The one argument an operation may take.
using OpArg = std::variant<std::monostate, int, float, bool, std::string, SceneObject*>;
} // namespace sky
