#pragma once
// The actions a player can rebind, and the edits a rebinding makes to the settings'
// "/input/bindings": each action is one side ("positive" or "negative") of one or more
// engine bindings. An action's key is the first key of its side (alternates such as
// the arrow keys stay), its gamepad button the first button of that side.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace skylift {

struct BindingAction {
    const char* label;
    std::vector<const char*> bindings; // engine binding names; the first is shown
    bool negative;
    const char* stick; // what the gamepad's stick or trigger does for it, or null
};

const std::vector<BindingAction>& bindingActions();

class ActionBindings {
  public:
    // Works on a copy of the effective bindings (the settings' entries over the defaults).
    explicit ActionBindings(nlohmann::json bindings) : all_(std::move(bindings)) {}
    const nlohmann::json& data() const { return all_; }

    // "W", or "" when the action has no key.
    std::string key(size_t action) const;
    // "a", or "" when it has no gamepad button.
    std::string padButton(size_t action) const;

    // Makes `name` the action's key (or gamepad button). When another action had it, the
    // two swap, and `moved` names that action with what it has now; false when nothing
    // changed.
    struct Swap {
        int action = -1;
        std::string now; // the other action's new key or button ("" = none)
    };
    bool setKey(size_t action, const std::string& name, Swap& moved);
    bool setPadButton(size_t action, const std::string& name, Swap& moved);

  private:
    bool set(size_t action, const std::string& name, bool pad, Swap& moved);
    nlohmann::json& list(const char* binding, bool negative, bool pad);
    std::string first(size_t action, bool pad) const;
    nlohmann::json all_;
};

} // namespace skylift
