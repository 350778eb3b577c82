#pragma once
// A point emitter on screen ("lizi_1.plist"): the ParticleEmitter simulation, stepped every
// frame and drawn as one textured quad a particle, centred on the particle and turned by its
// spin. Each system has its own seeded random generator (systems are seeded in the order they
// are made), so effects never touch the game's random draws and a seeded run repeats exactly.

#include <memory>
#include <string>

#include "engine/anim/ParticleEmitter.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

class ParticleSystem : public Node {
public:
    // FREE: particles stay where they were emitted in the world when the emitter moves (trails).
    // RELATIVE: they move with the emitter's parent. GROUPED: they move with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };

    // Null, with a log line naming the file, when it cannot be read or parsed.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config, unsigned seed);
    bool init(const std::string& plistFile);
    bool init(const ParticleConfig& config, unsigned seed);

    void setPositionType(PositionType type) { positionType_ = type; }
    PositionType getPositionType() const { return positionType_; }

    // Stops emitting; the living particles run out their lives.
    void stopSystem() { emitter_->stop(); }
    // Starts over: no particles, emitting from the beginning of its duration.
    void resetSystem() { emitter_->reset(); }
    bool isActive() const { return emitter_->isActive(); }
    // Removed from its parent once it has stopped and its last particle is gone.
    void setAutoRemoveOnFinish(bool autoRemove) { autoRemove_ = autoRemove; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }

    int getParticleCount() const { return static_cast<int>(emitter_->particles().size()); }
    const ParticleEmitter& getEmitter() const { return *emitter_; }
    const ParticleConfig& getConfig() const { return emitter_->config(); }
    Texture* getTexture() const { return texture_.get(); }
    // Where a particle is drawn, in this node's space.
    Vec2 particlePositionInNode(const Particle& particle) const;

    void update(float dt) override;
    // Nothing emitting, no particle alive, nothing left to remove.
    bool isUpdateResting() const override;
    void draw(DrawList& list, const AffineTransform& world, uint8_t opacity) override;

private:
    Vec2 sourceInSimulationSpace() const;

    std::unique_ptr<ParticleEmitter> emitter_;
    RefPtr<Texture> texture_;
    PositionType positionType_ = PositionType::FREE;
    bool autoRemove_ = false;
};

// The name the game's other engine knew it by.
using ParticleSystemQuad = ParticleSystem;

}  // namespace eng
