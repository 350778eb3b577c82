/*
 * Plays bone animations and draws the images attached to the bones. ArmatureAnimation works out a
 * pose per bone and writes it into the armature's poses_; Armature turns these into transforms,
 * opacities and quads. One update sends a pending start event, then blends from the old poses,
 * then advances the movement and reports its end or loop. poses_ runs parallel to the data's
 * bones, and parents must stand before their children there. Event callbacks may start another
 * movement, so the code around them takes care not to overwrite the new state.
 */
#include "engine/anim/Armature.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextureCache.h"

namespace eng {

// --- ArmatureAnimation ---------------------------------------------------------------------

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    // The result is a reference, so the empty name must outlive the call.
    static const std::string none;
    return movement_ ? movement_->name : none;
}

void ArmatureAnimation::play(const std::string& movement, int durationTo, int loop) {
    const ArmatureData* data = armature_.data_.get();
    int index = data ? data->movementIndex(movement) : -1;
    if (index < 0) {
        log("Armature '%s': no movement '%s'", armature_.armatureName_.c_str(), movement.c_str());
        return;
    }
    playWithIndex(index, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
    const ArmatureData* data = armature_.data_.get();
    if (!data || index < 0 || index >= static_cast<int>(data->movements.size())) {
        log("Armature '%s': no movement number %d", armature_.armatureName_.c_str(), index);
        return;
    }
    // Points into the armature's own data, so it is good only while data_ holds that object.
    movement_ = &data->movements[static_cast<size_t>(index)];
    // Lets emit notice that a callback has started a movement, even the same one again.
    ++playSerial_;
    // A negative loop or durationTo takes the movement's own value. A loop of 0 plays once, and a
    // positive one repeats.
    loop_ = loop < 0 ? movement_->loop : loop > 0;
    blendFrames_ = static_cast<float>(durationTo < 0 ? movement_->durationTo : durationTo);
    blendDone_ = 0;
    frame_ = 0;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    // The start event waits for the next update, so a callback set just after this call still
    // receives it.
    startPending_ = true;
    if (blendFrames_ > 0) {
        // The poses as they stand, even halfway through another movement, so the change has no
        // jump.
        blendFrom_ = armature_.poses_;
    } else {
        // No blend: the first frame shows at once, even before the next frame step.
        applyFrame(0);
    }
}

// The poses stay as they are and no event is sent.
void ArmatureAnimation::stop() {
    playing_ = false;
    startPending_ = false;
}

void ArmatureAnimation::applyFrame(float frame) {
    const ArmatureData& data = *armature_.data_;
    for (size_t i = 0; i < data.bones.size(); ++i) {
        const TrackData* track = movement_->trackFor(static_cast<int>(i));
        // A bone without a track returns to its setup pose; otherwise it would keep what the
        // previous movement left there.
        armature_.poses_[i] = track ? track->poseAt(frame) : data.bones[i].setup;
    }
}

// True when no other movement was started during the callback. On false, the caller must leave the
// playing state alone, since it belongs to the new movement.
bool ArmatureAnimation::emit(MovementEventType type) {
    if (!callback_) return true;
    unsigned serial = playSerial_;
    std::string name = movement_->name;
    // The callback may remove the armature, or play another movement.
    RefPtr<Armature> keep(&armature_);
    // Called through a copy, so a callback that sets another one does not destroy the function
    // that is running.
    MovementEventCallback callback = callback_;
    callback(&armature_, type, name);
    return serial == playSerial_;
}

void ArmatureAnimation::update(float dt) {
    if (!playing_ || paused_ || !movement_ || !armature_.data_) return;
    if (startPending_) {
        startPending_ = false;
        if (!emit(MovementEventType::START)) return;
    }
    // Time becomes frames: at 24 frames a second and speed 1, a step of 0.05 s advances 1.2
    // frames. A negative dt counts as 0.
    float advance = std::max(0.0f, dt) * armature_.data_->frameRate * speedScale_;

    if (blendDone_ < blendFrames_) {
        // With a blend of 10 frames and 8 done, a step of 5 makes 13: the blend is over and the
        // remaining 3 frames go to the movement.
        blendDone_ += advance;
        if (blendDone_ < blendFrames_) {
            float t = blendDone_ / blendFrames_;
            // Writes the goal, frame 0, into poses_, which the loop then mixes with the saved
            // poses. After 4 of 10 frames t is 0.4, so a bone is 40% of the way there.
            applyFrame(0);
            for (size_t i = 0; i < armature_.poses_.size() && i < blendFrom_.size(); ++i)
                armature_.poses_[i] = BonePose::lerp(blendFrom_[i], armature_.poses_[i], t);
            return;
        }
        // The blend is over; what is left of this step plays the movement.
        advance = blendDone_ - blendFrames_;
        blendFrom_.clear();
    }

    const auto duration = static_cast<float>(movement_->duration);
    frame_ += advance;
    if (frame_ < duration) {
        applyFrame(frame_);
        return;
    }
    if (!loop_) {
        // Held exactly at the end, so the last pose does not depend on how far the step overshot.
        frame_ = duration;
        applyFrame(frame_);
        // The state is settled before the event: a callback sees the movement as complete, and one
        // that plays another is not undone afterwards.
        playing_ = false;
        complete_ = true;
        emit(MovementEventType::COMPLETE);
        return;
    }
    // A looping movement wraps (once per step at most: a huge dt skips whole loops).
    frame_ = duration > 0 ? std::fmod(frame_, duration) : 0;
    // A movement of duration 0 stays at frame 0 here and reports a loop on every step.
    applyFrame(frame_);
    emit(MovementEventType::LOOP_COMPLETE);
}

// --- Armature ------------------------------------------------------------------------------

Armature* Armature::create(const std::string& name) {
    return createObject<Armature>(name);
}

Armature::~Armature() = default;

// Uses data already loaded, or else loads the file named after the armature. Missing data is not a
// failure: the node is made and stays empty, which is why the other methods test data_.
bool Armature::init(const std::string& name) {
    if (!Node::init()) return false;
    armatureName_ = name;
    animation_ = std::make_unique<ArmatureAnimation>(*this);
    setCascadeOpacityEnabled(true);
    auto& manager = ArmatureDataManager::instance();
    data_ = manager.getArmatureData(name);
    if (!data_ && manager.addArmatureFileInfo(name + ".ExportJson"))
        data_ = manager.getArmatureData(name);
    if (!data_) {
        log("Armature '%s': no animation data; the armature stays empty", name.c_str());
    } else {
        poses_.reserve(data_->bones.size());
        // Until a movement is played, the bones show their setup poses.
        for (const auto& bone : data_->bones) poses_.push_back(bone.setup);
        drawOrder_.resize(data_->bones.size());
        std::iota(drawOrder_.begin(), drawOrder_.end(), size_t{0});
        // Only the indices are sorted, since poses_ and the parent numbers rely on the bones' own
        // order. Being stable, the sort leaves bones of equal z in that order.
        std::stable_sort(drawOrder_.begin(), drawOrder_.end(), [this](size_t a, size_t b) {
            return data_->bones[a].z < data_->bones[b].z;
        });
    }
    scheduleUpdate();
    return true;
}

void Armature::update(float dt) {
    animation_->update(dt);
}

bool Armature::isUpdateResting() const {
    return !animation_->isPlaying() || !data_;
}

// The pointer leads into poses_, so what it shows changes with the next applied frame. It is null
// for an unknown bone.
const BonePose* Armature::getBonePose(const std::string& bone) const {
    int i = data_ ? data_->boneIndex(bone) : -1;
    return i < 0 ? nullptr : &poses_[static_cast<size_t>(i)];
}

// Computes each bone's transform in the armature's space, in one pass from the first bone to the
// last.
std::vector<AffineTransform> Armature::boneTransforms() const {
    std::vector<AffineTransform> out(poses_.size());
    for (size_t i = 0; i < poses_.size(); ++i) {
        const BonePose& p = poses_[i];
        // Scaled first, then turned, then moved, so the position is in the parent's units and not
        // affected by the bone's own scale.
        AffineTransform local = AffineTransform::scale(p.scaleX, p.scaleY)
                                    .concat(AffineTransform::rotation(p.rotation))
                                    .concat(AffineTransform::translation(p.x, p.y));
        int parent = data_->bones[i].parent;
        // Reads the parent's finished result, so this holds only when a parent has a lower index
        // than its child.
        out[i] = parent >= 0 ? local.concat(out[static_cast<size_t>(parent)]) : local;
    }
    return out;
}

AffineTransform Armature::getBoneTransform(const std::string& bone) const {
    int i = data_ ? data_->boneIndex(bone) : -1;
    if (i < 0) return AffineTransform::identity();
    return boneTransforms()[static_cast<size_t>(i)];
}

// Multiplies the opacities from the bone up to its root: 128 under a parent of 128 gives 128 * 128
// / 255, about 64. The armature node's own opacity is not included, and an unknown bone gives 0.
float Armature::getBoneOpacity(const std::string& bone) const {
    int i = data_ ? data_->boneIndex(bone) : -1;
    if (i < 0) return 0;
    float opacity = 255;
    for (int b = i; b >= 0; b = data_->bones[static_cast<size_t>(b)].parent)
        opacity = opacity * poses_[static_cast<size_t>(b)].opacity / 255.0f;
    return opacity;
}

Texture* Armature::textureFor(const std::string& image) {
    auto it = textures_.find(image);
    if (it != textures_.end()) return it->second.get();
    // Armatures of one kind draw the same few images: after the first, the texture is found by
    // the path it was loaded from, without a look into each search folder on disk.
    auto& manager = ArmatureDataManager::instance();
    auto& cache = TextureCache::instance();
    Texture* texture = nullptr;
    if (const std::string* path = manager.imagePath(image)) texture = cache.getTextureForKey(*path);
    // Reached when no path is remembered or the cache has no texture under it; the image is then
    // looked up by name and its path stored for the next armature.
    if (!texture) {
        texture = cache.addImage(image);
        if (texture) manager.rememberImagePath(image, texture->getPath());
    }
    if (!texture)
        log("Armature '%s': cannot load image '%s'", armatureName_.c_str(), image.c_str());
    textures_.emplace(image, texture);  // a missing image is asked for (and logged) once
    return texture;
}

void Armature::draw(DrawList& list, const AffineTransform& world, uint8_t opacity) {
    if (!data_ || opacity == 0) return;
    std::vector<AffineTransform> transforms = boneTransforms();
    std::vector<float> opacities(poses_.size());
    for (size_t i = 0; i < poses_.size(); ++i) {
        int parent = data_->bones[i].parent;
        // A root bone starts from the opacity passed in, so fading the node fades every bone. As
        // in boneTransforms, the parent's value must already be there.
        float base = parent >= 0 ? opacities[static_cast<size_t>(parent)] : opacity;
        opacities[i] = base * poses_[i].opacity / 255.0f;
    }
    const Color3B& tint = getDisplayedColor();
    // Goes from the lowest z to the highest, so the quads enter the list in that order.
    for (size_t i : drawOrder_) {
        const BonePose& pose = poses_[i];
        // Adding 0.5 rounds to the nearest whole number (127.6 becomes 128), and the clamp keeps
        // the value within what uint8_t can hold.
        auto alpha = static_cast<uint8_t>(std::clamp(opacities[i] + 0.5f, 0.0f, 255.0f));
        if (pose.image.empty() || alpha == 0) continue;
        Texture* texture = textureFor(pose.image);
        if (!texture) continue;
        Size size = texture->getContentSize();
        const Vec2& anchor = data_->bones[i].anchor;
        DrawQuad quad;
        quad.texture = texture;
        // The anchor is a fraction of the image: for 40 by 20 and an anchor of (0.5, 0.5) the
        // shift is (-20, -10). It comes first, so the bone turns and scales the image about that
        // point, and world places the result.
        quad.transform =
            AffineTransform::translation(-anchor.x * size.width, -anchor.y * size.height)
                .concat(transforms[i])
                .concat(world);
        quad.size = size;
        quad.textureRect = Rect(0, 0, size.width, size.height);
        quad.color = Color4B(tint.r, tint.g, tint.b, alpha);
        list.add(quad);
    }
}

}  // namespace eng
