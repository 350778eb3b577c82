/*
 * Turns a parsed property list into a ParticleConfig, taking each setting by key and falling back
 * to a default when the key is absent or holds the wrong kind of value. Only the particle count
 * and the emission rate are range-checked here. The emission rate is settled last because its
 * default is computed from the particle count and the lifespan.
 */
#include "engine/anim/ParticleConfig.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

namespace {

// The channel names are appended to the prefix, so "startColor" reads "startColorRed" and so on.
// Each channel falls back on its own, and a list may give only some of them.
ParticleColor readColor(const PlistValue& d, const std::string& prefix, ParticleColor fallback) {
    auto channel = [&](const char* name, float def) {
        return static_cast<float>(d.numberFor(prefix + name, def));
    };
    return {channel("Red", fallback.r), channel("Green", fallback.g), channel("Blue", fallback.b),
            channel("Alpha", fallback.a)};
}

}  // namespace

ParticleConfig ParticleConfig::fromPropertyList(const PlistValue& d, const std::string& fileName) {
    ParticleConfig c;
    auto num = [&](const char* key, float def) {
        return static_cast<float>(d.numberFor(key, def));
    };

    // Kept as a double until it is in range, since converting an oversized double to int is
    // undefined. 50000 becomes 20000, -5 becomes 0, and 12.7 is cut to 12 by the later cast.
    double max = d.numberFor("maxParticles", c.maxParticles);
    if (max < 0 || max > kParticleLimit) {
        double used = std::clamp(max, 0.0, static_cast<double>(kParticleLimit));
        log("ParticleSystem: %s: maxParticles %g is out of range, using %g", fileName.c_str(), max,
            used);
        max = used;
    }
    c.maxParticles = static_cast<int>(max);
    c.duration = num("duration", c.duration);
    c.life = num("particleLifespan", c.life);
    c.lifeVariance = num("particleLifespanVariance", 0);
    c.speed = num("speed", 0);
    c.speedVariance = num("speedVariance", 0);
    c.angle = num("angle", 0);
    c.angleVariance = num("angleVariance", 0);
    c.gravityX = num("gravityx", 0);
    c.gravityY = num("gravityy", 0);
    c.radialAccel = num("radialAcceleration", 0);
    c.radialAccelVariance = num("radialAccelVariance", 0);
    c.tangentialAccel = num("tangentialAcceleration", 0);
    c.tangentialAccelVariance = num("tangentialAccelVariance", 0);
    c.startSize = num("startParticleSize", c.startSize);
    c.startSizeVariance = num("startParticleSizeVariance", 0);
    c.endSize = num("finishParticleSize", c.endSize);
    c.endSizeVariance = num("finishParticleSizeVariance", 0);
    c.startSpin = num("rotationStart", 0);
    c.startSpinVariance = num("rotationStartVariance", 0);
    c.endSpin = num("rotationEnd", 0);
    c.endSpinVariance = num("rotationEndVariance", 0);
    c.startColor = readColor(d, "startColor", c.startColor);
    c.startColorVariance = readColor(d, "startColorVariance", c.startColorVariance);
    c.endColor = readColor(d, "finishColor", c.endColor);
    c.endColorVariance = readColor(d, "finishColorVariance", c.endColorVariance);
    c.sourceVarianceX = num("sourcePositionVariancex", 0);
    c.sourceVarianceY = num("sourcePositionVariancey", 0);
    c.textureFile = d.stringFor("textureFileName", "");
    c.blendAdditive = d.numberFor("blendAdditive", 0) != 0;

    // Looked up directly rather than through numberFor, because the fallback is computed. With 100
    // particles and a life of 0.5 the rate becomes 200 per second; a life of zero or less uses the
    // particle count itself as the rate, which avoids the division.
    if (const PlistValue* rate = d.find("emissionRate"); rate && rate->isNumber()) {
        c.emissionRate = static_cast<float>(rate->number);
    } else {
        // Without a rate, keep the pool full: one lifetime's worth of particles per lifetime.
        c.emissionRate = c.life > 0 ? c.maxParticles / c.life : static_cast<float>(c.maxParticles);
    }
    if (c.emissionRate < 0) {
        log("ParticleSystem: %s: negative emissionRate %g, using 0", fileName.c_str(),
            c.emissionRate);
        c.emissionRate = 0;
    }
    return c;
}

}  // namespace eng
