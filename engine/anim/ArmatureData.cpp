/*
 * Turns JSON text into armature data and answers lookups and pose queries on it. Parsing checks
 * the document head, then reads the bones, then the movements with their tracks and key frames;
 * bones come first because tracks and parents are resolved from names to indices in the list built
 * so far. Faults in the head or the layout end the parse with an error and no data, while faults
 * in a single bone, movement, track or key frame add a warning and parsing goes on. At playback,
 * poseAt() tweens between the keys around a frame.
 */
#include "engine/anim/ArmatureData.h"

#include <algorithm>

#include "engine/json/JsonFields.h"

namespace eng {

BonePose BonePose::lerp(const BonePose& a, const BonePose& b, float t) {
    auto mix = [t](float from, float to) { return from + (to - from) * t; };
    BonePose p;
    // Image names cannot be mixed, so a's image holds until t reaches 1.
    p.image = t >= 1 ? b.image : a.image;
    p.x = mix(a.x, b.x);
    p.y = mix(a.y, b.y);
    p.scaleX = mix(a.scaleX, b.scaleX);
    p.scaleY = mix(a.scaleY, b.scaleY);
    p.rotation = mix(a.rotation, b.rotation);
    p.opacity = mix(a.opacity, b.opacity);
    return p;
}

// Needs at least one key frame and ascending order, because front() and the binary search rely on
// both; readTrack() delivers tracks that way.
BonePose TrackData::poseAt(float frame) const {
    // Last key frame at or before `frame`; before the first, the first holds.
    auto after = std::upper_bound(frames.begin(), frames.end(), frame,
                                  [](float f, const KeyFrame& k) { return f < k.frame; });
    if (after == frames.begin()) return frames.front().pose;
    const KeyFrame& key = *(after - 1);
    // Holds the key's pose after the last key, or until the next one when the key does not tween.
    if (after == frames.end() || !key.tween) return key.pose;
    float span = static_cast<float>(after->frame) - static_cast<float>(key.frame);
    // Keys at 10 and 20 with frame = 12.5 give t = 0.25.
    float t = span > 0 ? (frame - key.frame) / span : 1.0f;
    return BonePose::lerp(key.pose, after->pose, std::clamp(t, 0.0f, 1.0f));
}

const TrackData* MovementData::trackFor(int bone) const {
    for (const auto& t : tracks)
        if (t.bone == bone) return &t;
    // Null tells the caller that the movement does not drive this bone.
    return nullptr;
}

int ArmatureData::boneIndex(std::string_view bone) const {
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == bone) return static_cast<int>(i);
    return -1;
}

const MovementData* ArmatureData::movement(std::string_view movementName) const {
    int i = movementIndex(movementName);
    return i < 0 ? nullptr : &movements[static_cast<size_t>(i)];
}

int ArmatureData::movementIndex(std::string_view movementName) const {
    for (size_t i = 0; i < movements.size(); ++i)
        if (movements[i].name == movementName) return static_cast<int>(i);
    return -1;
}

