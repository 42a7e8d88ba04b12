// SPDX-License-Identifier: MIT
#include "aircraft/radar/radar_system.h"

#include <algorithm>

#include "aircraft/controllers/player_controller.h"
#include "aircraft/radar/radar_item.h"
#include "platform/engine.h"
#include "platform/render/camera.h"
#include "platform/ui/sprite.h"

namespace sky {
// Keeps a list of tracked objects, each with a point and an arrow marker, and redraws them on each
// fixed step while a player is set. Awake puts the radar in its world's slot, where other code
// finds it to add targets. Adding a target builds both markers hidden, and drawing then decides
// which one shows. A target's destroy callback takes its entry and markers away again. The radar's
// own transform is a working tool here: it moves for each target, so the camera on the same object
// sees that target from a matching height.
Json Codec<Aerokit::Radar::RadarIconInfo>::get(const Aerokit::Radar::RadarIconInfo& v) {
    return Json{{"Type", Codec<Aerokit::Radar::RadarTargetType>::get(v.Type)},
                {"Icon", v.Icon},
                {"ArrowIcon", v.ArrowIcon}};
}
// Fills a fresh value and assigns it last, so a bad key or value throws with v unchanged. Keys
// absent from the JSON get their defaults, not what v held before.
void Codec<Aerokit::Radar::RadarIconInfo>::set(Aerokit::Radar::RadarIconInfo& v, const Json& j,
                                               RefResolver* r) {
    if (!j.is_object()) throw FieldError("expected {\"Type\": ..., \"Icon\": ..., \"ArrowIcon\": ...}");
    Aerokit::Radar::RadarIconInfo out;
    for (auto& [k, x] : j.items()) {
        if (k == "Type")
            Codec<Aerokit::Radar::RadarTargetType>::set(out.Type, x, r);
        else if (k == "Icon")
            Codec<std::string>::set(out.Icon, x, r);
        else if (k == "ArrowIcon")
            Codec<std::string>::set(out.ArrowIcon, x, r);
        else
            throw FieldError("unknown key \"" + k + "\"");
    }
    v = out;
}
} // namespace sky

