// SPDX-License-Identifier: MIT
#include "platform/scene/registry.h"

#include "platform/scene/behaviour.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace sky {

// Keeps one record per C++ type and an index of those records by name, and walks up the base
// classes to answer questions about fields, operations and subclasses. The registry is built at
// its first use, so registrars that run during static initialisation can reach it whatever the
// order of the files. A record is made by ensure, filled in by its registrar and then published
// under its name. The free functions serve the header's templates: they look up objects and
// behaviours and convert an operation's argument.
Registry& Registry::instance() {
    static Registry r;
    return r;
}

const ClassInfo* Registry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}
const ClassInfo* Registry::find(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second.get();
}
ClassInfo& Registry::ensure(std::type_index t) {
    auto& p = byType_[t];
    if (!p) {
        p = std::make_unique<ClassInfo>();
        p->type = t;
        // The lookup above has already added the entry, so the first class gets 1 - 1 = 0 and the
        // second gets 1.
        p->index = static_cast<uint32_t>(byType_.size() - 1);
    }
    return *p;
}
void Registry::publish(ClassInfo& info) {
    auto it = byName_.find(info.name);
    // Publishing the same record again is harmless; only a different record under the same name
    // aborts.
    if (it != byName_.end() && it->second != &info) {
        // Two classes under one name would make scene files mean whichever registered last.
        std::fprintf(stderr, "skylift: two behaviour classes are registered as \"%s\"\n", info.name.c_str());
        std::abort();
    }
    byName_[info.name] = &info;
}
std::vector<const ClassInfo*> Registry::all() const {
    std::vector<const ClassInfo*> v;
    for (auto& [k, c] : byName_)
        v.push_back(c);
    return v;
}

const OpInfo* ClassInfo::findOp(std::string_view n) const {
    // Starts at the class itself, so its own operation hides one of the same name in a base.
    for (const ClassInfo* c = this; c; c = c->base) {
        auto it = c->ops.find(n);
        if (it != c->ops.end()) return &it->second;
    }
    return nullptr;
}
const FieldInfo* ClassInfo::findField(std::string_view n) const {
    for (const ClassInfo* c = this; c; c = c->base)
        for (auto& f : c->fields)
            if (f.name == n) return &f;
    return nullptr;
}
bool ClassInfo::isA(const ClassInfo& other) const {
    // Comparing addresses is enough because each type has a single record. A class counts as being
    // itself.
    for (const ClassInfo* c = this; c; c = c->base)
        if (c == &other) return true;
    return false;
}

SceneObject* remapObject(const RemapFn& remap, SceneObject* o) {
    // An empty std::function throws when called, so without a map the object is returned
    // unchanged.
    return o && remap ? remap(o) : o;
}
Json objectToJson(const SceneObject* o) {
    return o ? Json(o->path()) : Json();
}
Behaviour* firstBehaviourOfType(SceneObject* o, std::type_index t) {
    if (!o) return nullptr;
    for (auto& b : o->behaviours()) {
        const Behaviour& each = *b; // typeid of a plain reference: no side effect to warn of
        // Compares the exact dynamic type, so a subclass of `t` does not match.
        if (std::type_index(typeid(each)) == t) return b.get();
    }
    return nullptr;
}
Behaviour* firstBehaviourMatching(SceneObject* o, bool (*pred)(Behaviour*)) {
    if (!o) return nullptr;
    for (auto& b : o->behaviours())
        if (pred(b.get())) return b.get();
    return nullptr;
}
SceneObject* behaviourObject(const Behaviour& b) {
    return &b.sceneObject();
}
const LifeToken& behaviourLife(const Behaviour& b) {
    return b.lifeToken();
}

int argAsInt(const OpArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) {
        // Out of range, the conversion would be undefined: the nearest int stands in.
        if (!(*f == *f)) return 0;
        // As a float the limit rounds to 2147483648, so this test catches each value too large for
        // an int.
        if (*f >= 2147483647.f) return INT32_MAX;
        if (*f <= -2147483648.f) return INT32_MIN;
        return static_cast<int>(*f);
    }
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&a)) {
        try {
            // stoi reads the leading number, so "12abc" gives 12; text with no number, or one out
            // of range, throws and gives 0.
            return std::stoi(*s);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}
float argAsFloat(const OpArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return static_cast<float>(*i);
    if (auto* b = std::get_if<bool>(&a)) return *b ? 1.f : 0.f;
    if (auto* s = std::get_if<std::string>(&a)) {
        try {
            return std::stof(*s);
        } catch (...) {
            return 0;
        }
    }
    return 0;
}
bool argAsBool(const OpArg& a) {
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* i = std::get_if<int>(&a)) return *i != 0;
    if (auto* f = std::get_if<float>(&a)) return *f != 0;
    if (auto* s = std::get_if<std::string>(&a)) return *s == "true" || *s == "1";
    return false;
}
std::string argAsText(const OpArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&a)) return std::to_string(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    return {};
}
SceneObject* argAsObject(const OpArg& a) {
    if (auto* o = std::get_if<SceneObject*>(&a)) return *o;
    return nullptr;
}

} // namespace sky
