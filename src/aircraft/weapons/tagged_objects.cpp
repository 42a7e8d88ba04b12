// SPDX-License-Identifier: MIT
#include "aircraft/weapons/tagged_objects.h"

#include <array>
#include <string>

#include "platform/engine.h"

namespace Aerokit::Weapons {

namespace {
struct Entry {
    std::string tag;
    int64_t frame = -1;
    uint64_t engine = 0;
    uint32_t generation = 0;
    std::vector<sky::SceneObject*> objects;
};
// A handful of tags are ever searched ("Enemy", "Player", ...).
std::array<Entry, 8> cache;
size_t nextSlot = 0;
} // namespace

const std::vector<sky::SceneObject*>& taggedObjects(sky::Engine& engine, std::string_view tag) {
    const int64_t frame = engine.time().frameCount;
    Entry* hit = nullptr;
    for (Entry& e : cache)
        if (e.engine == engine.serial() && e.tag == tag) hit = &e;
    if (hit && hit->frame == frame && hit->generation == engine.sceneGeneration()) return hit->objects;
    if (!hit) {
        hit = &cache[nextSlot];
        nextSlot = (nextSlot + 1) % cache.size();
        hit->tag.assign(tag);
        hit->engine = engine.serial();
    }
    hit->frame = frame;
    hit->generation = engine.sceneGeneration();
    engine.findAllWithTag(tag, hit->objects);
    return hit->objects;
}

float directionCosine(sky::Vec3 forward, sky::Vec3 from, sky::Vec3 to) {
    sky::Vec3 d = sky::math::normalizeSafe(to - from);
    if (d == sky::Vec3(0)) return 1;
    return glm::dot(sky::math::normalizeSafe(forward), d);
}

} // namespace Aerokit::Weapons
