// SPDX-License-Identifier: MIT
#pragma once
// Where an object's subtree is drawn, measured from the UI's own draw list: the quads
// that go when it is hidden. Layout tests compare these rectangles.
#include <string>

#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace testsupport {

sky::UiRect drawnRect(sky::Engine& engine, const std::string& path);

// Whether two rectangles share any pixel.
inline bool overlap(const sky::UiRect& a, const sky::UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

} // namespace testsupport
