// SPDX-License-Identifier: MIT
#pragma once
// Where an object's subtree is drawn, measured from the UI's own draw list: the quads
// that go when it is hidden. Layout tests compare these rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace testsupport {

inline sky::UiRect drawnRect(sky::Engine& engine, const std::string& path) {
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

// Whether two rectangles share any pixel.
inline bool overlap(const sky::UiRect& a, const sky::UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace testsupport
