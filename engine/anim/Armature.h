#pragma once
// A skeletal animation on screen: the bones of an ArmatureData drawn as images, posed by the
// movement being played. Time runs at the data's frame rate, driven by the frame's dt; key
// frames are tweened linearly; a new movement can blend in from the current pose over
// `durationTo` frames.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/ArmatureData.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace eng {

class Armature;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

using MovementEventCallback =
    std::function<void(Armature* armature, MovementEventType type, const std::string& movement)>;

class ArmatureAnimation {
public:
    explicit ArmatureAnimation(Armature& armature) : armature_(armature) {}

    // durationTo: frames of blending from the current pose, -1 = the movement's own setting.
    // loop: -1 = the movement's own setting, 0 = play once, 1 = loop. An unknown name is logged
    // and changes nothing.
    void play(const std::string& movement, int durationTo = -1, int loop = -1);
    void playWithIndex(int index, int durationTo = -1, int loop = -1);
    // Holds the current pose; isPlaying becomes false.
    void stop();
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }

    bool isPlaying() const { return playing_ && !paused_; }
    // A movement played once that has reached its end.
    bool isComplete() const { return complete_; }
    const std::string& getCurrentMovementID() const;
    // Frame within the current movement (0 while blending in).
    float getCurrentFrame() const { return frame_; }
    // 1 = the data's frame rate.
    void setSpeedScale(float scale) { speedScale_ = scale < 0 ? 0 : scale; }
    float getSpeedScale() const { return speedScale_; }

    // START when a movement begins to play (at its first frame step), COMPLETE when a movement
    // played once ends, LOOP_COMPLETE each time a looping movement wraps.
    void setMovementEventCallFunc(MovementEventCallback callback) {
        callback_ = std::move(callback);
    }

    // Advances by dt seconds (the armature calls this every frame).
    void update(float dt);

private:
    void applyFrame(float frame);
    // False when the callback started something else (stop processing the old movement).
    bool emit(MovementEventType type);

    Armature& armature_;
    const MovementData* movement_ = nullptr;
    MovementEventCallback callback_;
    std::vector<BonePose> blendFrom_;
    float frame_ = 0;
    float blendFrames_ = 0;
    float blendDone_ = 0;
    float speedScale_ = 1;
    unsigned playSerial_ = 0;  // bumped by every play(), so callbacks can tell
    bool playing_ = false;
    bool paused_ = false;
    bool loop_ = false;
    bool complete_ = false;
    bool startPending_ = false;
};

class Armature : public Node {
public:
    // The data is looked up by name, and loaded from "NAME.ExportJson" at once when it is not
    // loaded yet. Without usable data the armature is empty (it draws nothing; logged), so
    // callers can still place and play it.
    static Armature* create(const std::string& name);
    bool init(const std::string& name);
    ~Armature() override;

    ArmatureAnimation* getAnimation() { return animation_.get(); }
    // Same as getAnimation()->setMovementEventCallFunc.
    void setMovementEventCallFunc(MovementEventCallback callback) {
        animation_->setMovementEventCallFunc(std::move(callback));
    }
    const ArmatureData* getArmatureData() const { return data_.get(); }
    const std::string& getArmatureName() const { return armatureName_; }

    // The bone's current pose in its parent bone's space; null for an unknown bone.
    const BonePose* getBonePose(const std::string& bone) const;
    // The bone's origin and axes in the armature's space.
    AffineTransform getBoneTransform(const std::string& bone) const;
    // The bone's displayed opacity (parents included), 0-255.
    float getBoneOpacity(const std::string& bone) const;

    void update(float dt) override;
    // No movement playing.
    bool isUpdateResting() const override;
    void draw(DrawList& list, const AffineTransform& world, uint8_t opacity) override;

private:
    friend class ArmatureAnimation;
    Texture* textureFor(const std::string& image);
    std::vector<AffineTransform> boneTransforms() const;

    std::string armatureName_;
    std::shared_ptr<const ArmatureData> data_;
    std::vector<BonePose> poses_;    // per bone, local
    std::vector<size_t> drawOrder_;  // bone indices by z, stable
    std::map<std::string, RefPtr<Texture>> textures_;
    std::unique_ptr<ArmatureAnimation> animation_;
};

}  // namespace eng
