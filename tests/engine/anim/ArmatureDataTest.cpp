/*
 * Checks the reading of armature files and the poses computed from their key frames. A small
 * helper calls parseArmatureData and hands back its error and warnings on request. The tests then
 * follow bones, movements, tracks and key frames down to single poses. They separate two kinds of
 * bad input: a broken top level yields no data and an error, while a bad part inside a sound file
 * is dropped with a warning and the rest loads.
 */
#include <gtest/gtest.h>

#include "engine/anim/ArmatureData.h"

namespace eng {
namespace {

std::shared_ptr<const ArmatureData> parse(const std::string& text, std::string* errorOut = nullptr,
                                          std::vector<std::string>* warningsOut = nullptr) {
    std::string error;
    std::vector<std::string> warnings;
    auto data = parseArmatureData(text, error, warnings);
    // Copied whether or not parsing succeeded, so callers can look at the reason for a refusal.
    // Either pointer may be null when a test does not need that output.
    if (errorOut) *errorOut = error;
    if (warningsOut) *warningsOut = warnings;
    return data;
}

// Shared by the first two tests. The key at 10 stands before the key at 0 to exercise sorting, the
// opacity of 300 lies above the upper limit, and some keys omit values to exercise defaults.
// Animation2 has neither a loop flag nor tracks.
const char* kGlow = R"({
  "format": "brisel-armature", "version": 1, "name": "glow", "frameRate": 30,
  "bones": [
    {"name": "body", "image": "body.png", "x": 5, "scaleX": 2},
    {"name": "arm", "parent": "body", "z": 3, "image": "arm.png", "anchor": [0, 0.5]}
  ],
  "movements": [
    {"name": "Animation1", "duration": 20, "loop": true, "durationTo": 4, "tracks": [
      {"bone": "arm", "frames": [
        {"frame": 10, "x": 100, "opacity": 0, "image": "arm2.png"},
        {"frame": 0, "x": 0, "rotation": -90, "opacity": 300},
        {"frame": 15, "x": 40, "tween": false},
        {"frame": 20, "x": 80}
      ]}
    ]},
    {"name": "Animation2", "duration": 5}
  ]
})";

TEST(ArmatureData, ReadsBonesMovementsAndSortsKeyFrames) {
    std::string error;
    auto data = parse(kGlow, &error);
    ASSERT_TRUE(data) << error;
    EXPECT_EQ(data->name, "glow");
    EXPECT_FLOAT_EQ(data->frameRate, 30);
    ASSERT_EQ(data->bones.size(), 2u);
    // A parent is stored as an index into the bones list, with -1 for a bone that has none. The
    // arm therefore gets 0, the place of the body.
    EXPECT_EQ(data->bones[0].parent, -1);
    EXPECT_FLOAT_EQ(data->bones[0].setup.scaleX, 2);
    EXPECT_EQ(data->bones[1].parent, 0);
    EXPECT_EQ(data->bones[1].z, 3);
    EXPECT_EQ(data->bones[1].anchor, Vec2(0, 0.5f));
    EXPECT_EQ(data->movementIndex("Animation2"), 1);
    const MovementData* m = data->movement("Animation1");
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->loop);
    EXPECT_EQ(m->durationTo, 4);
    EXPECT_FALSE(data->movement("Animation2")->loop) << "loop defaults to off";
    // Tracks are looked up by bone index, not by name. Index 1 is the arm; the body at 0 has no
    // track in this movement, so its lookup gives null.
    const TrackData* track = m->trackFor(1);
    ASSERT_TRUE(track);
    ASSERT_EQ(track->frames.size(), 4u);
    EXPECT_EQ(track->frames[0].frame, 0);
    EXPECT_EQ(track->frames[3].frame, 20);
    EXPECT_EQ(m->trackFor(0), nullptr);
}

