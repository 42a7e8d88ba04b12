// SPDX-License-Identifier: MIT
#pragma once
// The game's texts in the player's language, from gettext catalogs (glibc's libintl):
// DIR/LANG/LC_MESSAGES/skylift.mo, compiled from po/LANG.po by the build. A text is its
// own English original; one without a translation stays as it is.
//
// The language is the setting "/ui/language": "auto" takes the system's (LANGUAGE, then
// LC_ALL, LC_MESSAGES, LANG, the first that names a language with a catalog), or a code
// ("de"). Changing it applies at once: every text shown is looked up again.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Log;

class Translator {
  public:
    explicit Translator(Log& log) : log_(log) { startEnvironment(); }

    // Where the catalogs are; the languages on offer are the folders there with one.
    void setCatalogDir(std::string dir);
    const std::string& catalogDir() const { return dir_; }
    // "en" first, then the languages with a catalog, in order.
    const std::vector<std::string>& languages() const { return languages_; }

    // "auto" or a language code; a code without a catalog is logged and English used.
    void setLanguage(std::string_view choice);
    // The language in use ("en" when none of the system's has a catalog).
    const std::string& language() const { return language_; }
    // Grows whenever the language changes, so cached translations know to look again.
    uint64_t generation() const { return generation_; }

    // `msgid` in the language in use; `msgid` itself when the catalog lacks it.
    const char* translate(const char* msgid) const;
    std::string translate(std::string_view msgid) const;
    // `pattern` in the language in use with each {} replaced by the next of `values`
    // ("Version {}"), so a translation may put the values where its grammar wants them.
    std::string fill(std::string_view pattern, std::initializer_list<std::string_view> values) const;
    // The form of a counted text for `n` in the language in use (its own plural rules).
    std::string plural(std::string_view one, std::string_view many, unsigned long n) const;

    // The locale variables as the process found them (before any language was applied,
    // which sets LANGUAGE for gettext).
    struct Environment {
        const char* language = nullptr; // LANGUAGE
        const char* all = nullptr;      // LC_ALL
        const char* messages = nullptr; // LC_MESSAGES
        const char* lang = nullptr;     // LANG
    };
    static const Environment& startEnvironment();
    // The language "auto" picks from those values, given the languages with a catalog:
    // the first listed that has one, "en" when none.
    static std::string systemLanguage(const std::vector<std::string>& offered, const Environment& env);

  private:
    void apply();
    Log& log_;
    std::string dir_;
    std::vector<std::string> languages_{"en"};
    std::string choice_ = "auto";
    std::string language_ = "en";
    uint64_t generation_ = 1;
};

// Marks a text for the translators (tools/gen_pot.py) that is handed to a label as it
// stands: the label shows it in the player's language.
constexpr const char* N_(const char* text) {
    return text;
}

// A translation kept beside the text it came from: looked up again only when the text or
// the language changed.
struct TranslatedText {
    std::string source;
    std::string shown;
    uint64_t generation = 0;
    const std::string& of(const Translator& t, const std::string& text) {
        if (generation != t.generation() || source != text) {
            source = text;
            shown = t.translate(std::string_view(text));
            generation = t.generation();
        }
        return shown;
    }
};

} // namespace sky
