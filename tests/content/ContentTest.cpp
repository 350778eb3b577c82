// Every content name the game uses resolves through the search folders in both languages and
// loads with the engine's own readers, without a single log line.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "content/ContentFixture.h"
#include "content/ContentManifest.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayoutReader.h"

namespace content_testing {
namespace {

namespace fs = std::filesystem;

// Union of the manifest's names and the literals found in the sources; the set merges a name
// listed in both, so it is loaded once. Patterns the scan could not expand are not in here: the
// first test below reports those.
std::set<std::string> allGameNames() {
    std::set<std::string> names;
    for (const auto& name : namedFiles()) names.insert(name);
    for (const auto& name : scanGameSources().names) names.insert(name);
    return names;
}

// Runs once for each language of the instantiation below, whereas ContentTest uses TEST_F, has no
// parameter and so gets "ui_en" from language().
class LanguageContentTest : public ContentFixture {};
class ContentTest : public ContentFixture {};

TEST_F(ContentTest, TheGameSourcesNameNoPatternWeCannotExpand) {
    // A pattern is known only if it equals a table entry exactly: "fk_%d.png" expands to fk_2.png
    // up to fk_5.png. ADD_FAILURE does not stop the test, so one run lists every unknown pattern.
    const SourceScan scan = scanGameSources();
    for (const auto& unknown : scan.unknownPatterns)
        ADD_FAILURE() << "content name pattern without a range in ContentFixture.h: " << unknown;
}

TEST_P(LanguageContentTest, EveryNameResolvesInsideThePackAndLoads) {
    // The closing slash makes the prefix test below respect folder borders: without it, a sibling
    // such as "/x/pack2/a.png" would pass for a file inside "/x/pack".
    const std::string root = fs::weakly_canonical(BRISEL_CONTENT_DIR).string() + "/";
    eng::FileUtils& files = eng::FileUtils::instance();
    for (const auto& name : allGameNames()) {
        SCOPED_TRACE(name);
        const std::string path = files.fullPathForFilename(name);
        // Ends the whole test at the first missing name, since the path checks and loads below
        // have nothing to work on; the names after it are then not tried.
        ASSERT_FALSE(path.empty()) << name << " is not found with " << language();
        // Both sides are canonical, so a link or ".." leading out of the pack is seen. rfind with
        // position 0 can match only at the start, which makes it a prefix test.
        EXPECT_EQ(fs::weakly_canonical(path).string().rfind(root, 0), 0u)
            << name << " resolves outside the pack: " << path;

        if (endsWith(name, ".png") || endsWith(name, ".jpg")) {
            EXPECT_TRUE(eng::TextureCache::instance().addImage(name));
        } else if (endsWith(name, ".csb")) {
            eng::RefPtr<eng::Node> layout = eng::LayoutReader::load(name);
            EXPECT_TRUE(layout);
        } else if (endsWith(name, ".ExportJson")) {
            EXPECT_TRUE(eng::ArmatureDataManager::instance().addArmatureFileInfo(name));
            eng::RefPtr<eng::Armature> armature =
                eng::Armature::create(eng::ArmatureDataManager::armatureNameOf(name));
            EXPECT_TRUE(armature);
        } else if (endsWith(name, ".plist")) {
            eng::RefPtr<eng::ParticleSystem> particles = eng::ParticleSystem::create(name);
            EXPECT_TRUE(particles);
        }
        // Sounds are decoded in SoundsDecode below, once for both languages.
        EXPECT_EQ(takeLogs(), "") << "loading " << name << " logged a problem";
    }
}

TEST_P(LanguageContentTest, LayoutsHoldTheirWidgetsOfTheRightKind) {
    for (const auto& spec : layouts()) {
        SCOPED_TRACE(spec.file);
        eng::RefPtr<eng::Node> root = eng::LayoutReader::load(spec.file);
        // The log text is taken only when the assertion fails, so on success the lines stay for
        // the check at the end of the loop.
        ASSERT_TRUE(root) << takeLogs();
        // The game's offset of (W/2 - 360, H/2 - 640) centres a root of exactly this size: on a
        // 720 x 1560 screen it is (0, 140). Other sizes would sit off centre.
        if (spec.fullScreen) {
            EXPECT_EQ(root->getContentSize(), eng::Size(720, 1280));
        }
        for (const auto& widget : spec.widgets) {
            SCOPED_TRACE(widget.name);
            eng::ui::Widget* found = eng::ui::findWidget(root, widget.name);
            ASSERT_TRUE(found) << spec.file << " has no widget " << widget.name;
            // A wrong kind makes dynamic_cast give null, and the ASSERT then leaves before the
            // pointer is used. The texture checks are separate because a widget of the right kind
            // can still have no picture.
            switch (widget.kind) {
                case Kind::Button: {
                    auto* button = dynamic_cast<eng::ui::Button*>(found);
                    ASSERT_TRUE(button) << widget.name << " is not a button";
                    EXPECT_TRUE(button->getCurrentTexture()) << widget.name << " shows nothing";
                    break;
                }
                case Kind::ImageView: {
                    auto* image = dynamic_cast<eng::ui::ImageView*>(found);
                    ASSERT_TRUE(image) << widget.name << " is not an image view";
                    EXPECT_TRUE(image->getTexture()) << widget.name << " shows nothing";
                    break;
                }
                case Kind::TextAtlas: {
                    auto* label = dynamic_cast<eng::ui::TextAtlas*>(found);
                    ASSERT_TRUE(label) << widget.name << " is not an atlas label";
                    // Scores are any decimal number: every digit must have its cell.
                    eng::Rect cell;
                    // The cell only receives the result and is not compared; what counts is that a
                    // cell exists for each of the ten characters.
                    for (char c = '0'; c <= '9'; ++c)
                        EXPECT_TRUE(label->cellFor(static_cast<unsigned char>(c), cell))
                            << widget.name << " cannot draw " << c;
                    break;
                }
                // Being found by name is enough here; the kind is left open.
                case Kind::AnyWidget:
                    break;
            }
        }
        EXPECT_EQ(takeLogs(), "");
    }
}

TEST_P(LanguageContentTest, AnimationsHaveTheirMovementsWithinTheirTime) {
    auto& manager = eng::ArmatureDataManager::instance();
    for (const auto& spec : animations()) {
        SCOPED_TRACE(spec.name);
        ASSERT_TRUE(manager.addArmatureFileInfo(std::string(spec.name) + ".ExportJson"))
            << takeLogs();
        auto data = manager.getArmatureData(spec.name);
        ASSERT_TRUE(data);
        // Part images are only fetched when drawn: check each one now.
        std::set<std::string> images;
        // Collects the image of each bone's setup pose and of every key frame in all movements,
        // also those the manifest does not list. An empty name means no picture and is skipped
        // below.
        for (const auto& bone : data->bones) images.insert(bone.setup.image);
        for (const auto& m : data->movements)
            for (const auto& track : m.tracks)
                for (const auto& key : track.frames) images.insert(key.pose.image);
        for (const auto& image : images) {
            if (image.empty()) continue;
            EXPECT_TRUE(eng::TextureCache::instance().addImage(image)) << image;
        }
        for (const auto& movement : spec.movements) {
            SCOPED_TRACE(movement.name);
            const eng::MovementData* m = data->movement(movement.name);
            ASSERT_TRUE(m) << spec.name << " has no movement " << movement.name;
            // Duration counts frames, so dividing by the frame rate gives seconds: 54 frames at 60
            // a second take 0.9 s, just within a 0.9 limit. The small margin absorbs float
            // rounding. A looping movement has no end to measure, so it may not carry a limit.
            if (movement.maxSeconds > 0) {
                EXPECT_FALSE(m->loop);
                EXPECT_LE(m->duration / data->frameRate, movement.maxSeconds + 1e-4f);
            }

            // A new armature for each movement, so no pose or opacity left by the previous one can
            // count as shown.
            eng::RefPtr<eng::Armature> armature = eng::Armature::create(spec.name);
            ASSERT_TRUE(armature);
            armature->getAnimation()->play(movement.name);
            // Something must show while it plays...
            float shown = 0;
            // Steps two frames beyond the duration, so that rounding in the summed time steps
            // cannot leave the movement short of its end: 30 frames get 32 updates.
            const int frames = m->duration + 2;
            for (int f = 0; f < frames; ++f) {
                armature->update(1.0f / data->frameRate);
                // Opacity counts only for a bone that has an image at that moment; an opaque bone
                // without one shows nothing.
                for (const auto& bone : data->bones)
                    if (!armature->getBonePose(bone.name)->image.empty())
                        shown = std::max(shown, armature->getBoneOpacity(bone.name));
            }
            EXPECT_GT(shown, 0.0f) << movement.name << " never shows anything";
            // ... and a burst must be gone by its end: the game leaves the armature on screen
            // until it removes it, so a visible last frame would freeze there.
            if (std::string(spec.name) == "MK_xc01") {
                // Reads the state the loop above left behind, past the last frame, and asks for
                // exactly zero on every bone.
                for (const auto& bone : data->bones)
                    EXPECT_EQ(armature->getBoneOpacity(bone.name), 0.0f) << bone.name;
            }
        }
        EXPECT_EQ(takeLogs(), "");
    }
}

// Each value is both the language's search folder and the suffix of the test name, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageContentTest, ::testing::Values("ui_en", "ui_cn"),
                         [](const auto& info) { return info.param; });

TEST_F(ContentTest, SoundsDecode) {
    std::vector<eng::AudioEvent> events;
    auto& audio = eng::AudioEngine::instance();
    audio.setListener([&](const eng::AudioEvent& e) { events.push_back(e); });
    // Whether a real device or the dummy one opens is the machine's business, not the pack's.
    ASSERT_TRUE(audio.isAvailable());
    // Discards what was logged so far, such as by opening the device; otherwise the first sound's
    // log check would be blamed for it.
    takeLogs();
    for (const auto& name : allGameNames()) {
        if (!endsWith(name, ".mp3")) continue;
        SCOPED_TRACE(name);
        // Emptied for each sound, so that front() below is the first event of this name and not of
        // an earlier one.
        events.clear();
        if (name == "bg1.mp3") {
            audio.playBackgroundMusic(name, true);
            EXPECT_TRUE(audio.isBackgroundMusicPlaying());
            audio.stopBackgroundMusic();
        } else {
            EXPECT_GE(audio.playEffect(name), 0);
            audio.stopAllEffects();
        }
        // Must be fatal: front() on an empty vector is undefined.
        ASSERT_FALSE(events.empty());
        EXPECT_TRUE(events.front().audible) << name << " did not play";
        EXPECT_EQ(takeLogs(), "");
    }
    // The listener holds a reference to the local events vector, so it is taken off before that
    // vector goes away.
    audio.setListener({});
    audio.shutdown();
}

// A language image must exist for both languages under the same name, and no earlier folder may
// hold the same name, or that one would be shown in both languages.
TEST_F(ContentTest, LanguageImagesComeInPairsAndAreNotShadowed) {
    // Lists one folder without descending into subfolders. A missing folder throws, which fails
    // the test instead of passing as an empty set.
    auto namesIn = [](const std::string& folder) {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(fs::path(BRISEL_CONTENT_DIR) / folder))
            names.insert(e.path().filename().string());
        return names;
    };
    const auto en = namesIn("ui_en");
    const auto cn = namesIn("ui_cn");
    EXPECT_EQ(en, cn);
    for (const auto& folder : searchPathsFor("")) {
        // The empty language leaves an empty last entry; joined to the content path it would list
        // the pack's root instead of a search folder.
        if (folder.empty()) continue;
        for (const auto& name : namesIn(folder)) {
            // Both sets are checked because the comparison above does not stop the test when they
            // differ.
            EXPECT_FALSE(en.count(name)) << folder << "/" << name << " hides ui_en/" << name;
            EXPECT_FALSE(cn.count(name)) << folder << "/" << name << " hides ui_cn/" << name;
        }
    }
}

}  // namespace
}  // namespace content_testing
