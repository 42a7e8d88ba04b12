// SPDX-License-Identifier: MIT
#pragma once
// The actions a player can rebind, and the edits a rebinding makes to the settings'
// "/input/bindings": each action is one side ("positive" or "negative") of one or more
// engine bindings. An action reads from its first binding; a change is written to all.
// Keys and gamepad buttons sit in slots: slot 0 is the main key, slot 1 the second (the
// arrow keys, Space), and a slot past the end of the list adds to it.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace skylift {

// Where an action's keys count: two actions may share a key only when they never count
// at the same time (Return fires in flight and presses buttons in menus).
enum BindingContext : unsigned { kInFlight = 1, kInMenus = 2, kEverywhere = 3 };

struct BindingAction {
    const char* label;
    std::vector<const char*> bindings; // engine binding names; the first is shown
    bool negative;
    const char* stick; // what the gamepad's stick or trigger does for it, or null
    unsigned context;
};

const std::vector<BindingAction>& bindingActions();
// The action of that label ("Forward"), or -1.
int findBindingAction(const std::string& label);

class ActionBindings {
  public:
    // Works on a copy of the effective bindings (the settings' entries over the defaults).
    explicit ActionBindings(nlohmann::json bindings) : all_(std::move(bindings)) {}
    const nlohmann::json& data() const { return all_; }

    // Every key / gamepad button of the action, main first.
    std::vector<std::string> keys(size_t action) const;
    std::vector<std::string> padButtons(size_t action) const;
    // Its mouse controls as a player names them ("left click", "wheel up").
    std::vector<std::string> mouse(size_t action) const;
    // "W", or "" when the action has no key in that slot.
    std::string key(size_t action, size_t slot = 0) const;
    // "a", or "" when it has no gamepad button.
    std::string padButton(size_t action, size_t slot = 0) const;

    // Makes `name` the action's key (or gamepad button) in `slot`. When another action
    // that counts at the same time had it, that one takes this slot's old key instead (or
    // loses it, when the slot was empty), and `moved` names it with what its slot holds
    // now; false when nothing changed (the action has the name already).
    struct Swap {
        int action = -1;
        std::string now; // the other action's new key or button ("" = none)
    };
    bool setKey(size_t action, const std::string& name, Swap& moved, size_t slot = 0);
    bool setPadButton(size_t action, const std::string& name, Swap& moved, size_t slot = 0);

  private:
    bool set(size_t action, const std::string& name, bool pad, size_t slot, Swap& moved);
    nlohmann::json& list(const char* binding, bool negative, bool pad);
    std::vector<std::string> names(size_t action, bool pad) const;
    nlohmann::json all_;
};

// How a key or gamepad button reads on screen: keys by their SDL names, gamepad buttons
// the way pads print them ("leftshoulder" is "LB").
std::string shownControl(const std::string& name);

} // namespace skylift
