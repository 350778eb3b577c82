#pragma once
// What a skeletal-animation file ("NAME.ExportJson") holds: bones with their setup pose and
// named movements of key frames. Parsed once, shared read-only by every armature of that name.
// The format is described in docs/content-formats.md.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace eng {

// What a bone shows and where, in its parent bone's space.
struct BonePose {
    std::string image;  // content name; empty shows nothing
    float x = 0, y = 0;
    float scaleX = 1, scaleY = 1;
    float rotation = 0;  // degrees, clockwise
    float opacity = 255;

    // Linear blend of the numbers; the image is `a`'s until t reaches 1.
    static BonePose lerp(const BonePose& a, const BonePose& b, float t);
};

struct BoneData {
    std::string name;
    int parent = -1;  // index into ArmatureData::bones, always lower than this bone's; -1: none
    int z = 0;
    Vec2 anchor{0.5f, 0.5f};
    BonePose setup;
};

struct KeyFrame {
    int frame = 0;
    BonePose pose;  // absent values filled in from the setup pose (image: from the key before)
    bool tween = true;
};

struct TrackData {
    int bone = 0;
    std::vector<KeyFrame> frames;  // sorted by frame, never empty

    // The bone's pose at a (fractional) frame of the movement.
    BonePose poseAt(float frame) const;
};

struct MovementData {
    std::string name;
    int duration = 0;  // frames
    bool loop = false;
    int durationTo = 0;
    std::vector<TrackData> tracks;

    const TrackData* trackFor(int bone) const;
};

struct ArmatureData {
    std::string name;
    float frameRate = 60;
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;

    int boneIndex(std::string_view bone) const;  // -1 when absent
    const MovementData* movement(std::string_view movementName) const;
    // Index of the movement, -1 when absent.
    int movementIndex(std::string_view movementName) const;
};

// Parses the text of an animation file. Problems that spoil only one bone, track or key frame
// drop that part and are added to `warnings`; problems that spoil the whole file give null and
// `error`. Safe to call on any thread: it touches nothing shared.
std::shared_ptr<const ArmatureData> parseArmatureData(std::string_view text, std::string& error,
                                                      std::vector<std::string>& warnings);

}  // namespace eng
