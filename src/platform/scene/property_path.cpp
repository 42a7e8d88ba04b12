// SPDX-License-Identifier: MIT
#include "platform/scene/property_path.h"

#include <cmath>

#include "platform/scene/behaviour.h"
#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"

namespace sky {

namespace {

// Reads and writes the properties of a scene object as JSON by splitting a dotted path at its
// first dot and trying the head as an own property, then as a behaviour class. Writing one
// component reads the whole value, replaces the element and sends the result through the same
// setter as a full write, so both pass the same checks. Failures come back as false or an empty
// optional with the reason in `why`. The overloads that take an object path resolve the object
// first and then follow the same route.
Json vec(Vec3 v) {
    return Json::array({v.x, v.y, v.z});
}

// Takes a letter or a whole number below 16, so "z" and "2" both give 2, while "1.5" and "16" give
// -1. The callers compare the index with the real length of the vector.
int componentIndex(std::string_view c) {
    if (c == "x" || c == "r") return 0;
    if (c == "y" || c == "g") return 1;
    if (c == "z" || c == "b") return 2;
    if (c == "w" || c == "a") return 3;
    double d = 0;
    if (parseDouble(c, d) && d >= 0 && d < 16 && d == std::floor(d)) return static_cast<int>(d);
    return -1;
}

// "HEAD.REST" split at the first dot; REST is empty when there is none.
std::pair<std::string_view, std::string_view> splitDot(std::string_view s, bool& hasRest) {
    size_t dot = s.find('.');
    hasRest = dot != std::string_view::npos;
    if (!hasRest) return {s, {}};
    return {s.substr(0, dot), s.substr(dot + 1)};
}

} // namespace

bool PropertyPath::readLayer(const Json& j, int& out, std::string& why) {
    int64_t layer = 0;
    // The comma operator stores the reason and then yields false. `out` is written after the range
    // check, so a refused value leaves the caller's layer as it was.
    if (!jsonInteger(j, layer, 0, 31)) return why = "expected a layer from 0 to 31", false;
    out = static_cast<int>(layer);
    return true;
}

bool PropertyPath::readVec3(const Json& j, Vec3& out, std::string& why) {
    // Read into a local first: a bad third number must not leave `out` with two new elements and
    // an old one.
    Vec3 v;
    if (!j.is_array() || j.size() != 3 || !jsonFloat(j[0], v.x) || !jsonFloat(j[1], v.y) ||
        !jsonFloat(j[2], v.z))
        return why = "expected an array of 3 finite numbers within the range of a float", false;
    out = v;
    return true;
}

bool PropertyPath::readBool(const Json& j, bool& out, std::string& why) {
    if (!j.is_boolean()) return why = "expected a bool", false;
    out = j.get<bool>();
    return true;
}

Behaviour* PropertyPath::findBehaviour(SceneObject& o, std::string_view cls, std::string& why) {
    const ClassInfo* want = Registry::instance().find(cls);
    // The order of the behaviours decides. For a registered class, a subclass earlier on the
    // object is taken before an exact match further on.
    for (auto& b : o.behaviours())
        if (want ? b->classInfo().isA(*want) : b->classInfo().name == cls) return b.get();
    why = "\"" + o.path() + "\" has no behaviour " + std::string(cls);
    return nullptr;
}

const FieldInfo* PropertyPath::findField(const ClassInfo& cls, std::string_view name, std::string& why) {
    if (const FieldInfo* f = cls.findField(name)) return f;
    why = "class \"" + cls.name + "\" has no field \"" + std::string(name) + "\"";
    return nullptr;
}

bool PropertyPath::writeField(Behaviour& b, const FieldInfo& f, const Json& value, RefResolver* refs,
                              std::string& why) {
    // Only FieldError becomes a reason; another exception thrown by a field's setter passes
    // through to the caller.
    try {
        f.set(b, value, refs);
    } catch (const FieldError& e) {
        why = e.what();
        return false;
    }
    return true;
}

std::optional<Json> PropertyPath::component(const Json& whole, std::string_view comp, std::string& why) {
    int i = componentIndex(comp);
    // The length decides what a letter may name: "w" is index 3, which a vector of three elements
    // refuses.
    if (!whole.is_array() || i < 0 || static_cast<size_t>(i) >= whole.size()) {
        why = "no component \"" + std::string(comp) + "\"";
        return std::nullopt;
    }
    return whole[static_cast<size_t>(i)];
}

bool PropertyPath::withComponent(Json& whole, std::string_view comp, const Json& value, std::string& why) {
    int i = componentIndex(comp);
    if (!whole.is_array() || i < 0 || static_cast<size_t>(i) >= whole.size()) {
        why = "no component \"" + std::string(comp) + "\"";
        return false;
    }
    // Only the JSON copy changes here, and the type of `value` is not looked at. The setter that
    // later takes the whole vector judges it.
    whole[static_cast<size_t>(i)] = value;
    return true;
}

// An empty result means that `p` is not an own property, which get and set take as the sign to try
// it as a behaviour class.
std::optional<Json> PropertyPath::ownProperty(SceneObject& o, std::string_view p) {
    Transform& t = o.transform();
    if (p == "name") return Json(o.name());
    if (p == "tag") return Json(o.tag());
    if (p == "layer") return Json(o.layer());
    // Reads the state in the hierarchy, whereas writing "active" goes to setActive just as
    // "activeSelf" does, so the value read back can differ from the one written.
    if (p == "active") return Json(o.activeInHierarchy());
    if (p == "activeSelf") return Json(o.activeSelf());
    if (p == "position") return vec(t.position());
    if (p == "localPosition") return vec(t.localPosition());
    if (p == "rotation") return vec(t.eulerAngles());
    if (p == "localRotation") return vec(t.localEulerAngles());
    if (p == "localScale") return vec(t.localScale());
    return std::nullopt;
}

bool PropertyPath::setOwnProperty(SceneObject& o, std::string_view p, const Json& value, std::string& why) {
    Transform& t = o.transform();
    if (p == "active" || p == "activeSelf") {
        bool on = false;
        if (!readBool(value, on, why)) return false;
        o.setActive(on);
        return true;
    }
    if (p == "name" || p == "tag") {
        if (!value.is_string()) return why = "expected a text", false;
        if (p == "name")
            o.setName(value.get<std::string>());
        else
            o.setTag(value.get<std::string>());
        return true;
    }
    if (p == "layer") {
        int layer = 0;
        if (!readLayer(value, layer, why)) return false;
        o.setLayer(layer);
        return true;
    }
    // Only the vector properties are left, and the last else takes localScale without testing the
    // name. Callers must therefore pass a name that ownProperty knows, and a new own property
    // needs its branch above this point.
    Vec3 v;
    if (!readVec3(value, v, why)) return false;
    if (p == "position")
        t.setPosition(v);
    else if (p == "localPosition")
        t.setLocalPosition(v);
    else if (p == "rotation")
        t.setEulerAngles(v);
    else if (p == "localRotation")
        t.setLocalEulerAngles(v);
    else
        t.setLocalScale(v);
    return true;
}

std::optional<Json> PropertyPath::get(SceneObject& o, std::string_view prop, std::string& why) {
    if (prop.empty()) return state(o);
    bool more = false;
    auto [head, rest] = splitDot(prop, more);
    if (auto own = ownProperty(o, head)) {
        if (!more) return own;
        // All that follows the first dot is the component, so "position.x.y" asks for "x.y" and is
        // refused.
        return component(*own, rest, why);
    }
    if (!more) {
        why = "unknown property \"" + std::string(prop) + "\"";
        return std::nullopt;
    }
    Behaviour* b = findBehaviour(o, head, why);
    if (!b) return std::nullopt;
    bool comp = false;
    auto [fname, cname] = splitDot(rest, comp);
    Json v;
    // Tested before the registered fields, so a field registered as "enabled" could not be reached
    // by a path.
    if (fname == "enabled") {
        v = b->enabled();
    } else {
        const FieldInfo* f = findField(b->classInfo(), fname, why);
        if (!f) return std::nullopt;
        v = f->get(*b);
    }
    if (!comp) return v;
    return component(v, cname, why);
}

bool PropertyPath::set(SceneObject& o, std::string_view prop, const Json& given, RefResolver* refs,
                       std::string& why) {
    // A value that does not fit is said with the property it was meant for, as a scene
    // file says it with its pointer.
    auto refused = [&] { return why = std::string(prop) + ": " + why, false; };
    bool more = false;
    auto [head, rest] = splitDot(prop, more);
    Json value = given;
    // The read settles that the head is an own property and also supplies the other elements: at
    // position [1, 2, 3], writing 5 to "position.y" passes [1, 5, 3] on.
    if (auto own = ownProperty(o, head)) {
        if (more) {
            Json whole = *own;
            if (!withComponent(whole, rest, given, why)) return false;
            value = std::move(whole);
        }
        // refused() runs only when the setter fails, and turns "expected a bool" into "active:
        // expected a bool".
        return setOwnProperty(o, head, value, why) || refused();
    }
    if (!more) return why = "unknown property \"" + std::string(prop) + "\"", false;
    Behaviour* b = findBehaviour(o, head, why);
    if (!b) return false;
    bool comp = false;
    auto [fname, cname] = splitDot(rest, comp);
    if (fname == "enabled") {
        bool on = false;
        if (!readBool(value, on, why)) return refused();
        b->setEnabled(on);
        return true;
    }
    const FieldInfo* f = findField(b->classInfo(), fname, why);
    if (!f) return false;
    if (comp) {
        // Elements that are not addressed make the trip through JSON too: in a list of references
        // they become paths, which need `refs` to be resolved again.
        Json whole = f->get(*b);
        if (!withComponent(whole, cname, given, why)) return false;
        value = std::move(whole);
    }
    return writeField(*b, *f, value, refs, why) || refused();
}

std::optional<Json> PropertyPath::get(RefResolver& objects, const std::string& path, std::string_view prop,
                                      std::string& why) {
    SceneObject* o = objects.resolve(path);
    if (!o) {
        why = "no object at \"" + path + "\"";
        return std::nullopt;
    }
    return get(*o, prop, why);
}

bool PropertyPath::set(RefResolver& objects, const std::string& path, std::string_view prop,
                       const Json& value, std::string& why) {
    SceneObject* o = objects.resolve(path);
    if (!o) return why = "no object at \"" + path + "\"", false;
    // The resolver that found the object also resolves the references inside `value`.
    return set(*o, prop, value, &objects, why);
}

Json PropertyPath::state(SceneObject& o) {
    Json j = {{"path", o.path()}};
    // Each name listed here must be known to ownProperty, since its result is dereferenced without
    // a test.
    for (const char* p : {"name", "tag", "layer", "active", "activeSelf", "position", "localPosition",
                          "rotation", "localRotation", "localScale"})
        j[p] = *ownProperty(o, p);
    Json bs = Json::object();
    for (auto& b : o.behaviours()) {
        Json f = {{"enabled", b->enabled()}};
        // A ClassInfo lists just the fields declared for that class, so inherited ones are
        // gathered by walking up the bases.
        for (const ClassInfo* c = &b->classInfo(); c; c = c->base)
            for (auto& fi : c->fields)
                f[fi.name] = fi.get(*b);
        std::string key = b->classInfo().name;
        // Counts up until the key is free: three behaviours of a class Door are listed as "Door",
        // "Door#2" and "Door#3".
        for (int i = 2; bs.contains(key); ++i)
            key = b->classInfo().name + "#" + std::to_string(i);
        bs[key] = f;
    }
    j["behaviours"] = bs;
    return j;
}

} // namespace sky
