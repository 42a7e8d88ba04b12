// SPDX-License-Identifier: MIT
#include "platform/scene/state_hash.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/scene/registry.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/world.h"

namespace sky {

namespace {

// Writes the tree of each chosen root into one string, depth first, then folds its bytes into a
// 64-bit number printed as hex. Floats are scaled by ten thousand and rounded to integers on the
// way in, both in transforms and inside field values, so 0.5 and 0.50001 both enter as 5000.
// Roots, children, behaviours and fields are written in the order the world holds them, so
// reordering siblings changes the text.
Json rounded(const Json& j) {
    if (j.is_number_float()) return Json(static_cast<long long>(std::llround(j.get<double>() * 1e4)));
    if (j.is_array() || j.is_object()) {
        Json out = j;
        for (auto it = out.begin(); it != out.end(); ++it)
            *it = rounded(*it);
        return out;
    }
    return j;
}

void appendRounded(std::string& s, float v) {
    long long r = std::llround(static_cast<double>(v) * 1e4);
    s += std::to_string(r == 0 ? 0 : r);
    s += ',';
}

void dumpForHash(const SceneObject& o, std::string& s) {
    const Transform& t = o.transform();
    s += o.name();
    s += '|';
    s += o.activeSelf() ? '1' : '0';
    s += o.tag();
    s += '|';
    s += std::to_string(o.layer());
    s += '|';
    Vec3 p = t.localPosition(), sc = t.localScale();
    Quat q = t.localRotation();
    if (q.w < 0) q = -q; // q and -q are the same turn
    for (int i = 0; i < 3; ++i)
        appendRounded(s, p[i]);
    appendRounded(s, q.x);
    appendRounded(s, q.y);
    appendRounded(s, q.z);
    appendRounded(s, q.w);
    for (int i = 0; i < 3; ++i)
        appendRounded(s, sc[i]);
    for (auto& b : o.behaviours()) {
        s += '{';
        s += b->classInfo().name;
        s += b->enabled() ? '+' : '-';
        // Climbs from the behaviour's own class to its last base, so inherited fields count too.
        for (const ClassInfo* c = &b->classInfo(); c; c = c->base)
            for (auto& f : c->fields) {
                // What a behaviour reports (a sound playing) follows the machine's
                // sound settings, not the simulation.
                if (f.readout) continue;
                s += f.name;
                s += '=';
                s += rounded(f.get(*b)).dump();
                s += ';';
            }
        s += '}';
    }
    s += '[';
    for (Transform* c : t.children())
        dumpForHash(c->sceneObject(), s);
    s += ']';
}

} // namespace

std::string stateHash(const World& world, bool sceneOnly, const std::vector<const SceneObject*>& skip,
                      std::string_view more) {
    std::string s;
    for (SceneObject* r : world.roots()) {
        if (sceneOnly && r->keptAcrossLoads()) continue;
        if (std::find(skip.begin(), skip.end(), r) != skip.end()) continue;
        dumpForHash(*r, s);
    }
    s += more;
    uint64_t h = 1469598103934665603ull;
    // Unsigned, so a byte of 0x80 or more enters as 128 to 255; a signed char would be widened
    // with its sign and disturb the upper bits of h.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    // Sixteen digits and the closing zero; small values are padded with zeros on the left.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

} // namespace sky
