#pragma once
// Named state that is not a scene object ("GameManager", "Focus"): its fields are read as
// `get GameManager` or `GameManager.pause` and written with `set GameManager pause true`.
// Declared here so that services below the driver (the UI focus) register without
// depending on it.
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace sky {

// `get` answers `get NAME`; `set` handles `set NAME FIELD VALUE` and returns false when
// the field is unknown or the value does not fit.
void registerDriverState(std::string name, std::function<nlohmann::json()> get,
                         std::function<bool(const std::string& field, const nlohmann::json& value)> set);
void unregisterDriverState(const std::string& name);

}  // namespace sky
