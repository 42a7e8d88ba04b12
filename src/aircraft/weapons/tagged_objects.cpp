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
    uint32_t generation = 0;
    std::vector<sky::SceneObject*> objects;
};
// Kept by each world, so it goes with the world and two engines never share an answer.
// A handful of tags are ever searched ("Enemy", "Player", ...).
struct TagCache {
    std::array<Entry, 8> entries;
    size_t nextSlot = 0;
};
} // namespace

const std::vector<sky::SceneObject*>& taggedObjects(sky::Engine& engine, std::string_view tag) {
    TagCache& cache = engine.world().lasting<TagCache>();
    const int64_t frame = engine.time().frameCount;
    Entry* hit = nullptr;
    for (Entry& e : cache.entries)
        if (e.tag == tag) hit = &e;
    if (hit && hit->frame == frame && hit->generation == engine.sceneGeneration()) return hit->objects;
    if (!hit) {
        hit = &cache.entries[cache.nextSlot];
        cache.nextSlot = (cache.nextSlot + 1) % cache.entries.size();
        hit->tag.assign(tag);
    }
    hit->frame = frame;
    hit->generation = engine.sceneGeneration();
    engine.findAllWithTag(tag, hit->objects);
    return hit->objects;
}

float directionCosine(sky::Vec3 forward, sky::Vec3 from, sky::Vec3 to) {
    sky::Vec3 d = sky::math::normalizeSafe(to - from);
    // Coinciding points have no direction between them and count as straight ahead.
    if (d == sky::Vec3(0)) return 1;
    return glm::dot(sky::math::normalizeSafe(forward), d);
}

} // namespace Aerokit::Weapons
