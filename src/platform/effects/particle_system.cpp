// SPDX-License-Identifier: MIT
#include "platform/effects/particle_system.h"

#include "platform/core/engine_options.h"
#include "platform/draw/draw_lists.h"
#include "platform/scene/world.h"

namespace sky {

// Simulates a pool of short-lived particles on the CPU and keeps the component registered for
// drawing while it is enabled. awake prepares the pool and the generator, so it has to run before
// the first spawn. update then hands the frame time to simulate, which ages and moves the living
// particles first and emits new ones afterwards. Bursts and steady emission both go through emit
// to spawnOne, where the cap is enforced.
void ParticleSystem::awake() {
    maxParticles = std::max(0, maxParticles);
    particles_.reserve(static_cast<size_t>(maxParticles));
    // Its own generator: visual noise must not shift the game's seeded random sequence.
    rng_ = 0x9e3779b9u ^ (sceneObject().id() * 2654435761u);
    if (playOnAwake) play();
}

// Xorshift step; the top 24 bits divided by 2^24 fit a float exactly, so the result is at least 0
// and stays below 1.
float ParticleSystem::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / 16777216.f;
}

// Restarts the cycle and fires the burst at once. Particles still alive stay and count towards the
// cap.
void ParticleSystem::play() {
    playing_ = true;
    cycleTime_ = 0;
    emitCarry_ = 0;
    emit(burstCount);
}

// Ends emission only: simulate goes on ageing the living particles until they expire.
void ParticleSystem::stop() {
    playing_ = false;
}

void ParticleSystem::clear() {
    particles_.clear();
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i)
        spawnOne();
}

void ParticleSystem::spawnOne() {
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    Vec3 dir, offset(0);
    if (shape == ParticleShape::Sphere) {
        // Uniform direction on the sphere.
        float z = random01() * 2 - 1, a = random01() * 6.2831853f, r = std::sqrt(std::max(0.f, 1 - z * z));
        dir = Vec3(r * std::cos(a), z, r * std::sin(a));
        offset = dir * radius * random01();
    } else {
        // Uniform within the cone's solid angle around local up.
        float cosMax = std::cos(coneAngle * math::kDeg2Rad);
        // A cosine drawn evenly between 1 and cosMax spreads directions evenly over the cap; with
        // coneAngle 60, c runs from 1 down to 0.5.
        float c = 1 - random01() * (1 - cosMax), s = std::sqrt(std::max(0.f, 1 - c * c));
        float a = random01() * 6.2831853f;
        dir = Vec3(s * std::cos(a), c, s * std::sin(a));
        // The square root keeps the disc evenly filled: a draw of 0.25 lands at half the radius,
        // which encloses a quarter of the area.
        float rr = radius * std::sqrt(random01());
        offset = Vec3(rr * std::cos(a), 0, rr * std::sin(a));
    }
    const Transform& t = transform();
    // The transform is read only at birth, so moving the object later does not carry these
    // positions along.
    p.position = t.transformPoint(offset);
    p.velocity = t.rotation() * dir * startSpeed;
    p.color = startColor;
    p.size = startSize;
    // The floor keeps the division by lifetime in simulate away from zero.
    p.lifetime = std::max(0.01f, startLifetime);
    particles_.push_back(p);
}

void ParticleSystem::update() {
    // Headless nothing draws them: they come, age and go as in a window, unmoved.
    simulate(world().time().deltaTime, !world().service<EngineOptions>().headless);
}

void ParticleSystem::simulate(float dt, bool move) {
    if (dt <= 0) return;
    const Vec3 gravity = Vec3(0, -9.81f, 0) * gravityModifier;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Order does not matter for soft billboards: swap-remove keeps it allocation-free.
            p = particles_.back();
            particles_.pop_back();
            // The index stays put because the slot now holds the former last particle, which has
            // not been aged yet.
            continue;
        }
        if (!move) {
            ++i;
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float k = p.age / p.lifetime;
        p.color = Color(math::lerp(startColor.r, endColor.r, k), math::lerp(startColor.g, endColor.g, k),
                        math::lerp(startColor.b, endColor.b, k), math::lerp(startColor.a, endColor.a, k));
        // endSize is a factor on startSize: 2 with endSize 0.5 gives 1.5 at half life.
        p.size = startSize * math::lerp(1.f, endSize, k);
        ++i;
    }
    if (!playing_) return;
    cycleTime_ += dt;
    // Fractions carry over between frames: 50 per second at 0.016 s adds 0.8, so the first frame
    // emits none and the second, at 1.6, emits one and keeps 0.6.
    emitCarry_ += emissionRate * dt;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= static_cast<float>(n);
    emit(n);
    if (cycleTime_ >= duration) {
        if (looping) {
            // Subtracting keeps the overshoot, so loops do not drift: 2.03 with duration 2
            // continues from 0.03.
            cycleTime_ -= duration;
            emit(burstCount);
        } else {
            playing_ = false;
        }
    }
}

void ParticleSystem::onEnable() {
    world().service<DrawLists>().track(Drawable::Particles, this, true);
}
void ParticleSystem::onDisable() {
    world().service<DrawLists>().track(Drawable::Particles, this, false);
}

SKY_CLASS(ParticleSystem, r) {
    declareEnum<ParticleShape>({"Cone", "Sphere"});
    r.field("looping", &ParticleSystem::looping);
    r.field("duration", &ParticleSystem::duration);
    r.field("playOnAwake", &ParticleSystem::playOnAwake);
    r.field("emissionRate", &ParticleSystem::emissionRate);
    r.field("burstCount", &ParticleSystem::burstCount);
    r.field("startColor", &ParticleSystem::startColor);
    r.field("endColor", &ParticleSystem::endColor);
    r.field("startSize", &ParticleSystem::startSize);
    r.field("endSize", &ParticleSystem::endSize);
    r.field("startSpeed", &ParticleSystem::startSpeed);
    r.field("startLifetime", &ParticleSystem::startLifetime);
    r.field("gravityModifier", &ParticleSystem::gravityModifier);
    r.field("shape", &ParticleSystem::shape);
    r.field("coneAngle", &ParticleSystem::coneAngle);
    r.field("radius", &ParticleSystem::radius);
    // A value written after awake skips the clamp there, but spawnOne compares against it
    // directly, so a negative one stops new spawns.
    r.field("maxParticles", &ParticleSystem::maxParticles);
    r.field("additive", &ParticleSystem::additive);
    r.op("Play", &ParticleSystem::play);
    r.op("Stop", &ParticleSystem::stop);
    r.op("Clear", &ParticleSystem::clear);
    r.op("Emit", &ParticleSystem::emit);
}

} // namespace sky
