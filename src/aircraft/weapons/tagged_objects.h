// SPDX-License-Identifier: MIT
#pragma once
// The active objects carrying a tag, as the kit's searches walk them many times a frame
// (every seeker, every turret): answered from a per-frame cache into reused storage, so a
// steady firefight does not allocate for its searches.
#include <string_view>
#include <vector>

#include "platform/engine.h"
#include "platform/scene/scene_object.h"

namespace Aerokit::Weapons {

// Valid until the end of the frame; entries may have been destroyed since (check them).
const std::vector<sky::SceneObject*>& taggedObjects(sky::Engine& engine, std::string_view tag);

// The cosine between a forward axis and the direction from `from` to `to` (1 when they meet).
float directionCosine(sky::Vec3 forward, sky::Vec3 from, sky::Vec3 to);

} // namespace Aerokit::Weapons
