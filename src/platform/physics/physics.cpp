// SPDX-License-Identifier: MIT
// The physics service: gravity, the layer matrix, pairs that never meet, the step and
// the scene's settings. The world it keeps is described in physics_impl.h.
#include "platform/physics/physics_impl.h"

#include "platform/core/json_read.h"
#include "platform/log/log.h"
#include "platform/scene/world.h"

namespace sky {

// Keeps the rules of the physics world and runs its step. Layer and pair rules are stored in Impl,
// and a change to them also refreshes what Bullet has already found, so it holds for objects in
// the world now. Scene settings go through the same setters as game code, and unloading a scene
// puts the layer matrix and gravity back to their defaults.
Physics::Physics(World& w, Log& l, const EngineOptions& o) : impl_(std::make_unique<Impl>(w, l, o)) {
    // This is a Bullet global, shared by every physics world in the process.
    gCompoundChildShapePairCallback = &childPairAllowed;
}
Physics::~Physics() = default;

Vec3 Physics::gravity() const {
    return v3(impl_->world.getGravity());
}
void Physics::setGravity(Vec3 g) {
    impl_->world.setGravity(bt(g));
    for (Rigidbody* r : impl_->bodies)
        r->state()->rb->activate(true);
}

// The matrix stays symmetric: ignoring 8 and 3 clears bit 3 of row 8 and bit 8 of row 3. Layers
// outside 0 to 31 have no bit and are passed over silently.
void Physics::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->matrix[x] &= ~layerBit(y);
        else
            impl_->matrix[x] |= layerBit(y);
    };
    set(a, b);
    set(b, a);
    // Pairs already found were admitted under the old matrix; pairs now allowed are only
    // found again for objects that re-enter the broadphase.
    auto& objects = impl_->world.getCollisionObjectArray();
    if (ignore) {
        for (int i = 0; i < objects.size(); ++i)
            if (objects[i]->getBroadphaseHandle())
                impl_->broadphase.getOverlappingPairCache()->cleanProxyFromPairs(
                    objects[i]->getBroadphaseHandle(), &impl_->dispatcher);
    } else {
        // The pointers are copied first so that the loop does not walk Bullet's live array while
        // refresh works on its objects.
        std::vector<btCollisionObject*> all(objects.size());
        for (int i = 0; i < objects.size(); ++i)
            all[static_cast<size_t>(i)] = objects[i];
        for (btCollisionObject* o : all)
            impl_->refresh(o);
    }
    // A sleeping body is not simulated, so one resting on a layer it now ignores would hang there
    // unless woken.
    for (Rigidbody* r : impl_->bodies)
        r->state()->rb->activate(true);
}

bool Physics::layersCollide(int a, int b) const {
    return impl_->layersMeet(a, b);
}

void Physics::ignoreCollision(Collider& a, Collider& b, bool ignore) {
    // State is made when a collider is first enabled, so a pair with one never enabled is not
    // recorded.
    if (!a.state() || !b.state() || &a == &b) return;
    uint64_t k = pairKey(a.state()->serial, b.state()->serial);
    auto& v = impl_->ignored;
    // The list of keys stays sorted, as the binary search needs; the position found is also where
    // a new key goes. A call that changes nothing returns before the refresh.
    auto it = std::lower_bound(v.begin(), v.end(), k);
    bool present = it != v.end() && *it == k;
    if (ignore && !present)
        v.insert(it, k);
    else if (!ignore && present)
        v.erase(it);
    else
        return;
    impl_->syncStructure();
    impl_->refreshCollider(a);
    impl_->refreshCollider(b);
}

void Physics::physicsStep(float dt) {
    Impl& m = *impl_;
    m.syncPoses();
    m.syncStructure();
    // With no substeps allowed Bullet advances once by exactly dt and carries no remainder over.
    // Scene changes must go in before this, and results are written back and pairs collected
    // before delivery.
    m.world.stepSimulation(dt, 0, dt);
    m.writeBack();
    m.collectPairs();
    m.deliver();
}

void Physics::onObjectDestroyed(SceneObject& o) {
    // On-disable has normally taken everything out already; this catches what it could not.
    for (auto& b : o.behaviours()) {
        if (auto* c = dynamic_cast<Collider*>(b.get()))
            impl_->removeCollider(*c);
        else if (auto* r = dynamic_cast<Rigidbody*>(b.get()))
            impl_->removeBody(*r);
    }
}

void Physics::onSceneUnloaded() {
    // What survives the load (objects kept across loads) meets the next scene's matrix.
    for (int a = 0; a < 32; ++a)
        for (int b = a; b < 32; ++b)
            if (!impl_->layersMeet(a, b)) ignoreLayerCollision(a, b, false);
    setGravity(Vec3(0, -9.81f, 0));
    impl_->pairs.clear();
}

void Physics::onSceneSettings(const Json& settings) {
    if (!settings.is_object() || !settings.contains("physics")) return;
    const Json& p = settings["physics"];
    Log& log = impl_->log;
    if (!p.is_object()) {
        log.error("physics settings: expected an object");
        return;
    }
    for (auto& [key, value] : p.items()) {
        if (key == "gravity") {
            // Filled in full before setGravity sees it, so a list with a bad third number changes
            // nothing.
            Vec3 g(0);
            if (value.is_array() && value.size() == 3 && jsonFloat(value[0], g.x) &&
                jsonFloat(value[1], g.y) && jsonFloat(value[2], g.z))
                setGravity(g);
            else
                log.error(
                    "physics settings: \"gravity\" expects [x, y, z] of finite numbers; kept as it was");
        } else if (key == "ignoreLayers") {
            if (!value.is_array()) {
                log.error("physics settings: \"ignoreLayers\" expects a list of [a, b] pairs");
                continue;
            }
            for (auto& pair : value) {
                // The integer test comes first because get<int> would quietly cut 3.5 to 3 and
                // throws on a string. The range is tested here too so that a bad layer is logged.
                if (pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() &&
                    pair[1].is_number_integer() && pair[0].get<int>() >= 0 && pair[0].get<int>() < 32 &&
                    pair[1].get<int>() >= 0 && pair[1].get<int>() < 32)
                    ignoreLayerCollision(pair[0].get<int>(), pair[1].get<int>());
                else
                    log.error("physics settings: \"ignoreLayers\" holds a bad pair " + pair.dump());
            }
        } else {
            log.error("physics settings: unknown key \"" + key + "\"");
        }
    }
}

} // namespace sky
