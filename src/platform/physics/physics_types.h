// SPDX-License-Identifier: MIT
#pragma once
// What physics calls and queries hand over: force modes, contacts, ray hits, layer masks.
#include <cstdint>
#include <vector>

#include "platform/scene/behaviour.h"

namespace sky {

class Collider;
class Rigidbody;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };
enum class QueryTriggers { Ignore, Collide };

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};
};

// Carried to collision-enter handlers.
struct Collision {
    Collider* collider = nullptr;       // the other collider
    SceneObject* sceneObject = nullptr; // the other collider's object
    Rigidbody* rigidbody = nullptr;     // the other body, if any
    Vec3 relativeVelocity{0};
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    SceneObject* sceneObject = nullptr;
    Rigidbody* rigidbody = nullptr;
    Transform* root = nullptr; // hierarchy root of the hit object
};

constexpr uint32_t kAllLayers = 0xffffffffu;
inline uint32_t layerBit(int layer) {
    return 1u << static_cast<uint32_t>(layer);
}

} // namespace sky
