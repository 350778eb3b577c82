#pragma once
// The settings of a point emitter, as read from a particle property list ("lizi_1.plist").
// Units: design units, seconds, degrees; colours 0..1. Keys and defaults are listed in
// docs/content-formats.md.

#include <string>

#include "engine/anim/PropertyList.h"

namespace eng {

struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
};

struct ParticleConfig {
    int maxParticles = 100;
    float duration = -1;  // seconds of emitting; negative: endless
    float emissionRate = 0;
    float life = 1, lifeVariance = 0;
    float speed = 0, speedVariance = 0;
    float angle = 0, angleVariance = 0;  // counter-clockwise from +x
    float gravityX = 0, gravityY = 0;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    float startSize = 16, startSizeVariance = 0;
    float endSize = -1, endSizeVariance = 0;  // endSize -1: keep the start size
    float startSpin = 0, startSpinVariance = 0;
    float endSpin = 0, endSpinVariance = 0;
    ParticleColor startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
    ParticleColor endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
    float sourceVarianceX = 0, sourceVarianceY = 0;
    std::string textureFile;
    bool blendAdditive = false;

    // Values out of range are brought into range (and logged under `fileName`).
    static ParticleConfig fromPropertyList(const PlistValue& dict, const std::string& fileName);

    // Most particles a file may ask for; beyond this it is a broken file, not an effect.
    static constexpr int kParticleLimit = 20000;
};

}  // namespace eng