namespace {

void readPose(JsonFields& f, BonePose& pose) {
    f.string("image", pose.image);
    f.number("x", pose.x);
    f.number("y", pose.y);
    f.number("scaleX", pose.scaleX);
    f.number("scaleY", pose.scaleY);
    f.number("rotation", pose.rotation);
    // Any number is taken (tweened opacities are fractional anyway), brought into 0-255.
    f.number("opacity", pose.opacity);
    pose.opacity = std::clamp(pose.opacity, 0.0f, 255.0f);
}

// Returning false drops the bone. Returning true with problem filled keeps it but still asks for a
// warning, so callers have to look at both.
bool readBone(const JsonValue& j, ArmatureData& data, std::string& problem) {
    if (!j.isObject()) {
        problem = "a bone is not an object";
        return false;
    }
    JsonFields f(j);
    BoneData bone;
    std::string parent;
    f.string("name", bone.name, true);
    f.string("parent", parent);
    f.integer("z", bone.z);
    f.pair("anchor", bone.anchor.x, bone.anchor.y);
    readPose(f, bone.setup);
    if (!f.ok()) {
        problem = "bone \"" + bone.name + "\": " + f.error();
        return false;
    }
    // Parents and tracks refer to bones by name, so a second bone of the same name could never be
    // found.
    if (data.boneIndex(bone.name) >= 0) {
        problem = "bone \"" + bone.name + "\" is listed twice";
        return false;
    }
    if (!parent.empty()) {
        // The bone is not in the list yet, so a parent found here has a smaller index. That rules
        // out cycles and lets poses be combined parent first in one pass.
        bone.parent = data.boneIndex(parent);
        if (bone.parent < 0) {
            // Keep the bone, on the armature itself: better a misplaced image than a lost one.
            problem = "bone \"" + bone.name + "\": parent \"" + parent +
                      "\" is not listed before it; attached to the armature";
        }
    }
    data.bones.push_back(std::move(bone));
    return true;
}

bool readTrack(const JsonValue& j, const ArmatureData& data, int duration, TrackData& track,
               std::vector<std::string>& warnings, const std::string& where) {
    if (!j.isObject()) {
        warnings.push_back(where + ": a track is not an object");
        return false;
    }
    JsonFields f(j);
    std::string boneName;
    f.string("bone", boneName, true);
    if (!f.ok()) {
        warnings.push_back(where + ": track: " + f.error());
        return false;
    }
    track.bone = data.boneIndex(boneName);
    if (track.bone < 0) {
        warnings.push_back(where + ": track for unknown bone \"" + boneName + "\"");
        return false;
    }
    std::string here = where + ": track \"" + boneName + "\"";
    std::optional<JsonValue> frames = j.member("frames");
    if (!frames || !frames->isArray()) {
        warnings.push_back(here + " has no \"frames\" array");
        return false;
    }
    const BonePose& setup = data.bones[static_cast<size_t>(track.bone)].setup;
    struct Parsed {
        KeyFrame key;
        // Tells a key that leaves the image out from one that names an empty image: the first
        // inherits, the second shows nothing.
        bool hasImage;
    };
    std::vector<Parsed> parsed;
    for (const JsonValue& k : *frames) {
        if (!k.isObject()) {
            warnings.push_back(here + ": a key frame is not an object");
            continue;
        }
        KeyFrame key;
        // Fields the key frame leaves out keep the bone's setup values.
        key.pose = setup;
        JsonFields kf(k);
        kf.integer("frame", key.frame, true);
        readPose(kf, key.pose);
        kf.boolean("tween", key.tween);
        if (!kf.ok()) {
            warnings.push_back(here + ": key frame: " + kf.error());
            continue;
        }
        // A key outside the movement is never reached, and keys far apart would overflow the
        // span between them.
        if (key.frame < 0 || key.frame > duration) {
            warnings.push_back(here + ": key frame at frame " + std::to_string(key.frame) +
                               " is outside the movement (0 to " + std::to_string(duration) +
                               "); ignored");
            continue;
        }
        parsed.push_back({std::move(key), k.hasMember("image")});
    }
    if (parsed.empty()) {
        warnings.push_back(here + " has no usable key frame");
        return false;
    }
    // Keys may be listed in any order. Those on the same frame keep their listed order, and
    // poseAt() then picks the last of them.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const Parsed& a, const Parsed& b) { return a.key.frame < b.key.frame; });
    // An image holds until a later key frame names another one.
    std::string image = setup.image;
    // Runs after the sort, since it carries the image forward in time. With setup image A, and
    // keys at 0 (no image), 10 (B) and 20 (no image), the result is A, B, B.
    for (auto& p : parsed) {
        if (p.hasImage)
            image = p.key.pose.image;
        else
            p.key.pose.image = image;
        track.frames.push_back(std::move(p.key));
    }
    return true;
}

bool readMovement(const JsonValue& j, const ArmatureData& data, MovementData& movement,
                  std::vector<std::string>& warnings) {
    if (!j.isObject()) {
        warnings.push_back("a movement is not an object");
        return false;
    }
    JsonFields f(j);
    f.string("name", movement.name, true);
    f.integer("duration", movement.duration, true);
    f.boolean("loop", movement.loop);
    f.integer("durationTo", movement.durationTo);
    std::string where = "movement \"" + movement.name + "\"";
    if (!f.ok()) {
        warnings.push_back(where + ": " + f.error());
        return false;
    }
    if (movement.duration < 0 || movement.durationTo < 0) {
        warnings.push_back(where + ": negative duration");
        return false;
    }
    // Movements are found by name, first match first, so a later one of the same name would be
    // reachable by index alone.
    if (data.movement(movement.name)) {
        warnings.push_back(where + " is listed twice");
        return false;
    }
    if (std::optional<JsonValue> tracks = j.member("tracks")) {
        if (!tracks->isArray()) {
            warnings.push_back(where + ": \"tracks\" should be an array");
            return false;
        }
        for (const JsonValue& t : *tracks) {
            TrackData track;
            // A track that fails to read has added its own warning; the movement goes on without
            // it.
            if (!readTrack(t, data, movement.duration, track, warnings, where)) continue;
            // The first usable track for a bone wins; one that was rejected above does not block a
            // later one.
            if (movement.trackFor(track.bone)) {
                warnings.push_back(where + ": a second track for bone \"" +
                                   data.bones[static_cast<size_t>(track.bone)].name + "\" ignored");
                continue;
            }
            movement.tracks.push_back(std::move(track));
        }
    }
    return true;
}

}  // namespace

