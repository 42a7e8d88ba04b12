// SPDX-License-Identifier: MIT
#pragma once
#include <string>
#include <vector>

#include "aircraft/weapons/weapon.h"

namespace sky {
class AudioSource;
class Camera;
} // namespace sky

namespace Aerokit::Weapons {

// One weapon: fire rate, magazine and reload, spread, launch points, muzzle flash,
// shells, sounds, the aiming ray, lock-on and the crosshair and markers.
class WeaponLauncher : public Weapon {
  public:
    bool OnActive = false;
    bool OnScreenAiming = false;
    sky::Vec3 TorqueSpeedAxis{0};
    sky::Ref<sky::SceneObject> TorqueObject;
    std::vector<sky::Ref<sky::SceneObject>> MissileOuter;
    std::string Missile; // projectile template
    float FireRate = 0.1f;
    float Spread = 1.0f;
    float ForceShoot = 8000;
    int NumBullet = 1;
    int Ammo = 10;
    int AmmoMax = 10;
    bool InfinityAmmo = false;
    float ReloadTime = 1.0f;
    bool ShowHUD = true;
    int MaxAimRange = 10000;
    bool ShowCrosshair = false;
    std::string CrosshairTexture, TargetLockOnTexture, TargetLockedTexture;
    // The HUD's band along the top edge (reference pixels, scaled with the HUD) that the
    // crosshair keeps out of, so it never covers the countdown; 0 lets it go anywhere.
    float CrosshairTopBand = 0;
    float DistanceLock = 200;
    float TimeToLock = 2.0f;
    float AimDirection = 0.8f;
    bool Seeker = false;
    float SeekerDistance = 200;
    std::string Shell;
    float ShellLifeTime = 4.0f;
    std::vector<sky::Ref<sky::SceneObject>> ShellOuter;
    int ShellOutForce = 300;
    std::string Muzzle;
    float MuzzleLifeTime = 2.0f;
    std::vector<std::string> SoundGun;
    std::string SoundReloading, SoundReloaded;
    // The layers the aiming ray sees (the projectiles' own layer is best left out).
    int AimLayerMask = -1;

    // Runtime state.
    float timetolockcount = 0;
    float nextFireTime = 0;
    sky::Ref<sky::SceneObject> target;
    sky::Vec3 torqueTemp{0};
    float reloadTimeTemp = 0;
    sky::Ref<sky::AudioSource> audioSource;
    bool Reloading = false;
    float ReloadingProcess = 0;
    sky::Vec3 AimPoint{0};
    sky::Ref<sky::SceneObject> AimObject;
    sky::Ref<sky::Camera> CurrentCamera;
    sky::Vec2 crosshairPos{0};
    int currentOuter = 0;

    void Initialize() override;
    void Processing() override;
    void PhysicsProcessing() override;
    void onGui() override;

    void Shoot();
    void Unlock();
    // The aim along the launcher (or the mouse's ray) up to `range` metres.
    void RayAiming(float range);
    void DrawCrosshair();
    void DrawTargetLockon(sky::SceneObject& aimtarget, bool locked);

    // The launcher's own lock is its `target`; Weapon's Target reads it too.
    sky::Ref<sky::SceneObject> Target() const override { return target; }
    void Target(sky::Ref<sky::SceneObject> value) override { target = value; }

    // The projectile template, once loaded (empty when the scene named none or a bad one).
    sky::SceneObject* missileTemplate();

  private:
    float now() const;
    void lockOn();
    // A target the lock could take is near enough.
    bool targetInLockRange();
    sky::SceneObject* loadTemplate(const std::string& name, sky::Ref<sky::SceneObject>& slot, bool& tried);
    sky::Ref<sky::SceneObject> missile_, shell_, muzzle_;
    bool missileTried_ = false, shellTried_ = false, muzzleTried_ = false;
    bool reportedNoMissile_ = false;
};

} // namespace Aerokit::Weapons
