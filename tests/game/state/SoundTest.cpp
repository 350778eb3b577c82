// Sound effects and music go through the switches; observed on the real audio engine's
// listener.

#include <vector>

#include "engine/audio/AudioEngine.h"
#include "game/state/GameStateFixture.h"

namespace {

// Gathers what the audio engine reports into events, oldest first, so a test can check both which
// events came and their order.
class Sound : public GameStateFixture {
protected:
    void SetUp() override {
        GameStateFixture::SetUp();
        eng::FileUtils::instance().setContentRoot(BRISEL_CONTENT_DIR);
        eng::FileUtils::instance().setSearchPaths({"sound", "snd"});
        // The callback holds this fixture's pointer while the engine is a shared instance, so
        // TearDown has to unhook it before the fixture goes.
        eng::AudioEngine::instance().setListener(
            [this](const eng::AudioEvent& e) { events.push_back(e); });
    }
    void TearDown() override {
        auto& audio = eng::AudioEngine::instance();
        // Unhooked before the two stops, so nothing they report reaches events.
        audio.setListener(nullptr);
        audio.stopBackgroundMusic();
        audio.stopAllEffects();
        GameStateFixture::TearDown();
    }
    std::vector<eng::AudioEventKind> kinds() const {
        std::vector<eng::AudioEventKind> k;
        for (const auto& e : events) k.push_back(e.kind);
        return k;
    }
    std::vector<eng::AudioEvent> events;
};

using K = eng::AudioEventKind;

TEST_F(Sound, EffectPlaysOnceAtPlainSettingsOnlyWhileSoundIsOn) {
    game().playSoundEffect("button.mp3");
    // An ASSERT, because the lines below index events[0], which must exist.
    ASSERT_EQ(kinds(), std::vector<K>{K::Effect});
    EXPECT_EQ(events[0].file, "button.mp3");
    EXPECT_FALSE(events[0].loop);
    EXPECT_EQ(events[0].pitch, 1.0f);
    EXPECT_EQ(events[0].pan, 0.0f);
    EXPECT_EQ(events[0].gain, 1.0f);

    events.clear();
    game().SoundOn = false;
    game().playSoundEffect("button.mp3");
    EXPECT_TRUE(events.empty());
}

TEST_F(Sound, MusicAlwaysStopsWhatPlaysAndStartsOnlyWhileMusicIsOn) {
    auto& audio = eng::AudioEngine::instance();
    game().playMusic("bg1.mp3", true);
    // The stop is reported although this test has started no music yet, which puts the new track
    // at events[1].
    ASSERT_EQ(kinds(), (std::vector<K>{K::MusicStop, K::Music}));
    EXPECT_EQ(events[1].file, "bg1.mp3");
    EXPECT_TRUE(events[1].loop);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());

    events.clear();
    game().MusicOn = false;
    game().playMusic("bg1.mp3", false);
    // With music off the stop still happens, silencing the track started above, and no start
    // follows.
    EXPECT_EQ(kinds(), std::vector<K>{K::MusicStop});
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

}  // namespace
