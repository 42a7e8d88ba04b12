// SPDX-License-Identifier: MIT
#pragma once
// States the driver and tools reach by name ("GameManager", "Focus"): a reader that
// answers the whole state as JSON and a writer of one field. Each engine holds its own
// table; states that live for the whole program (the game state singleton) are declared
// once and every engine starts with them.
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace sky {

class NamedStates {
  public:
    using Json = nlohmann::json;
    struct State {
        std::function<Json()> get;
        std::function<bool(const std::string& field, const Json& value)> set;
    };

    NamedStates() : states_(programStates()) {}

    void add(std::string name, State s) { states_[std::move(name)] = std::move(s); }
    void remove(const std::string& name) { states_.erase(name); }
    const State* find(const std::string& name) const {
        auto it = states_.find(name);
        return it == states_.end() ? nullptr : &it->second;
    }

    // A state of the whole program; engines made afterwards carry it. Returns true so
    // that a file can declare it in a static initialiser.
    static bool addProgramState(std::string name, State s) {
        programStates()[std::move(name)] = std::move(s);
        return true;
    }

  private:
    static std::map<std::string, State>& programStates() {
        static std::map<std::string, State> m;
        return m;
    }
    std::map<std::string, State> states_;
};

} // namespace sky
