// SPDX-License-Identifier: MIT
#pragma once
// One setting as it is declared: where it sits in settings.json, what it may hold, its
// default, a line of help and, for some, a command-line option. The reader of the file,
// the defaults written on a first run, the command line, `--help` and the README's table
// all come from these declarations, so a default or a range is written down once.
//
// The engine declares its own settings (engine_settings.cpp); the game declares its own
// with a static DeclareSettings next to the code that reads them, and may add entries to
// an engine table (DeclareTableEntries) or word an engine setting's help its way.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class SettingKind {
    Flag,   // true or false
    Number, // a number from min to max
    Whole,  // a whole number from min to max
    Word,   // one of `words`
    Text,   // any text
    Table,  // an object of named entries; a player's entry replaces the default entry whole
};

struct SettingDeclaration {
    std::string pointer; // "/window/width"
    SettingKind kind = SettingKind::Flag;
    nlohmann::json fallback; // the default
    double min = 0, max = 0;
    std::vector<std::string> words;
    std::string help;
    // Command line: a value option ("--width N"), or for a flag the options that turn it
    // on and off ("--fullscreen", "--windowed"); either may be empty.
    std::string option, offOption;
    // False for knobs of the simulated services: read when present, but not written
    // into a new file, so a player's file holds what a player would change.
    bool written = true;

    SettingDeclaration& withOption(std::string on, std::string off = {});
    SettingDeclaration& notWritten();

    // True when `v` is a value this setting may hold.
    bool accepts(const nlohmann::json& v) const;
    // What it may hold, for messages and the documentation: "a number from 0 to 1".
    std::string allowed() const;
    // The default as a player would write it ("1280", "true", "\"auto\"").
    std::string shownDefault() const;
    // The section and key of "/section/key" (empty section for a top-level key).
    std::string_view section() const;
    std::string_view key() const;
};

SettingDeclaration flagSetting(std::string pointer, bool fallback, std::string help);
SettingDeclaration numberSetting(std::string pointer, double fallback, double min, double max,
                                 std::string help);
SettingDeclaration wholeSetting(std::string pointer, int fallback, int min, int max, std::string help);
SettingDeclaration wordSetting(std::string pointer, std::string fallback, std::vector<std::string> words,
                               std::string help);
SettingDeclaration textSetting(std::string pointer, std::string fallback, std::string help);
SettingDeclaration tableSetting(std::string pointer, nlohmann::json fallback, std::string help);

// Every declared setting: the engine's first, then the game's in the order they were declared.
const std::vector<SettingDeclaration>& declaredSettings();
// The declaration of "/section/key", or null. Allocation-free.
const SettingDeclaration* findSetting(std::string_view pointer);
const SettingDeclaration* findSetting(std::string_view section, std::string_view key);

// The declared default of a setting, for code that keeps the value in a field of its own.
template <class T> T declaredDefault(std::string_view pointer) {
    const SettingDeclaration* d = findSetting(pointer);
    return d ? d->fallback.get<T>() : T{};
}

// The engine's own declarations (engine_settings.cpp).
std::vector<SettingDeclaration> engineSettings();

// A static object of the game's: adds its declarations to declaredSettings().
struct DeclareSettings {
    explicit DeclareSettings(std::vector<SettingDeclaration> list);
};

// A static object of the game's: adds its entries to the default of the engine's table
// setting `pointer` (the game's own actions in "/input/bindings"). An entry of the same
// name as the engine's replaces it.
struct DeclareTableEntries {
    DeclareTableEntries(std::string_view pointer, const nlohmann::json& entries);
};

// A static object of the game's: says in the game's words what an engine setting is for
// ("rumble the gamepad when the helicopter is hit"), for `--help`, the README and the
// settings file's readers.
struct DescribeSetting {
    DescribeSetting(std::string_view pointer, std::string help);
};

} // namespace sky
