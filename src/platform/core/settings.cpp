// SPDX-License-Identifier: MIT
#include "platform/core/settings.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/atomic_file.h"
#include "platform/core/json_read.h"
#include "platform/log/log.h"

namespace sky {

using nlohmann::json;

const json& Settings::defaults() {
    static const json d = [] {
        json out = json::object();
        for (const SettingDeclaration& s : declaredSettings())
            if (s.written) out[json::json_pointer(s.pointer)] = s.fallback;
        return out;
    }();
    return d;
}

const SettingDeclaration* Settings::declared(const std::string& pointer) const {
    const SettingDeclaration* d = findSetting(pointer);
    if (!d) log_.error("settings: " + pointer + " is not a declared setting");
    return d;
}

// Every declared setting gets a usable value: the file's when the declaration accepts it,
// otherwise the default, named in the log. The file itself stays as the player wrote it.
void Settings::checkValues() {
    for (const SettingDeclaration& d : declaredSettings()) {
        std::string section(d.section());
        auto sec = data_.find(section);
        if (sec == data_.end()) {
            if (d.written) data_[section][std::string(d.key())] = d.fallback;
            continue;
        }
        if (!sec->is_object()) {
            log_.error("settings: /" + section + " is " + sec->dump() + " in " + path_ +
                       ", not a section of settings; using the defaults");
            *sec = json::object();
            if (d.written) (*sec)[std::string(d.key())] = d.fallback;
            continue;
        }
        auto v = sec->find(d.key());
        if (v == sec->end()) {
            if (d.written) (*sec)[std::string(d.key())] = d.fallback;
            continue;
        }
        if (!d.accepts(*v)) {
            log_.error("settings: " + d.pointer + " is " + v->dump() + " in " + path_ + ", not " +
                       d.allowed() + "; using " +
                       (d.kind == SettingKind::Table ? "the default entries" : d.fallback.dump()));
            *v = d.fallback;
            continue;
        }
        // Entries stay whole: a player who rebinds "Horizontal" to other keys must not get
        // the default keys mixed back in, but an entry the file lacks is the default one.
        if (d.kind == SettingKind::Table)
            for (auto it = d.fallback.begin(); it != d.fallback.end(); ++it)
                if (!v->contains(it.key())) (*v)[it.key()] = it.value();
    }
}

void Settings::applyOverrides(const json& overrides) {
    if (!overrides.is_object()) return;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const SettingDeclaration* d = findSetting(it.key());
        if (!d || !d->accepts(it.value())) {
            log_.error("settings: the command line's " + it.key() + " = " + it.value().dump() +
                       (d ? ", not " + d->allowed() : std::string(", not a declared setting")) + "; ignored");
            continue;
        }
        json::json_pointer p(d->pointer);
        underOverrides_[d->pointer] = data_.contains(p) ? data_.at(p) : json();
        data_[p] = it.value();
    }
}

const json* Settings::find(std::string_view section, std::string_view key) const {
    auto s = data_.find(section);
    if (s == data_.end() || !s->is_object()) return nullptr;
    auto k = s->find(key);
    return k == s->end() ? nullptr : &*k;
}

// The value of a declared setting, or its default while the file leaves it out (the
// simulated services' knobs). set() and the reader keep every value one its declaration
// takes, so a read checks nothing.
const json& Settings::usable(std::string_view section, std::string_view key) const {
    static const json absent;
    if (const json* v = find(section, key)) return *v;
    const SettingDeclaration* d = findSetting(section, key);
    return d ? d->fallback : absent;
}

bool Settings::flag(std::string_view section, std::string_view key) const {
    const json& v = usable(section, key);
    return v.is_boolean() && v.get<bool>();
}

float Settings::number(std::string_view section, std::string_view key) const {
    const json& v = usable(section, key);
    return v.is_number() ? v.get<float>() : 0.f;
}

bool Settings::is(std::string_view section, std::string_view key, std::string_view word) const {
    const json& v = usable(section, key);
    return v.is_string() && v.get_ref<const std::string&>() == word;
}

Settings::Settings(const std::string& dir, Log& log, const json& overrides) : log_(log) {
    data_ = defaults();
    load(dir);
    applyOverrides(overrides);
}

void Settings::load(const std::string& dir) {
    if (dir.empty()) return;
    path_ = dir + "/settings.json";
    std::ifstream in(path_);
    if (!in) {
        log_.info("writing default settings to " + path_);
        save();
        return;
    }
    in.close();
    std::string text, why;
    json loaded;
    bool ok = readTextFile(path_, text, why) && parseJson(text, loaded, why);
    if (ok && !loaded.is_object()) {
        ok = false;
        why = "not a JSON object";
    }
    if (ok) {
        data_ = std::move(loaded);
        checkValues();
        return;
    }
    // Each damaged file is kept under a name of its own: a second one must not replace the first.
    std::string aside = freeAsideName(path_);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        // Never overwrite a file we could not keep aside: the player may want it back.
        log_.error("settings file " + path_ + " is damaged (" + why + ") and could not be moved aside (" +
                   ec.message() + "); using defaults");
        path_.clear();
    } else {
        log_.error("settings file " + path_ + " is damaged (" + why + "); moved to " + aside +
                   " and using defaults");
        save();
    }
    data_ = defaults();
}

json Settings::value(const std::string& pointer) const {
    try {
        auto p = json::json_pointer(pointer);
        if (data_.contains(p)) return data_.at(p);
    } catch (...) {
    }
    return nullptr;
}

uint64_t Settings::nextRevision() {
    static std::atomic<uint64_t> clock{0};
    return clock.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Settings::set(const std::string& pointer, json value) {
    revision_ = nextRevision();
    if (pointer.empty() && !value.is_object()) {
        log_.error("settings: the settings cannot be " + value.dump() + ", only an object; kept");
        return;
    }
    const SettingDeclaration* d = findSetting(pointer);
    if (d && !d->accepts(value)) {
        log_.error("settings: " + pointer + " cannot be " + value.dump() + ", only " + d->allowed() +
                   "; kept " + this->value(pointer).dump());
        return;
    }
    data_[json::json_pointer(pointer)] = std::move(value);
    // The player's choice outlasts the command line's for this run.
    underOverrides_.erase(pointer);
    // A whole section, or the whole document, is checked as a file would be.
    if (!d && std::count(pointer.begin(), pointer.end(), '/') < 2) checkValues();
}

bool Settings::save() {
    if (path_.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
    json out = data_;
    for (auto it = underOverrides_.begin(); it != underOverrides_.end(); ++it) {
        json::json_pointer p(it.key());
        if (it.value().is_null())
            out[p.parent_pointer()].erase(p.back());
        else
            out[p] = it.value();
    }
    std::string why;
    if (writeFileAtomically(path_, out.dump(2) + "\n", why)) {
        saveFailed_ = false;
        return true;
    }
    // Said once: a read-only folder would otherwise repeat it at every volume change.
    if (!saveFailed_)
        log_.error("cannot save the settings to " + path_ + " (" + why + "); they hold for this run");
    saveFailed_ = true;
    return false;
}

} // namespace sky
