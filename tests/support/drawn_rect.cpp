// SPDX-License-Identifier: MIT
#include "support/drawn_rect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace testsupport {

// Takes the UI's draw list with the object shown and again with it hidden, and bounds the quads
// that only the first list holds. The object's own active flag is put back afterwards. A missing
// object or one that draws nothing fails the test and yields an empty rectangle.
sky::UiRect drawnRect(sky::Engine& engine, const std::string& path) {
    sky::SceneObject* o = engine.findPath(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    const bool was = o->activeSelf();
    o->setActive(true);
    engine.ui().layout();
    std::vector<sky::UiQuad> with = engine.ui().drawList();
    o->setActive(false);
    engine.ui().layout();
    std::vector<sky::UiQuad> without = engine.ui().drawList();
    o->setActive(was);
    engine.ui().layout();
    size_t first = 0;
    auto same = [](const sky::UiQuad& a, const sky::UiQuad& b) {
        return a.p0 == b.p0 && a.p1 == b.p1 && a.texture == b.texture;
    };
    // The subtree's quads form one run, starting where the lists part: with 10 quads against 7 and
    // the first difference at 4, quads 4 to 6 are measured.
    while (first < without.size() && same(with[first], without[first]))
        ++first;
    const size_t n = with.size() - without.size();
    EXPECT_GT(n, 0u) << path << " draws nothing";
    if (n == 0) return {};
    sky::Vec2 lo = with[first].p0, hi = with[first].p1;
    for (size_t i = first; i < first + n; ++i) {
        lo = glm::min(lo, glm::min(with[i].p0, with[i].p1));
        hi = glm::max(hi, glm::max(with[i].p0, with[i].p1));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

} // namespace testsupport
