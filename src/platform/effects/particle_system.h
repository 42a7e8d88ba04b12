// SPDX-License-Identifier: MIT
#pragma once
// Particles: continuous emission and bursts, simulated in world space in the frame step
// (also without a window, so game logic can read isPlaying and particleCount), drawn as
// soft camera-facing billboards.
#include <cstdint>
#include <vector>

#include "platform/scene/behaviour.h"

namespace sky {

enum class ParticleShape { Cone, Sphere };

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    Color color{1, 1, 1, 1};
    float size = 1;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem : public Behaviour {
  public:
    void onEnable() override;
    void onDisable() override;
    bool looping = true;
    float duration = 5; // seconds of one emission cycle
    bool playOnAwake = true;
    float emissionRate = 10; // particles per second while playing
    int burstCount = 0;      // particles emitted at the start of each cycle
    Color startColor{1, 1, 1, 1};
    Color endColor{1, 1, 1, 0}; // colour at the end of life (fades by default)
    float startSize = 1;
    float endSize = 1; // size factor at the end of life
    float startSpeed = 5;
    float startLifetime = 2;
    float gravityModifier = 0;
    ParticleShape shape = ParticleShape::Cone;
    float coneAngle = 25; // degrees around the object's up axis
    float radius = 0.5f;
    int maxParticles = 500;
    bool additive = false;

    void awake() override;
    void update() override;
    bool reusable() const override { return true; }
    void onReuse() override {
        particles_.clear();
        playing_ = false;
        cycleTime_ = 0;
        emitCarry_ = 0;
    }

    void play(); // starts (or restarts) a cycle: its burst, then the emission rate
    void stop(); // no more emission; living particles finish their lives
    void clear();
    void emit(int count);
    bool isPlaying() const { return playing_; }
    // Playing or still holding living particles.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Simulates `dt` seconds (the frame step passes the scaled frame time); without `move`
    // the particles only come, age and go (headless, where nothing draws them).
    void simulate(float dt, bool move = true);

  private:
    void spawnOne();
    float random01();
    std::vector<Particle> particles_;
    uint32_t rng_ = 0x9e3779b9u;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitCarry_ = 0;
};

} // namespace sky