TEST(ArmatureData, PoseAtFrameTweensHoldsAndCarriesImages) {
    auto data = parse(kGlow);
    ASSERT_TRUE(data);
    const TrackData& t = *data->movement("Animation1")->trackFor(1);
    struct Case {
        float frame;
        float x;
        float rotation;
        float opacity;
        const char* image;
    };
    // Frame 5 lies half way between the keys at 0 and 10: x is 50, rotation is -45, and opacity is
    // 127.5 because the 300 in the file counts as 255. Frame 12.5 lies half way between x 100 and
    // x 40, giving 70. At frame 17 a tween would give 40 + 0.4 * 40 = 56, but the key at 15
    // switches it off and x stays 40.
    const Case cases[] = {
        {-3, 0, -90, 255, "arm.png"},     // before the first key: the first holds
        {0, 0, -90, 255, "arm.png"},      // image not named: the setup image
        {5, 50, -45, 127.5f, "arm.png"},  // half way; omitted rotation tweens to the setup 0
        {10, 100, 0, 0, "arm2.png"},
        {12.5f, 70, 0, 127.5f, "arm2.png"},  // image carries on to later keys
        {17, 40, 0, 255, "arm2.png"},        // tween off: held until the next key
        {20, 80, 0, 255, "arm2.png"},
        {99, 80, 0, 255, "arm2.png"},  // after the last: the last holds
    };
    for (const auto& c : cases) {
        BonePose p = t.poseAt(c.frame);
        EXPECT_FLOAT_EQ(p.x, c.x) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(p.rotation, c.rotation) << "frame " << c.frame;
        EXPECT_FLOAT_EQ(p.opacity, c.opacity) << "frame " << c.frame;
        EXPECT_EQ(p.image, c.image) << "frame " << c.frame;
        // The body's scale of 2 does not show up here: a pose holds the bone's own values, without
        // those of its parent.
        EXPECT_FLOAT_EQ(p.scaleX, 1) << "setup value of the arm";
    }
}

TEST(ArmatureData, BrokenFilesAreRefusedWithTheReason) {
    struct Case {
        const char* text;
        const char* inError;
    };
    // Each text breaks one thing, and the second string is a piece of the message that must name
    // it. The two "name" rows cover a missing name and one of the wrong type.
    const Case cases[] = {
        {"{\"format\": \"brisel-armature\", ", "not JSON"},
        {"[1, 2]", "not a JSON object"},
        {R"({"format": "brisel-layout", "version": 1, "name": "x", "bones": []})", "format"},
        {R"({"format": "brisel-armature", "version": 2, "name": "x", "bones": []})", "version"},
        {R"({"format": "brisel-armature", "version": 1, "bones": []})", "\"name\""},
        {R"({"format": "brisel-armature", "version": 1, "name": 5, "bones": []})", "\"name\""},
        {R"({"format": "brisel-armature", "version": 1, "name": "x"})", "bones"},
        {R"({"format": "brisel-armature", "version": 1, "name": "x", "bones": [],
             "movements": {}})",
         "movements"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.inError), std::string::npos) << c.text << " -> " << error;
    }
}

