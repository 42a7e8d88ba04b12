// SPDX-License-Identifier: MIT
#include "platform/core/setting_declaration.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sky {

using nlohmann::json;

namespace {

// 0.5 as "0.5" and 16384 as "16384": the way a player writes them.
std::string shownNumber(double v) {
    // The longest text of the first branch is fifteen digits and a sign, so it fits. From 1e15 up,
    // and for fractions, %g keeps six significant digits: 0.1234567 shows as 0.123457.
    char buf[32];
    if (std::floor(v) == v && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Leaves min and max at 0, so the builders of Number and Whole settings must set them afterwards;
// otherwise accepts() would take nothing but 0.
SettingDeclaration declare(std::string pointer, SettingKind kind, json fallback, std::string help) {
    SettingDeclaration d;
    d.pointer = std::move(pointer);
    d.kind = kind;
    d.fallback = std::move(fallback);
    d.help = std::move(help);
    return d;
}

// Built on the first call, so a static object in another source file can add to the list whatever
// order the statics are constructed in, and the engine's settings still come first. A later
// push_back may move the elements, which invalidates pointers and views taken from them.
std::vector<SettingDeclaration>& registry() {
    static std::vector<SettingDeclaration> all = engineSettings();
    return all;
}

} // namespace

// Sets both options at once: leaving out the second argument clears an earlier offOption.
SettingDeclaration& SettingDeclaration::withOption(std::string on, std::string off) {
    option = std::move(on);
    offOption = std::move(off);
    return *this;
}

SettingDeclaration& SettingDeclaration::notWritten() {
    written = false;
    return *this;
}

bool SettingDeclaration::accepts(const json& v) const {
    switch (kind) {
    case SettingKind::Flag:
        return v.is_boolean();
    case SettingKind::Number:
    case SettingKind::Whole: {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        // 3 and 3.0 both pass as whole; 2.5 fails because its floor is 2.
        if (kind == SettingKind::Whole && std::floor(d) != d) return false;
        return d >= min && d <= max;
    }
    case SettingKind::Word:
        if (!v.is_string()) return false;
        // The match is exact, including case, and an empty list accepts nothing.
        for (const std::string& w : words)
            if (v.get_ref<const std::string&>() == w) return true;
        return false;
    case SettingKind::Text:
        return v.is_string();
    case SettingKind::Table:
        // Only the outer shape is checked here; what each entry holds is left to the code that
        // reads the table.
        return v.is_object();
    }
    return false;
}

std::string SettingDeclaration::allowed() const {
    switch (kind) {
    case SettingKind::Flag:
        return "true or false";
    case SettingKind::Number:
        return "a number from " + shownNumber(min) + " to " + shownNumber(max);
    case SettingKind::Whole:
        return "a whole number from " + shownNumber(min) + " to " + shownNumber(max);
    case SettingKind::Word: {
        std::string out;
        // Only the first word goes without a leading comma: auto and on give "auto", "on".
        for (const std::string& w : words)
            out += (out.empty() ? "\"" : ", \"") + w + "\"";
        return "one of " + out;
    }
    case SettingKind::Text:
        return "a text";
    case SettingKind::Table:
        return "an object of named entries";
    }
    return {};
}

std::string SettingDeclaration::shownDefault() const {
    // Goes through shownNumber because dump() would write a default of 1.0 as 1.0 rather than 1.
    if (kind == SettingKind::Number || kind == SettingKind::Whole) return shownNumber(fallback.get<double>());
    if (kind == SettingKind::Table) return "as in a new file";
    return fallback.dump();
}

std::string_view SettingDeclaration::section() const {
    std::string_view p = pointer;
    // The search starts after the leading slash: "/window/width" finds the one at index 7 and
    // yields "window", while "/width" finds none and yields an empty view.
    size_t slash = p.find('/', 1);
    return slash == std::string_view::npos ? std::string_view() : p.substr(1, slash - 1);
}

std::string_view SettingDeclaration::key() const {
    std::string_view p = pointer;
    // Without any slash, rfind gives npos, and adding 1 wraps it to 0, so the whole pointer is the
    // key.
    return p.substr(p.rfind('/') + 1);
}

SettingDeclaration flagSetting(std::string pointer, bool fallback, std::string help) {
    return declare(std::move(pointer), SettingKind::Flag, fallback, std::move(help));
}

SettingDeclaration numberSetting(std::string pointer, double fallback, double min, double max,
                                 std::string help) {
    SettingDeclaration d = declare(std::move(pointer), SettingKind::Number, fallback, std::move(help));
    d.min = min;
    d.max = max;
    return d;
}

SettingDeclaration wholeSetting(std::string pointer, int fallback, int min, int max, std::string help) {
    SettingDeclaration d = declare(std::move(pointer), SettingKind::Whole, fallback, std::move(help));
    d.min = min;
    d.max = max;
    return d;
}

SettingDeclaration wordSetting(std::string pointer, std::string fallback, std::vector<std::string> words,
                               std::string help) {
    SettingDeclaration d =
        declare(std::move(pointer), SettingKind::Word, std::move(fallback), std::move(help));
    d.words = std::move(words);
    return d;
}

SettingDeclaration textSetting(std::string pointer, std::string fallback, std::string help) {
    return declare(std::move(pointer), SettingKind::Text, std::move(fallback), std::move(help));
}

SettingDeclaration tableSetting(std::string pointer, json fallback, std::string help) {
    return declare(std::move(pointer), SettingKind::Table, std::move(fallback), std::move(help));
}

const std::vector<SettingDeclaration>& declaredSettings() {
    return registry();
}

// If a pointer is declared twice, the earlier declaration is the one found.
const SettingDeclaration* findSetting(std::string_view pointer) {
    for (const SettingDeclaration& d : registry())
        if (d.pointer == pointer) return &d;
    return nullptr;
}

const SettingDeclaration* findSetting(std::string_view section, std::string_view key) {
    // Asked every frame: the length rules out nearly every other setting at once.
    const size_t length = section.size() + key.size() + 2;
    for (const SettingDeclaration& d : registry()) {
        std::string_view p = d.pointer;
        // The length test must come first, as it also keeps the index in range. For "window" and
        // "width" the length is 6 + 5 + 2 = 13, the second slash is at 7 and the key starts at 8.
        if (p.size() == length && p[section.size() + 1] == '/' && p.substr(1, section.size()) == section &&
            p.substr(section.size() + 2) == key)
            return &d;
    }
    return nullptr;
}

// Must run before the first use of Settings::defaults(), which builds its JSON once and would miss
// anything declared later.
DeclareSettings::DeclareSettings(std::vector<SettingDeclaration> list) {
    for (SettingDeclaration& d : list)
        registry().push_back(std::move(d));
}

namespace {
// Ends the program instead of returning null, so callers use the reference unchecked. Engine
// settings are always found, since registry() loads them first; a game's own setting must have
// been declared earlier.
SettingDeclaration& declared(std::string_view pointer, const char* what) {
    for (SettingDeclaration& d : registry())
        if (d.pointer == pointer) return d;
    // A static object's mistake, found at the first start of any build that has it.
    std::fprintf(stderr, "settings: %s of %.*s, which is not declared\n", what,
                 static_cast<int>(pointer.size()), pointer.data());
    std::abort();
}
} // namespace

DeclareTableEntries::DeclareTableEntries(std::string_view pointer, const json& entries) {
    SettingDeclaration& d = declared(pointer, "table entries");
    if (d.kind != SettingKind::Table || !entries.is_object()) {
        std::fprintf(stderr, "settings: %.*s takes no table entries\n", static_cast<int>(pointer.size()),
                     pointer.data());
        std::abort();
    }
    // Entries are replaced whole, not merged: a default of {"A":1,"B":2} given {"B":3,"C":4}
    // becomes {"A":1,"B":3,"C":4}.
    for (auto it = entries.begin(); it != entries.end(); ++it)
        d.fallback[it.key()] = it.value();
}

// Replaces only the help text; when several describe the same setting, the last one constructed
// wins.
DescribeSetting::DescribeSetting(std::string_view pointer, std::string help) {
    declared(pointer, "a description").help = std::move(help);
}

} // namespace sky
