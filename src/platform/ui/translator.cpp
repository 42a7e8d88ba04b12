// SPDX-License-Identifier: MIT
#include "platform/ui/translator.h"

#include <libintl.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <filesystem>

#include "platform/log/log.h"

// glibc's count of catalog changes: raising it makes gettext drop what it looked up for
// the language before.
extern "C" int _nl_msg_cat_cntr;

namespace sky {

namespace {

constexpr const char* kDomain = "skylift";

// "de_DE.UTF-8@euro" -> "de"; "C", "POSIX" and "" name no language.
std::string languageOf(std::string_view locale) {
    const size_t end = locale.find_first_of("_.@");
    std::string code(locale.substr(0, end));
    if (code == "C" || code == "POSIX") return {};
    return code;
}

bool offered(const std::vector<std::string>& langs, const std::string& code) {
    return std::find(langs.begin(), langs.end(), code) != langs.end();
}

} // namespace

void Translator::setCatalogDir(std::string dir) {
    dir_ = std::move(dir);
    languages_ = {"en"};
    std::error_code ec;
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_, ec)) {
        const std::string code = entry.path().filename().string();
        if (code != "en" && std::filesystem::is_regular_file(entry.path() / "LC_MESSAGES" / "skylift.mo", ec))
            found.push_back(code);
    }
    std::sort(found.begin(), found.end());
    languages_.insert(languages_.end(), found.begin(), found.end());
    bindtextdomain(kDomain, dir_.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
    apply();
}

const Translator::Environment& Translator::startEnvironment() {
    // Copied once, before the first language applied changes LANGUAGE.
    static const struct Copy {
        std::string values[4];
        bool set[4];
        Environment env;
        Copy() {
            const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
            const char** slots[] = {&env.language, &env.all, &env.messages, &env.lang};
            for (int i = 0; i < 4; ++i) {
                const char* v = std::getenv(names[i]);
                set[i] = v != nullptr;
                if (v) values[i] = v;
            }
            for (int i = 0; i < 4; ++i)
                *slots[i] = set[i] ? values[i].c_str() : nullptr;
        }
    } copy;
    return copy.env;
}

std::string Translator::systemLanguage(const std::vector<std::string>& langs, const Environment& env) {
    // LANGUAGE is a list ("de:en"); the others one locale each, LC_ALL first as the C
    // library reads them.
    if (env.language && *env.language) {
        std::string_view rest(env.language);
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string code = languageOf(rest.substr(0, colon));
            if (offered(langs, code)) return code;
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* v : {env.all, env.messages, env.lang}) {
        if (!v || !*v) continue;
        const std::string code = languageOf(v);
        if (offered(langs, code)) return code;
        // The first of these that is set is the one in force, even when we lack it.
        break;
    }
    return "en";
}

void Translator::setLanguage(std::string_view choice) {
    choice_ = std::string(choice);
    apply();
}

void Translator::apply() {
    std::string code =
        choice_ == "auto" || choice_.empty() ? systemLanguage(languages_, startEnvironment()) : choice_;
    if (!offered(languages_, code)) {
        log_.warning("UI: no texts in the language \"" + code + "\"; English is used");
        code = "en";
    }
    if (code == language_ && generation_ > 1) return;
    language_ = code;
    // gettext takes the language from LANGUAGE, which it ignores under the "C" locale,
    // and the player's chosen language need not be installed as a locale: C.UTF-8 is
    // there on every system and carries it. Numbers and the rest keep the "C" rules.
    setenv("LANGUAGE", code.c_str(), 1);
    if (!std::setlocale(LC_MESSAGES, "C.UTF-8")) std::setlocale(LC_MESSAGES, "");
    ++_nl_msg_cat_cntr;
    ++generation_;
}

const char* Translator::translate(const char* msgid) const {
    if (!msgid || !*msgid || language_ == "en") return msgid;
    return dgettext(kDomain, msgid);
}

std::string Translator::translate(std::string_view msgid) const {
    if (msgid.empty() || language_ == "en") return std::string(msgid);
    const std::string id(msgid);
    return dgettext(kDomain, id.c_str());
}

std::string Translator::fill(std::string_view pattern, std::initializer_list<std::string_view> values) const {
    const std::string shown = translate(pattern);
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i] == '{' && i + 1 < shown.size() && shown[i + 1] == '}') {
            if (next != values.end()) out.append(*next++);
            ++i;
            continue;
        }
        out.push_back(shown[i]);
    }
    return out;
}

std::string Translator::plural(std::string_view one, std::string_view many, unsigned long n) const {
    const std::string a(one), b(many);
    if (language_ == "en") return n == 1 ? a : b;
    return dngettext(kDomain, a.c_str(), b.c_str(), n);
}

} // namespace sky