TEST(ArmatureData, BadPartsAreDroppedAndTheRestLoads) {
    const char* text = R"({
      "format": "brisel-armature", "version": 1, "name": "x", "frameRate": 0,
      "bones": [
        {"name": "a", "image": "a.png"},
        {"name": "b", "x": "left"},
        {"name": "c", "parent": "later"},
        {"name": "a"},
        7
      ],
      "movements": [
        {"name": "ok", "duration": 10, "tracks": [
          {"bone": "ghost", "frames": [{"frame": 0}]},
          {"bone": "a", "frames": [{"frame": "zero"}, {"frame": 2, "x": 9}]},
          {"bone": "a", "frames": [{"frame": 0}]},
          {"bone": "c", "frames": []}
        ]},
        {"name": "negative", "duration": -1},
        {"duration": 3},
        {"name": "ok", "duration": 2}
      ]
    })";
    std::vector<std::string> warnings;
    std::string error;
    auto data = parse(text, &error, &warnings);
    // Of the five bones, b goes for a text where a number belongs, the second a for its repeated
    // name, and 7 for not being an object.
    ASSERT_TRUE(data) << error;
    EXPECT_FLOAT_EQ(data->frameRate, 60) << "a rate of 0 falls back";
    ASSERT_EQ(data->bones.size(), 2u) << "a and c remain";
    EXPECT_EQ(data->bones[1].name, "c");
    EXPECT_EQ(data->bones[1].parent, -1) << "unknown parent: on the armature";
    ASSERT_EQ(data->movements.size(), 1u);
    const MovementData& m = data->movements[0];
    EXPECT_EQ(m.duration, 10) << "the first of two movements of the same name stays";
    // The ghost track has no such bone, the second track for a comes too late, and the one for c
    // has no keys. Only the first track for a is left.
    ASSERT_EQ(m.tracks.size(), 1u);
    // The key whose frame is the text "zero" is dropped alone; its neighbour at frame 2 keeps the
    // track usable.
    ASSERT_EQ(m.tracks[0].frames.size(), 1u);
    EXPECT_FLOAT_EQ(m.tracks[0].frames[0].pose.x, 9);
    auto mentions = [&](const char* what) {
        for (const auto& w : warnings)
            if (w.find(what) != std::string::npos) return true;
        return false;
    };
    // Every dropped or replaced part listed here must be mentioned in some warning. Only a
    // fragment is compared, so order and exact wording may change.
    for (const char* what : {"frameRate", "\"b\"", "later", "twice", "ghost", "\"frame\"",
                             "second track", "no usable key frame", "negative"})
        EXPECT_TRUE(mentions(what)) << what;
}

TEST(ArmatureData, KeyFramesOutsideTheMovementAreRefused) {
    // Keys at the integer limits once overflowed the span between two keys.
    const char* text = R"({
      "format": "brisel-armature", "version": 1, "name": "x",
      "bones": [{"name": "a"}],
      "movements": [
        {"name": "m", "duration": 20, "tracks": [
          {"bone": "a", "frames": [
            {"frame": -2147483648, "x": -1000},
            {"frame": 0, "x": 0},
            {"frame": -1, "x": -5},
            {"frame": 20, "x": 20},
            {"frame": 21, "x": 99},
            {"frame": 2147483647, "x": 1000}
          ]}
        ]}
      ]
    })";
    std::vector<std::string> warnings;
    std::string error;
    auto data = parse(text, &error, &warnings);
    ASSERT_TRUE(data) << error;
    const TrackData* track = data->movement("m")->trackFor(0);
    ASSERT_TRUE(track);
    // The range includes both ends: the key at exactly 20, the movement's duration, is kept while
    // 21 is refused.
    ASSERT_EQ(track->frames.size(), 2u) << "only the keys at 0 and 20 stay";
    EXPECT_EQ(track->frames[0].frame, 0);
    EXPECT_EQ(track->frames[1].frame, 20);
    EXPECT_FLOAT_EQ(track->poseAt(10).x, 10);
    // Frame 25 lies past the last kept key, so that key's x of 20 holds. The refused keys at 21
    // and beyond have no influence.
    EXPECT_FLOAT_EQ(track->poseAt(25).x, 20);
    for (const char* frame : {"-2147483648", "-1", "21", "2147483647"}) {
        // The number is searched for between fixed words, so "-1" cannot be satisfied by a warning
        // about another key. The same warning must also state the allowed range.
        bool named = false;
        for (const auto& w : warnings)
            named = named ||
                    (w.find(std::string("frame ") + frame + " is outside") != std::string::npos &&
                     w.find("0 to 20") != std::string::npos);
        EXPECT_TRUE(named) << "no warning names the key at " << frame;
    }
}

}  // namespace
}  // namespace eng
