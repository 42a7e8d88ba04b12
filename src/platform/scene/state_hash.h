// SPDX-License-Identifier: MIT
#pragma once
// A stable hash of the world's state: every root's tree with its transforms (rounded to
// a ten-thousandth, so that the last bits of a float do not count), active flags, tags,
// layers and behaviour fields. The driver's `hash` adds the saved keys; a replay compares
// the running scene's own objects alone.
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class World;
class SceneObject;

// `sceneOnly`: objects kept across loads are left out, and so are the roots in `skip`;
// `more` is hashed after the objects. Sixteen hex digits.
std::string stateHash(const World& world, bool sceneOnly, const std::vector<const SceneObject*>& skip,
                      std::string_view more = {});

} // namespace sky