// Null means failure, with the reason in error. With a result, warnings can still list items that
// were dropped or changed.
std::shared_ptr<const ArmatureData> parseArmatureData(std::string_view text, std::string& error,
                                                      std::vector<std::string>& warnings) {
    std::optional<JsonValue> doc = JsonDocument::parseQuietly(text, error);
    if (!doc) {
        error = "not JSON: " + error;
        return nullptr;
    }
    if (!doc->isObject()) {
        error = "the document is not a JSON object";
        return nullptr;
    }
    auto data = std::make_shared<ArmatureData>();
    JsonFields f(*doc);
    std::string format;
    int version = 0;
    f.string("format", format, true);
    f.integer("version", version, true);
    f.string("name", data->name, true);
    f.number("frameRate", data->frameRate);
    if (!f.ok()) {
        error = f.error();
        return nullptr;
    }
    if (format != "brisel-armature") {
        error = "\"format\" is \"" + format + "\", not \"brisel-armature\"";
        return nullptr;
    }
    if (version != 1) {
        error = "unsupported version " + std::to_string(version);
        return nullptr;
    }
    // Written as a negated test so that NaN, for which > is false, is replaced as well.
    if (!(data->frameRate > 0)) {
        warnings.push_back("frameRate " + std::to_string(data->frameRate) +
                           " is not positive; using 60");
        data->frameRate = 60;
    }
    std::optional<JsonValue> bones = doc->member("bones");
    if (!bones || !bones->isArray()) {
        error = "missing \"bones\" array";
        return nullptr;
    }
    for (const JsonValue& b : *bones) {
        std::string problem;
        if (!readBone(b, *data, problem) || !problem.empty()) warnings.push_back(problem);
    }
    // A document without movements is valid and gives an armature that just shows its setup pose.
    if (std::optional<JsonValue> movements = doc->member("movements")) {
        if (!movements->isArray()) {
            error = "\"movements\" should be an array";
            return nullptr;
        }
        for (const JsonValue& m : *movements) {
            MovementData movement;
            if (readMovement(m, *data, movement, warnings))
                data->movements.push_back(std::move(movement));
        }
    }
    return data;
}

}  // namespace eng
