#pragma once
// The simulation behind a particle system, free of nodes and drawing: emits, ages and moves
// particles in one coordinate space in which the caller says where the emitter is each step.
// Its random numbers come from its own seeded generator, so effects never disturb the game's
// random sequence and a seeded run repeats exactly.

#include <random>
#include <vector>

#include "engine/anim/ParticleConfig.h"
#include "engine/base/Geometry.h"

namespace eng {

struct Particle {
    Vec2 position;  // in the simulation space
    Vec2 velocity;
    float radialAccel = 0;
    float tangentialAccel = 0;
    ParticleColor color;
    ParticleColor colorDelta;  // per second
    float size = 0;
    float sizeDelta = 0;
    float spin = 0;
    float spinDelta = 0;
    float timeToLive = 0;
};

class ParticleEmitter {
public:
    ParticleEmitter(const ParticleConfig& config, unsigned seed);

    // Ages and moves the living particles by dt, then emits at `source` while active.
    void update(float dt, const Vec2& source);

    // Stops emitting; the living particles run out their lives.
    void stop();
    // Starts again from the beginning with no particles.
    void reset();

    bool isActive() const { return active_; }
    // Not emitting and no particle left.
    bool isFinished() const { return !active_ && particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    const ParticleConfig& config() const { return config_; }
    float elapsed() const { return static_cast<float>(elapsed_); }

private:
    float spread();  // evenly in [-1, 1]
    void emitOne(const Vec2& source);

    ParticleConfig config_;
    std::minstd_rand rng_;
    std::vector<Particle> particles_;
    double emitCounter_ = 0;
    double elapsed_ = 0;  // double: sixty frames of 1/60 s must add up to one second
    bool active_ = true;
};

}  // namespace eng
