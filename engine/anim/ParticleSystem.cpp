/*
 * Loads a particle list into a ParticleEmitter and draws what it simulates. Both create paths meet
 * in the init that takes a config, which builds the emitter the other methods rely on. Each update
 * passes the emitter's position in the simulation space chosen by positionType_, and draw takes
 * the particles back from that space into the node's own. The two conversions must stay inverse to
 * each other, or particles would appear away from their source.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>

#include "engine/anim/PropertyList.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"

namespace eng {

namespace {

// Systems are seeded in the order they are made: a seeded run makes the same effects again.
unsigned nextSeed() {
    // Incremented before use, so the first seed is not zero. The unsigned product wraps
    // harmlessly, and because the multiplier is odd, different counter values give different
    // seeds.
    static unsigned counter = 0;
    return 0x9E3779B9u * ++counter;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return createObject<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, unsigned seed) {
    return createObject<ParticleSystem>(config, seed);
}

// Every failure returns before nextSeed is called, so a file that cannot be loaded does not shift
// the seeds of the systems made after it.
bool ParticleSystem::init(const std::string& plistFile) {
    auto text = FileUtils::instance().readFile(plistFile);
    if (!text) {
        log("ParticleSystem: cannot load %s: file not found or unreadable", plistFile.c_str());
        return false;
    }
    std::string error;
    auto doc = parsePropertyList(*text, &error);
    if (!doc) {
        log("ParticleSystem: cannot load %s: %s", plistFile.c_str(), error.c_str());
        return false;
    }
    if (doc->kind != PlistValue::Kind::Dict) {
        log("ParticleSystem: cannot load %s: the top value is not a <dict>", plistFile.c_str());
        return false;
    }
    return init(ParticleConfig::fromPropertyList(*doc, plistFile), nextSeed());
}

// A missing image is not a failure: init still succeeds and texture_ stays null, which draw allows
// for.
bool ParticleSystem::init(const ParticleConfig& config, unsigned seed) {
    if (!Node::init()) return false;
    emitter_ = std::make_unique<ParticleEmitter>(config, seed);
    if (!config.textureFile.empty()) {
        texture_ = TextureCache::instance().addImage(config.textureFile);
        if (!texture_)
            log("ParticleSystem: cannot load image '%s'; particles are drawn as squares",
                config.textureFile.c_str());
    }
    scheduleUpdate();
    return true;
}

// The node's origin expressed in the space where particles live: world, parent or the node itself.
// For GROUPED that is the zero vector, so moving the node carries its particles along.
Vec2 ParticleSystem::sourceInSimulationSpace() const {
    switch (positionType_) {
        case PositionType::FREE:
            return getNodeToWorldTransform().apply(Vec2());
        case PositionType::RELATIVE:
            return getNodeToParentTransform().apply(Vec2());
        case PositionType::GROUPED:
            break;
    }
    return Vec2();
}

Vec2 ParticleSystem::particlePositionInNode(const Particle& particle) const {
    switch (positionType_) {
        case PositionType::FREE:
            return getWorldToNodeTransform().apply(particle.position);
        case PositionType::RELATIVE:
            return getParentToNodeTransform().apply(particle.position);
        case PositionType::GROUPED:
            break;
    }
    return particle.position;
}

void ParticleSystem::update(float dt) {
    // The simulation steps first, so a system whose last particle dies in this step is removed in
    // the same frame.
    emitter_->update(dt, sourceInSimulationSpace());
    if (autoRemove_ && emitter_->isFinished() && getParent()) {
        // The parent's reference goes to the release pool: safe in the middle of a frame.
        removeFromParent();
    }
}

// A finished system that still waits for its automatic removal does not count as resting, because
// the removal happens in update.
bool ParticleSystem::isUpdateResting() const {
    return emitter_->isFinished() && !(autoRemove_ && getParent());
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& world, uint8_t opacity) {
    const auto& particles = emitter_->particles();
    if (particles.empty() || opacity == 0) return;
    // Chosen once for all particles; the cases must match particlePositionInNode, which does the
    // same conversion for a single particle.
    AffineTransform toNode = positionType_ == PositionType::FREE ? getWorldToNodeTransform()
                             : positionType_ == PositionType::RELATIVE
                                 ? getParentToNodeTransform()
                                 : AffineTransform::identity();
    const Color3B& tint = getDisplayedColor();
    Rect textureRect;
    if (texture_)
        textureRect = Rect(0, 0, static_cast<float>(texture_->getWidth()),
                           static_cast<float>(texture_->getHeight()));
    for (const Particle& p : particles) {
        float size = p.size;
        // A size that has shrunk to zero or below would give an empty or inverted quad.
        if (size <= 0) continue;
        auto channel = [](float v, uint8_t t) {
            // Adding 0.5 rounds to the nearest step: 0.5 * 255 + 0.5 gives 128. The clamp matters
            // because a channel outside 0..1 would otherwise not fit the byte.
            return static_cast<uint8_t>(std::clamp(v * t + 0.5f, 0.0f, 255.0f));
        };
        DrawQuad quad;
        quad.texture = texture_.get();
        if (emitter_->config().blendAdditive) quad.blend = BlendMode::Additive;
        quad.color = Color4B(channel(p.color.r, tint.r), channel(p.color.g, tint.g),
                             channel(p.color.b, tint.b), channel(p.color.a, opacity));
        if (quad.color.a == 0) continue;
        Vec2 at = toNode.apply(p.position);
        // Applied in the order written: the quad's centre is moved to the origin, turned there,
        // then carried to the particle. A size of 16 is shifted by -8 on both axes; rotating
        // before that shift would swing the quad around its corner.
        quad.transform = AffineTransform::translation(-size / 2, -size / 2)
                             .concat(AffineTransform::rotation(p.spin))
                             .concat(AffineTransform::translation(at.x, at.y))
                             .concat(world);
        quad.size = Size(size, size);
        quad.textureRect = textureRect;
        list.add(quad);
    }
}

}  // namespace eng
