// SPDX-License-Identifier: MIT
#include "aircraft/weapons/weapon_launcher.h"

#include <algorithm>
#include <cstdio>

#include "aircraft/weapons/damage_base.h"
#include "aircraft/weapons/tagged_objects.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/input/input.h"
#include "platform/log/log.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_manager.h"
#include "platform/ui/ui.h"

namespace Aerokit::Weapons {

using sky::Vec3;

// The fire, lock and reload timers all compare against this one engine clock, so their stored
// times can be mixed freely with its value.
float WeaponLauncher::now() const {
    return engine().time().time;
}

// Fills the slot on first use and answers from it afterwards, so changing the name later has no
// effect once a template is held. A failed load sets the tried flag, which keeps the error to one
// line instead of one per shot. An empty name returns before the flag is set, so a name given
// later still loads.
sky::SceneObject* WeaponLauncher::loadTemplate(const std::string& name, sky::Ref<sky::SceneObject>& slot,
                                               bool& tried) {
    if (slot) return slot.get();
    if (name.empty() || tried) return nullptr;
    tried = true;
    slot = engine().templates().load(name);
    if (!slot)
        engine().log().error("WeaponLauncher: " + sceneObject().path() + ": no template \"" + name + "\"");
    return slot.get();
}

sky::SceneObject* WeaponLauncher::missileTemplate() {
    return loadTemplate(Missile, missile_, missileTried_);
}

// Fills in only what the scene left unset, so references assigned beforehand are kept. The owner
// falls back to the root of the hierarchy, which is what projectiles are told fired them. Loading
// the three templates here spares the first shot that work.
void WeaponLauncher::Initialize() {
    if (!Owner) Owner = &transform().root().sceneObject();
    if (!audioSource) {
        audioSource = getBehaviour<sky::AudioSource>();
        if (!audioSource) {
            auto& a = sceneObject().addBehaviour<sky::AudioSource>();
            a.spatialBlend = 1;
            audioSource = &a;
        }
    }
    if (!CurrentCamera) CurrentCamera = sky::Camera::main(engine().drawLists());
    // A launcher that can never fire is a scene mistake worth one clear line.
    if (!missileTemplate() && !reportedNoMissile_) {
        // The flag keeps the message to once if Initialize runs again. A name that was given but
        // failed to load has already been reported by loadTemplate, so only the empty name warns
        // here.
        reportedNoMissile_ = true;
        if (Missile.empty())
            engine().log().warning("WeaponLauncher: " + sceneObject().path() + " has no projectile template");
    }
    loadTemplate(Shell, shell_, shellTried_);
    loadTemplate(Muzzle, muzzle_, muzzleTried_);
}

// Dropping a lock also restarts the wait for the next one: unlocked at 10 s with TimeToLock 2,
// lockOn takes nothing until the clock passes 12 s.
void WeaponLauncher::Unlock() {
    timetolockcount = now();
    target.reset();
}

// Ammunition is tested first and the fire rate second, and a call that fails either test returns
// before any effect is made. One call costs one round however many projectiles NumBullet asks for.
void WeaponLauncher::Shoot() {
    if (InfinityAmmo)
        Ammo = 1;
    else if (Ammo < 1)
        return;
    // The time is read once, so the test and the new timestamp agree. The comparison is strict: a
    // call at exactly the limit does not fire.
    const float t = now();
    if (!(t > nextFireTime + FireRate)) return;
    nextFireTime = t;
    torqueTemp = TorqueSpeedAxis;
    Ammo -= 1;

    sky::Engine& e = engine();
    Vec3 pos = transform().position();
    sky::Quat rot = transform().rotation();
    if (!MissileOuter.empty()) {
        // The modulo keeps the index inside the list even if currentOuter was set from elsewhere
        // or the list has shrunk. An empty reference leaves the launcher's own position and
        // rotation in place.
        if (sky::SceneObject* p =
                MissileOuter[static_cast<size_t>(currentOuter) % MissileOuter.size()].get()) {
            pos = p->transform().position();
            rot = p->transform().rotation();
        }
        // Launch points take turns: with three of them the index runs 0, 1, 2, 0. It moves on even
        // when the point's reference was empty, so one bad entry does not hold up the rest.
        currentOuter = (currentOuter + 1) % static_cast<int>(MissileOuter.size());
    }

    if (sky::SceneObject* proto = loadTemplate(Muzzle, muzzle_, muzzleTried_)) {
        sky::SceneObject& flash = e.instantiate(*proto, pos, rot);
        sky::Transform* at = &transform();
        if (!MissileOuter.empty())
            if (sky::SceneObject* p = MissileOuter[static_cast<size_t>(currentOuter)].get())
                at = &p->transform();
        flash.transform().setParent(at, true);
        e.destroy(flash, MuzzleLifeTime);
    }

    if (sky::SceneObject* proto = missileTemplate()) {
        // Flight direction comes from the launcher itself, while the launch point gives only the
        // starting place and a fallback rotation.
        const Vec3 forward = transform().forward();
        for (int i = 0; i < NumBullet; ++i) {
            Vec3 spread(e.randomRange(-Spread, Spread), e.randomRange(-Spread, Spread),
                        e.randomRange(-Spread, Spread));
            sky::SceneObject& copy = e.instantiate(*proto, pos, rot);
            // A projectile may carry a DamageBase, a Weapon, both or neither, so each is looked up
            // on its own. Both get the owner and the tag lists, and only the Weapon gets the
            // current lock.
            if (auto* dmg = copy.getBehaviour<DamageBase>()) {
                dmg->Owner = Owner;
                dmg->TargetTag = TargetTag;
                dmg->IgnoreTag = IgnoreTag;
            }
            if (auto* mover = copy.getBehaviour<Weapon>()) {
                mover->Owner = Owner;
                mover->Target(target);
                mover->TargetTag = TargetTag;
                mover->IgnoreTag = IgnoreTag;
            }
            // Spread is in hundredths of the unit forward vector: a Spread of 1 shifts each axis
            // by at most 0.01, roughly half a degree.
            Vec3 dir = forward + spread / 100.f;
            // A large Spread could cancel the forward vector, and normalising a zero length would
            // give NaN. In that case the copy keeps the rotation it was created with.
            if (glm::length(dir) > 1e-6f)
                copy.transform().setRotation(sky::math::lookRotation(glm::normalize(dir)));
            // The carrier's velocity is set before the impulse is added, so the shot leaves with
            // the vehicle's motion plus its own push. The impulse follows the copy's forward,
            // which already includes the spread.
            if (RigidbodyProjectile)
                if (auto* body = copy.getBehaviour<sky::Rigidbody>()) {
                    if (Owner)
                        if (auto* ob = Owner->getBehaviour<sky::Rigidbody>())
                            body->setVelocity(ob->velocity());
                    body->addForce(copy.transform().forward() * ForceShoot, sky::ForceMode::Impulse);
                }
        }
    }

    if (sky::SceneObject* proto = loadTemplate(Shell, shell_, shellTried_)) {
        sky::Transform* at = &transform();
        // The index counts over MissileOuter, which may be longer than this list, hence the
        // modulo: index 3 with two shell outlets uses outlet 1.
        if (!ShellOuter.empty())
            if (sky::SceneObject* p = ShellOuter[static_cast<size_t>(currentOuter) % ShellOuter.size()].get())
                at = &p->transform();
        sky::Quat spin =
            sky::math::euler(e.randomRange(0.f, 360.f), e.randomRange(0.f, 360.f), e.randomRange(0.f, 360.f));
        sky::SceneObject& shell = e.instantiate(*proto, at->position(), spin);
        e.destroy(shell, ShellLifeTime);
        if (auto* body = shell.getBehaviour<sky::Rigidbody>())
            body->addForce(at->forward() * static_cast<float>(ShellOutForce));
    }

    if (!SoundGun.empty() && audioSource) {
        // The list's size is passed as the upper bound, so this relies on the integer randomRange
        // leaving that bound out.
        const std::string& clip =
            SoundGun[static_cast<size_t>(e.randomRange(0, static_cast<int>(SoundGun.size())))];
        audioSource->playOneShot(clip);
    }
    // Together with the test above, FireRate counts twice between shots: firing at 5.0 s with a
    // rate of 0.1 stores 5.1, and the next shot needs a time past 5.2.
    nextFireTime += FireRate;
}

// Looks for a target tag by tag. What the aiming ray rests on is preferred, and otherwise the
// nearest object inside the aim cone is taken. Nothing is cleared here; Processing drops a lock
// that no longer holds.
void WeaponLauncher::lockOn() {
    sky::Engine& e = engine();
    const float t = now();
    const Vec3 me = transform().position();
    const Vec3 fwd = transform().forward();
    for (const std::string& tag : TargetTag) {
        const auto& objs = taggedObjects(e, tag);
        if (objs.empty()) continue;
        // An aimed object with this tag ends the search for the tag, even when it is too far or
        // the wait is not over. It is not tested against the aim cone.
        if (AimObject && AimObject->tag() == tag) {
            float d = sky::math::distance(AimObject->transform().position(), me);
            if (d < SeekerDistance && d < DistanceLock && t > timetolockcount + TimeToLock)
                target = AimObject;
            continue;
        }
        // Starting at SeekerDistance makes the nearest-so-far value the range limit too. With 200
        // and objects at 150, 90 and 120, the first two are taken in turn and the third is passed
        // over.
        float nearest = SeekerDistance;
        for (sky::SceneObject* o : objs) {
            if (o->destroyed()) continue;
            Vec3 p = o->transform().position();
            if (directionCosine(fwd, me, p) < AimDirection) continue;
            if (!(t > timetolockcount + TimeToLock)) continue;
            float d = sky::math::distance(p, me);
            if (d < nearest && d < DistanceLock) {
                target = o;
                nearest = d;
            }
        }
    }
}

// Seeking comes before the lock is checked, so a target taken this frame must pass the distance
// and cone tests at once. The reload step comes last and may drop the lock again.
void WeaponLauncher::Processing() {
    if (!OnActive) return;
    sky::Engine& e = engine();
    const float dt = e.time().deltaTime;
    if (TorqueObject) {
        TorqueObject->transform().rotate(torqueTemp * dt);
        // The spin that Shoot set fades by the frame's share of a second: at a frame time of 0.02
        // it loses 2 percent. The clamp stops a frame longer than a second from reversing it.
        torqueTemp = glm::mix(torqueTemp, Vec3(0), sky::math::clamp01(dt));
    }
    if (Seeker) lockOn();
    if (target) {
        Vec3 me = transform().position(), p = target->transform().position();
        if (sky::math::distance(p, me) > DistanceLock ||
            !(directionCosine(transform().forward(), me, p) > AimDirection))
            Unlock();
    }
    const float t = now();
    if (Reloading) {
        // Runs from 1 down to 0: a 2 second reload begun at 10 s gives 0.75 at 10.5 s. A zero
        // ReloadTime skips the division and finishes in this same call.
        ReloadingProcess = ReloadTime > 0 ? (reloadTimeTemp + ReloadTime - t) / ReloadTime : 0;
        if (t >= reloadTimeTemp + ReloadTime) {
            Reloading = false;
            ReloadingProcess = 0;
            Ammo = AmmoMax;
            if (!SoundReloaded.empty() && audioSource) audioSource->playOneShot(SoundReloaded);
        }
    } else if (Ammo <= 0) {
        // An empty magazine gives up the lock, and starting the reload here in the else branch
        // means it can finish in the next call at the earliest.
        Unlock();
        Reloading = true;
        reloadTimeTemp = t;
        ReloadingProcess = 1;
        if (!SoundReloading.empty() && audioSource) audioSource->playOneShot(SoundReloading);
    }
}

// The full range is used when the aim point is shown, comes from the mouse, or serves a launcher
// that does not seek.
void WeaponLauncher::PhysicsProcessing() {
    if (!OnActive) return;
    const float range = static_cast<float>(MaxAimRange);
    if (ShowCrosshair || OnScreenAiming || !Seeker) {
        RayAiming(range);
        return;
    }
    // Without a crosshair the aim serves the lock alone, and the lock takes nothing beyond
    // lock range: the ray (ten kilometres by default) reaches only that far, and is cast
    // only while a target is within it.
    const float lockRange = std::min(range, std::min(SeekerDistance, DistanceLock));
    if (!targetInLockRange()) {
        // A stale aimed object would make lockOn skip its search for that tag, so it is cleared
        // along with moving the point ahead.
        AimObject.reset();
        AimPoint = transform().position() + transform().forward() * lockRange;
        return;
    }
    RayAiming(lockRange);
}

// Tests distance alone, without the cone or the wait, so an object behind the launcher also
// counts. It uses the same strict limits as the search in lockOn, and stops at the first object
// found.
bool WeaponLauncher::targetInLockRange() {
    const float range = std::min(SeekerDistance, DistanceLock);
    const Vec3 me = transform().position();
    for (const std::string& tag : TargetTag)
        for (sky::SceneObject* o : taggedObjects(engine(), tag))
            if (!o->destroyed() && sky::math::distance(o->transform().position(), me) < range) return true;
    return false;
}

void WeaponLauncher::RayAiming(float range) {
    sky::Ray ray;
    if (OnScreenAiming) {
        // Without a camera there is no mouse ray, and the last aim point and object stay as they
        // were.
        if (!CurrentCamera) return;
        ray = CurrentCamera->screenPointToRay(engine().input().mousePosition());
    } else {
        ray.origin = transform().position();
        ray.direction = transform().forward();
    }
    sky::RaycastHit hit;
    if (engine().physics().raycast(ray.origin, ray.direction, hit, range,
                                   static_cast<uint32_t>(AimLayerMask))) {
        // A hit on something tagged like the projectile leaves the previous aim alone, so shots in
        // flight do not drag it towards themselves. A launcher with no projectile name ignores
        // hits altogether.
        sky::SceneObject* proto = missile_.get();
        if (Missile.empty() || (proto && hit.sceneObject && hit.sceneObject->tag() == proto->tag())) return;
        AimPoint = hit.point;
        AimObject = hit.sceneObject;
    } else {
        AimObject.reset();
        AimPoint = ray.origin + ray.direction * range;
    }
}

void WeaponLauncher::DrawCrosshair() {
    if (!ShowCrosshair || !CurrentCamera) return;
    Vec3 s = CurrentCamera->worldToScreenPoint(AimPoint);
    if (s.z <= 0) return; // behind the camera: its projection would be mirrored
    // Covers a fifth of the remaining way per call, not per second: heading from 0 to 100 it
    // reaches 20, 36, then 48.8.
    crosshairPos += (sky::Vec2(s.x, s.y) - crosshairPos) / 5.f;
    if (CrosshairTexture.empty()) return;
    sky::Ui& ui = engine().ui();
    sky::Vec2 size = ui.sprite(CrosshairTexture).size;
    // Screen points count up from the bottom and overlay rectangles down from the top, hence the
    // subtraction: height 1080, point 540 and a 64 high texture give a top of 508.
    float h = ui.screenSize().y;
    // An aim point high in the view stops at the band's lower edge.
    float top = std::max(h - crosshairPos.y - size.y / 2, CrosshairTopBand * ui.screenScale());
    ui.overlayTexture({crosshairPos.x - size.x / 2, top, size.x, size.y}, CrosshairTexture);
}

void WeaponLauncher::DrawTargetLockon(sky::SceneObject& aimtarget, bool locked) {
    if (!ShowHUD || !CurrentCamera) return;
    Vec3 me = transform().position(), p = aimtarget.transform().position();
    // A cosine of 0.5 is 60 degrees off the nose, wider than the 37 or so of the default
    // AimDirection, so this limit matters mostly when that is set lower.
    if (!(directionCosine(transform().forward(), me, p) > 0.5f)) return;
    Vec3 s = CurrentCamera->worldToScreenPoint(p);
    if (s.z <= 0) return;
    sky::Ui& ui = engine().ui();
    float h = ui.screenSize().y;
    const std::string& tex = locked ? TargetLockedTexture : TargetLockOnTexture;
    if (!tex.empty()) {
        sky::Vec2 size = ui.sprite(tex).size;
        ui.overlayTexture({s.x - size.x / 2, h - s.y - size.y / 2, size.x, size.y}, tex);
    }
    if (locked) {
        char label[32];
        // The cast drops the fraction, so 149.9 reads 149m. A failed snprintf returns a negative
        // number, which the max below turns into an empty label.
        int n = std::snprintf(label, sizeof label, "%dm.", static_cast<int>(sky::math::distance(me, p)));
        ui.overlayLabel({s.x + 40, h - s.y, 200, 30},
                        std::string_view(label, static_cast<size_t>(std::max(n, 0))), 16);
    }
}

// The crosshair comes before the Seeker test because launchers that do not lock have one too.
// Candidates get the lock-on marker by cone and distance alone, before TimeToLock has passed.
void WeaponLauncher::onGui() {
    if (!OnActive) return;
    DrawCrosshair();
    if (!Seeker) return;
    if (target) DrawTargetLockon(*target, true);
    const Vec3 me = transform().position();
    const Vec3 fwd = transform().forward();
    for (const std::string& tag : TargetTag)
        for (sky::SceneObject* o : taggedObjects(engine(), tag)) {
            if (o->destroyed()) continue;
            Vec3 p = o->transform().position();
            if (directionCosine(fwd, me, p) >= AimDirection && sky::math::distance(p, me) < DistanceLock)
                DrawTargetLockon(*o, false);
        }
}

// Some running state is registered beside the settings, such as nextFireTime, timetolockcount and
// currentOuter. The reload start, the fading spin and the smoothed crosshair position are not.
SKY_CLASS_NAMED(WeaponLauncher, "WeaponLauncher", r) {
    using L = WeaponLauncher;
    r.base<Weapon>();
    r.field("OnActive", &L::OnActive);
    r.field("OnScreenAiming", &L::OnScreenAiming);
    r.field("TorqueSpeedAxis", &L::TorqueSpeedAxis);
    r.field("TorqueObject", &L::TorqueObject);
    r.field("MissileOuter", &L::MissileOuter);
    r.field("Missile", &L::Missile);
    r.field("FireRate", &L::FireRate);
    r.field("Spread", &L::Spread);
    r.field("ForceShoot", &L::ForceShoot);
    r.field("NumBullet", &L::NumBullet);
    r.field("Ammo", &L::Ammo);
    r.field("AmmoMax", &L::AmmoMax);
    r.field("InfinityAmmo", &L::InfinityAmmo);
    r.field("ReloadTime", &L::ReloadTime);
    r.field("ShowHUD", &L::ShowHUD);
    r.field("MaxAimRange", &L::MaxAimRange);
    r.field("ShowCrosshair", &L::ShowCrosshair);
    r.field("CrosshairTexture", &L::CrosshairTexture);
    r.field("CrosshairTopBand", &L::CrosshairTopBand);
    r.field("TargetLockOnTexture", &L::TargetLockOnTexture);
    r.field("TargetLockedTexture", &L::TargetLockedTexture);
    r.field("DistanceLock", &L::DistanceLock);
    r.field("TimeToLock", &L::TimeToLock);
    r.field("AimDirection", &L::AimDirection);
    r.field("Seeker", &L::Seeker);
    r.field("SeekerDistance", &L::SeekerDistance);
    r.field("Shell", &L::Shell);
    r.field("ShellLifeTime", &L::ShellLifeTime);
    r.field("ShellOuter", &L::ShellOuter);
    r.field("ShellOutForce", &L::ShellOutForce);
    r.field("Muzzle", &L::Muzzle);
    r.field("MuzzleLifeTime", &L::MuzzleLifeTime);
    r.field("SoundGun", &L::SoundGun);
    r.field("SoundReloading", &L::SoundReloading);
    r.field("SoundReloaded", &L::SoundReloaded);
    r.field("AimLayerMask", &L::AimLayerMask);
    r.field("Reloading", &L::Reloading);
    r.field("ReloadingProcess", &L::ReloadingProcess);
    r.field("AimPoint", &L::AimPoint);
    r.field("AimObject", &L::AimObject);
    r.field("target", &L::target);
    r.field("nextFireTime", &L::nextFireTime);
    r.field("timetolockcount", &L::timetolockcount);
    r.field("currentOuter", &L::currentOuter);
    r.op("Shoot", &L::Shoot);
    r.op("Unlock", &L::Unlock);
}

} // namespace Aerokit::Weapons
