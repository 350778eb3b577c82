/*
 * Simulates the particles of one emitter. Each update() ages and moves the living ones, removes
 * the dead, and then emits new ones into the freed places until the duration runs out. emitOne()
 * draws a particle's starting values and works out the per-second changes that update() later
 * applies. All draws come from one generator, so their number and order decide what a seeded run
 * looks like.
 */
#include "engine/anim/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

ParticleColor varied(const ParticleColor& base, const ParticleColor& variance, float r, float g,
                     float b, float a) {
    return {clamp01(base.r + variance.r * r), clamp01(base.g + variance.g * g),
            clamp01(base.b + variance.b * b), clamp01(base.a + variance.a * a)};
}

}  // namespace

// Seeds 0 and 1 give the same sequence. The pool is reserved in full here, and update() emits only
// below that limit, so adding particles does not reallocate.
ParticleEmitter::ParticleEmitter(const ParticleConfig& config, unsigned seed)
    : config_(config), rng_(seed == 0 ? 1u : seed) {
    particles_.reserve(static_cast<size_t>(std::max(0, config_.maxParticles)));
}

float ParticleEmitter::spread() {
    auto v = static_cast<double>(rng_() - std::minstd_rand::min()) /
             static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
    return static_cast<float>(v * 2.0 - 1.0);
}

void ParticleEmitter::emitOne(const Vec2& source) {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = c.life + c.lifeVariance * spread();
    if (p.timeToLive <= 0) return;  // a particle without a life is never seen
    p.position = source + Vec2(c.sourceVarianceX * spread(), c.sourceVarianceY * spread());

    float angle = (c.angle + c.angleVariance * spread()) * kDegToRad;
    float speed = c.speed + c.speedVariance * spread();
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = c.radialAccel + c.radialAccelVariance * spread();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * spread();

    // Drawn into variables first because C++ does not fix the order in which function arguments
    // are evaluated; calling spread() inside the call could swap the channels' numbers between
    // compilers.
    float r1 = spread(), g1 = spread(), b1 = spread(), a1 = spread();
    p.color = varied(c.startColor, c.startColorVariance, r1, g1, b1, a1);
    float r2 = spread(), g2 = spread(), b2 = spread(), a2 = spread();
    ParticleColor end = varied(c.endColor, c.endColorVariance, r2, g2, b2, a2);
    // Changes are spread evenly over the life: alpha going from 1 to 0 in 2 s changes by -0.5 a
    // second.
    float inv = 1.0f / p.timeToLive;
    p.colorDelta = {(end.r - p.color.r) * inv, (end.g - p.color.g) * inv, (end.b - p.color.b) * inv,
                    (end.a - p.color.a) * inv};

    p.size = std::max(0.0f, c.startSize + c.startSizeVariance * spread());
    // With an end size of -1 the size change is 0, the end size variance is ignored and no random
    // number is drawn for it.
    float endSize =
        c.endSize == -1 ? p.size : std::max(0.0f, c.endSize + c.endSizeVariance * spread());
    p.sizeDelta = (endSize - p.size) * inv;

    p.spin = c.startSpin + c.startSpinVariance * spread();
    float endSpin = c.endSpin + c.endSpinVariance * spread();
    p.spinDelta = (endSpin - p.spin) * inv;
    particles_.push_back(p);
}

void ParticleEmitter::update(float dt, const Vec2& source) {
    if (dt < 0) dt = 0;
    for (Particle& p : particles_) {
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        Vec2 offset = p.position - source;
        float length = offset.length();
        // A particle exactly on the source has no direction; the zero vector avoids dividing by
        // zero and leaves gravity alone to act on it.
        Vec2 radial = length > 0 ? offset / length : Vec2();
        Vec2 tangential(-radial.y, radial.x);
        Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel +
                     Vec2(config_.gravityX, config_.gravityY);
        p.velocity += accel * dt;
        p.position += p.velocity * dt;
        p.color.r = clamp01(p.color.r + p.colorDelta.r * dt);
        p.color.g = clamp01(p.color.g + p.colorDelta.g * dt);
        p.color.b = clamp01(p.color.b + p.colorDelta.b * dt);
        p.color.a = clamp01(p.color.a + p.colorDelta.a * dt);
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
        p.spin += p.spinDelta * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.timeToLive <= 0; });

    if (!active_) return;
    if (config_.emissionRate > 0) {
        // Fractions carry over between steps: at 90 a second and 1/60 s, the first step counts 1.5
        // and emits one, the next reaches 2.0 and emits two.
        emitCounter_ += static_cast<double>(dt) * config_.emissionRate;
        // A long frame can only fill the pool; it must not spin through millions of misses.
        emitCounter_ = std::min(emitCounter_, static_cast<double>(config_.maxParticles) + 1.0);
        while (emitCounter_ >= 1.0) {
            emitCounter_ -= 1.0;
            // The count is spent even when the pool is full, so missed particles are not made up
            // for later.
            if (static_cast<int>(particles_.size()) < config_.maxParticles) emitOne(source);
        }
    }
    elapsed_ += dt;
    // Checked after emitting, so a duration of 0 still emits during its first step.
    if (config_.duration >= 0 && elapsed_ >= config_.duration) stop();
}

void ParticleEmitter::stop() {
    active_ = false;
    emitCounter_ = 0;
}

// The generator is not seeded again, so a restarted effect continues the random sequence instead
// of repeating its first run.
void ParticleEmitter::reset() {
    particles_.clear();
    emitCounter_ = 0;
    elapsed_ = 0;
    active_ = true;
}

}  // namespace eng