namespace Aerokit::Radar {

using sky::Vec3;
// Returns the slot by reference so that awake and onDestroy can write it; readers must expect null
// while no radar is registered.
RadarSystem*& RadarSystem::runtime(sky::World& world) {
    return world.slot<RadarSystem>();
}

namespace {
float yawOf(const sky::Transform& t) {
    return t.eulerAngles().y;
}
sky::Quat aboutZ(float deg, float sign) {
    return sky::math::angleAxis(deg, Vec3(0, 0, sign));
}
} // namespace

void RadarSystem::awake() {
    runtime(world()) = this;
    // A camera set by the scene wins; the main camera is only the fallback.
    if (!PlayerCamera)
        if (sky::Camera* c = sky::Camera::main(engine().drawLists())) PlayerCamera = &c->sceneObject();
    EnemyList.reserve(64);
}

void RadarSystem::onDestroy() {
    // Another radar may have taken the slot since, and its registration must survive this one's
    // end.
    if (runtime(world()) == this) runtime(world()) = nullptr;
    // The callbacks added in AddTarget capture this radar, so any left on a living target would
    // call into a destroyed object.
    for (auto& t : EnemyList)
        if (t.object)
            if (auto* a = t.object->getBehaviour<::Aerokit::Controllers::AdventureBehaviour>())
                a->OnDestroyAction.remove(this);
}

sky::Camera* RadarSystem::camera() {
    return getBehaviour<sky::Camera>();
}

// Switches the parent object on even for a null player; in that case the target is empty and
// fixedUpdate draws nothing.
void RadarSystem::SetPlayer(::Aerokit::Controllers::PlayerController* player) {
    if (sky::Transform* p = transform().parent()) p->sceneObject().setActive(true);
    PlayerTarget = player ? &player->sceneObject() : nullptr;
}

// The argument is ignored: whichever player is passed, the parent is switched off and tracking
// stops.
void RadarSystem::DeletePlayer(::Aerokit::Controllers::PlayerController*) {
    if (sky::Transform* p = transform().parent()) p->sceneObject().setActive(false);
    PlayerTarget.reset();
}

void RadarSystem::fixedUpdate() {
    if (!PlayerTarget) return;
    // The pitch of 90 degrees points the radar straight down, and the player's yaw turns the
    // picture with the heading. RadarDraw reads this rotation, so it has to be set first.
    transform().setRotation(sky::math::euler(90, yawOf(PlayerTarget->transform()), 0));
    RadarDraw();
}

void RadarSystem::RadarDraw() {
    if (!PlayerTarget) return;
    const sky::Transform& player = PlayerTarget->transform();
    const float playerYaw = yawOf(player);
    // The view marker shows how far the camera is turned away from the player's heading, so it
    // needs the difference of the two yaws.
    if (PlayerView && PlayerCamera)
        PlayerView->transform().setLocalRotation(aboutZ(yawOf(PlayerCamera->transform()) - playerYaw, -1));
    if (Compass) Compass->transform().setLocalRotation(aboutZ(yawOf(transform()), 1));
    sky::Camera* cam = camera();
    if (cam) {
        // Applied again on each draw, so a Viewport changed at run time takes effect at the next
        // one.
        cam->rect = sky::Vec4(0, 0, 1, 1);
        cam->pixelRect = Viewport;
    }
    // Without a background sprite the width falls back to 200, the same size as the frame the
    // points are scaled to below.
    float w = 200;
    if (Backgroung)
        if (auto* s = Backgroung->getBehaviour<sky::Sprite>()) w = s->size.x;
    const Vec3 playerPos = player.position();
    // The radar's own transform is moved once per enemy, so what the moves read from above
    // it (the parent's inverse matrix and rotation) is found once. Each step below is the
    // one the transform's own setters and getters take, so every value comes out the same.
    sky::Transform& self = transform();
    const sky::Transform* parent = self.parent();
    const sky::Mat4 toParent = parent ? parent->worldToLocal() : sky::Mat4(1);
    const sky::Quat fromParent = parent ? glm::inverse(parent->rotation()) : sky::Quat(1, 0, 0, 0);
    auto toLocal = [&](sky::Quat world) { return parent ? fromParent * world : world; };
    auto worldOf = [&](sky::Quat local) {
        for (const sky::Transform* a = parent; a; a = a->parent())
            local = a->localRotation() * local;
        return local;
    };
    // An arrow turns the radar to its enemy and back to the angles it had: that round trip
    // lands on the same rotation each time it starts from the same one.
    bool restoreKnown = false;
    sky::Quat restoreFrom(1, 0, 0, 0), restoreTo(1, 0, 0, 0);
    for (auto& t : EnemyList) {
        sky::SceneObject* obj = t.object.get();
        // An object that is gone leaves an empty reference, which has no position to draw.
        if (!obj) continue;
        const Vec3 p = obj->transform().position();
        // The radar hangs over the player, but RadarDistance above the enemy's height, so the
        // height difference between player and enemy drops out of the distance below.
        const Vec3 at(playerPos.x, p.y + RadarDistance, playerPos.z);
        self.setLocalPosition(parent ? Vec3(toParent * sky::Vec4(at, 1)) : at);
        const Vec3 radarPos = self.position();
        const float d = sky::math::distance(radarPos, p);
        sky::SceneObject* point = t.map.EnemyPoint.get();
        sky::SceneObject* arrow = t.map.EnemyArrow.get();
        // The distance includes the fixed height, so the limit on the ground is much shorter than
        // RadarDistance. With 100, an enemy 30 away gives about 104.4, under 105, and is a point;
        // one 40 away gives about 107.7 and is an arrow. The switch comes at about 32.
        if (d < 1.05f * RadarDistance) {
            if (cam && point) {
                Vec3 s = cam->worldToScreenPoint(p);
                // Read after the move above, since the projection depends on where the radar now
                // stands. A viewport without width or height yields 0 instead of a division by
                // zero.
                sky::Vec4 vp = cam->viewportPixels();
                // In the frame of a 200-pixel view, whatever size the window gives it.
                float sx = vp.z > 0 ? (s.x - vp.x) / vp.z * 200 : 0,
                      sy = vp.w > 0 ? (s.y - vp.y) / vp.w * 200 : 0;
                // With w at 200, a screen coordinate from 0 to 200 becomes a local one from -100
                // to 0; 150 gives -25.
                point->transform().setLocalPosition(Vec3((sx - w) * 0.5f, (sy - w) * 0.5f, 0));
            }
            // The activeSelf checks keep setActive to real changes, as this runs for each target
            // on each step.
            if (arrow && arrow->activeSelf()) arrow->setActive(false);
            if (point && !point->activeSelf()) point->setActive(true);
        } else {
            const sky::Quat before = self.localRotation();
            // The round trip is computed again only when the starting rotation differs from the
            // remembered one, so a run of far targets shares one result.
            if (!restoreKnown || before != restoreFrom) {
                restoreKnown = true;
                restoreFrom = before;
                restoreTo = toLocal(sky::math::euler(sky::math::eulerAngles(worldOf(before))));
            }
            if (arrow) {
                // Where the radar would face looking at the enemy.
                const Vec3 toEnemy = p - radarPos;
                // An enemy at the radar's own position gives no direction to look in, so the
                // current rotation stands in for it.
                const sky::Quat facing =
                    glm::length(toEnemy) < 1e-6f
                        ? worldOf(before)
                        : worldOf(glm::normalize(toLocal(sky::math::lookRotation(toEnemy, Vec3(0, 1, 0)))));
                // The arrow's angle is relative to the player's heading: an enemy at yaw 90 with
                // the player at 30 turns it 60 degrees about -Z.
                arrow->transform().setLocalRotation(aboutZ(sky::math::eulerAngles(facing).y - playerYaw, -1));
            }
            self.setLocalRotation(restoreTo);
            if (arrow && !arrow->activeSelf()) arrow->setActive(true);
            if (point && point->activeSelf()) point->setActive(false);
        }
    }
}

// The result points into EnemyList, so adding or erasing a target can invalidate it. A null object
// matches nothing, not even an entry whose own reference is empty.
const RadarSystem::Tracked* RadarSystem::tracked(const sky::SceneObject* obj) const {
    for (auto& t : EnemyList)
        if (obj && t.object.get() == obj) return &t;
    return nullptr;
}

void RadarSystem::AddTarget(RadarItem* item) {
    if (item) AddTarget(&item->sceneObject(), item->TargetType);
}
void RadarSystem::AddTarget(sky::SceneObject* obj) {
    AddTarget(obj, RadarTargetType::Simple);
}

void RadarSystem::AddTarget(sky::SceneObject* obj, RadarTargetType type) {
    // A second entry for the same object would give it a second pair of markers.
    if (!obj || tracked(obj)) return;
    EnemyList.push_back({obj, CreateEnemyInfo(type)});
    if (auto* a = obj->getBehaviour<::Aerokit::Controllers::AdventureBehaviour>())
        a->OnDestroyAction.add(this, [this](::Aerokit::Controllers::AdventureBehaviour& b) {
            OnEnemyDestroy(&b.sceneObject());
        });
}

// A type without an entry gets the first one's icons; null comes back only when the table is
// empty.
const RadarIconInfo* RadarSystem::GetIconInfo(RadarTargetType type) const {
    for (auto& e : RadarTypeInfo)
        if (e.Type == type) return &e;
    return RadarTypeInfo.empty() ? nullptr : &RadarTypeInfo.front();
}

EnemyMap RadarSystem::CreateEnemyInfo(RadarTargetType type) {
    EnemyMap m;
    sky::Engine& e = engine();
    const RadarIconInfo* info = GetIconInfo(type);
    // Builds one marker from a template, or none when the template is unset. It stays hidden until
    // RadarDraw has placed it.
    auto make = [&](sky::SceneObject* tmpl, const std::string* sprite) -> sky::SceneObject* {
        if (!tmpl) return nullptr;
        sky::SceneObject& copy = e.instantiate(*tmpl, Vec3(0), sky::Quat(1, 0, 0, 0));
        if (Root) copy.transform().setParent(&Root->transform(), false);
        copy.transform().setLocalPosition(Vec3(0));
        copy.setActive(false);
        // An empty sprite name leaves the template's own picture in place.
        if (sprite && !sprite->empty())
            if (auto* s = copy.getBehaviour<sky::Sprite>()) s->setSprite(*sprite);
        return &copy;
    };
    m.EnemyArrow = make(EnemyTarget.get(), info ? &info->ArrowIcon : nullptr);
    m.EnemyPoint = make(EnemyPoint.get(), info ? &info->Icon : nullptr);
    return m;
}

void RadarSystem::OnEnemyDestroy(sky::SceneObject* obj) {
    if (obj)
        if (auto* a = obj->getBehaviour<::Aerokit::Controllers::AdventureBehaviour>())
            a->OnDestroyAction.remove(this);
    auto it = std::find_if(EnemyList.begin(), EnemyList.end(),
                           [obj](const Tracked& t) { return t.object.get() == obj; });
    if (it == EnemyList.end()) return;
    // The entry holds the references to its markers, so they are destroyed before it is erased.
    if (it->map.EnemyPoint) engine().destroy(*it->map.EnemyPoint);
    if (it->map.EnemyArrow) engine().destroy(*it->map.EnemyArrow);
    EnemyList.erase(it);
}

SKY_CLASS_NAMED(RadarSystem, "RadarSystem", r) {
    using R = RadarSystem;
    r.field("PlayerTarget", &R::PlayerTarget);
    r.field("PlayerCamera", &R::PlayerCamera);
    r.field("RadarDistance", &R::RadarDistance);
    r.field("Backgroung", &R::Backgroung);
    r.field("PlayerView", &R::PlayerView);
    r.field("Compass", &R::Compass);
    r.field("EnemyTarget", &R::EnemyTarget);
    r.field("EnemyPoint", &R::EnemyPoint);
    r.field("Root", &R::Root);
    // Each element of this list is read and written by the codec at the top.
    r.field("RadarTypeInfo", &R::RadarTypeInfo);
    r.field("Viewport", &R::Viewport);
}

} // namespace Aerokit::Radar
