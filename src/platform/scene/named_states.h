// SPDX-License-Identifier: MIT
#pragma once
// States the driver and tools reach by name ("GameManager", "Focus"): a reader that
// answers the whole state as JSON and a writer of one field. Each engine holds its own
// table; states of the game that live as long as a world (the level session) are
// declared once and bound to each world the engine makes.
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace sky {

class World;

class NamedStates {
  public:
    using Json = nlohmann::json;
    struct State {
        std::function<Json()> get;
        std::function<bool(const std::string& field, const Json& value)> set;
    };

    using Maker = std::function<State(World&)>;

    // The declared states, reaching this world's objects.
    void bindDeclared(World& world) {
        for (const auto& [name, make] : declared())
            states_[name] = make(world);
    }

    void add(std::string name, State s) { states_[std::move(name)] = std::move(s); }
    void remove(const std::string& name) { states_.erase(name); }
    const State* find(const std::string& name) const {
        auto it = states_.find(name);
        return it == states_.end() ? nullptr : &it->second;
    }

    // A state every engine made afterwards carries, made for its world. Returns true so
    // that a file can declare it in a static initialiser.
    static bool declare(std::string name, Maker make) {
        declared()[std::move(name)] = std::move(make);
        return true;
    }

  private:
    static std::map<std::string, Maker>& declared() {
        static std::map<std::string, Maker> m;
        return m;
    }
    std::map<std::string, State> states_;
};

} // namespace sky
