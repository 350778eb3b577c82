/*
 * Checks the process-wide audio engine from two sides: the events it reports to a listener, and
 * what SDL_mixer says about its channels and music. The fixture resets the engine, lets it open a
 * device, writes a sound in that device's format and records the events. Since engine and mixer
 * state outlive a test, the reset before and after is what keeps volumes, ids, logged names and
 * listeners from leaking into the next one. Further tests use the sound cache directly, fall back
 * to the dummy driver, postpone the opening of the device and decode effects on a worker.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SoundCache.h"
#include "engine/audio/WavWriter.h"
#include "engine/base/FileUtils.h"
#include "engine/storage/TestSupport.h"

using eng::AudioEngine;
using eng::AudioEvent;
using eng::AudioEventKind;
using testing_support::LogCapture;
using testing_support::TempDir;

namespace {

// Each test gets an open device, a temporary directory as the only search path, and a listener
// that appends to events_.
class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        audio().reset();
        // The reset leaves the device closed and this call opens it again. It has to come before
        // Mix_QuerySpec, which can report a format only for an open device.
        ASSERT_TRUE(audio().isAvailable());
        Mix_QuerySpec(&rate_, &format_, &channels_);
        savedPaths_ = eng::FileUtils::instance().searchPaths();
        eng::FileUtils::instance().setSearchPaths({dir_.path()});
        // Long enough (two seconds) that a started effect is still playing when checked.
        testing_support::writeWav(dir_.file("beep.wav"),
                                  testing_support::rampSamples(rate_ * 2, channels_), rate_,
                                  channels_);
        // The lambda holds a pointer to this fixture, so the engine must forget it before the
        // fixture is gone; the reset in TearDown sees to that.
        audio().setListener([this](const AudioEvent& e) { events_.push_back(e); });
    }
    void TearDown() override {
        audio().reset();
        eng::FileUtils::instance().setSearchPaths(savedPaths_);
    }
    static AudioEngine& audio() { return AudioEngine::instance(); }

    TempDir dir_;
    // Rate, format and channels as the open device reports them. Test sounds are written to match,
    // so they need no conversion.
    int rate_ = 0;
    Uint16 format_ = 0;
    int channels_ = 0;
    std::vector<std::string> savedPaths_;
    std::vector<AudioEvent> events_;
};

}  // namespace

TEST_F(AudioEngineTest, EveryCallReachesTheListener) {
    // After the file come loop, pitch, pan and gain, which the checks at the end read back from
    // the first event.
    int id = audio().playEffect("beep.wav", true, 1.5f, -0.5f, 0.25f);
    audio().pauseAllEffects();
    audio().resumeAllEffects();
    audio().stopAllEffects();
    audio().setEffectsVolume(0.3f);
    audio().playBackgroundMusic("beep.wav", true);
    audio().pauseBackgroundMusic();
    audio().resumeBackgroundMusic();
    audio().setBackgroundMusicVolume(2.0f);  // clamped
    audio().stopBackgroundMusic();

    struct Expected {
        AudioEventKind kind;
        const char* name;
        std::string file;
        bool loop;
        float value;
    };
    // One row for each call above, in the same order. Both volume events are named "volume", so
    // only the kind tells effects from music, and the value is 0 for events that carry no volume.
    const Expected expected[] = {
        {AudioEventKind::Effect, "sound", "beep.wav", true, 0},
        {AudioEventKind::EffectsPause, "sounds-pause", "", false, 0},
        {AudioEventKind::EffectsResume, "sounds-resume", "", false, 0},
        {AudioEventKind::EffectsStop, "sounds-stop", "", false, 0},
        {AudioEventKind::EffectsVolume, "volume", "", false, 0.3f},
        {AudioEventKind::Music, "music", "beep.wav", true, 0},
        {AudioEventKind::MusicPause, "music-pause", "", false, 0},
        {AudioEventKind::MusicResume, "music-resume", "", false, 0},
        {AudioEventKind::MusicVolume, "volume", "", false, 1.0f},
        {AudioEventKind::MusicStop, "music-stop", "", false, 0},
    };
    // Stops on a different count, because the loop uses the same index for both lists.
    ASSERT_EQ(events_.size(), std::size(expected));
    for (size_t i = 0; i < events_.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events_[i].kind, expected[i].kind);
        EXPECT_STREQ(eng::audioEventName(events_[i].kind), expected[i].name);
        EXPECT_EQ(events_[i].file, expected[i].file);
        EXPECT_EQ(events_[i].loop, expected[i].loop);
        EXPECT_FLOAT_EQ(events_[i].value, expected[i].value);
    }
    EXPECT_GT(id, 0);
    EXPECT_EQ(events_[0].id, id);
    EXPECT_TRUE(events_[0].audible);
    EXPECT_FLOAT_EQ(events_[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(events_[0].pan, -0.5f);
    EXPECT_FLOAT_EQ(events_[0].gain, 0.25f);
    // Index 5 is the start of the music, after the five effect calls.
    EXPECT_TRUE(events_[5].audible);
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
}

TEST_F(AudioEngineTest, MusicStateFollowsPlayPauseResumeAndStop) {
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("beep.wav", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    // The engine counts paused music as not playing, whereas Mix_PlayingMusic would still report
    // it as playing.
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Stopped music stays loaded and plays again.
    audio().playBackgroundMusic("beep.wav", false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().setBackgroundMusicVolume(0.5f);
    // Passing -1 asks for the volume without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
}

TEST_F(AudioEngineTest, EffectsPlayOnChannelsWithTheirGainUnderTheEffectsVolume) {
    int quiet = audio().playEffect("beep.wav", false, 1.0f, 0.0f, 0.5f);
    int loud = audio().playEffect("beep.wav", true, 2.0f, 1.0f, 1.0f);
    ASSERT_GT(quiet, 0);
    ASSERT_GT(loud, quiet);
    std::vector<int> volumes;
    // Which channels the engine picks is left open, so the volumes of all playing ones are
    // gathered and sorted. Mix_AllocateChannels(-1) only returns the number of channels.
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        if (Mix_Playing(c)) volumes.push_back(Mix_Volume(c, -1));
    std::sort(volumes.begin(), volumes.end());
    EXPECT_EQ(volumes, (std::vector<int>{MIX_MAX_VOLUME / 2, MIX_MAX_VOLUME}));

    audio().setEffectsVolume(0.5f);
    volumes.clear();
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
        if (Mix_Playing(c)) volumes.push_back(Mix_Volume(c, -1));
    std::sort(volumes.begin(), volumes.end());
    // Effects already playing follow the new volume at once, and each keeps its own gain: 0.5 *
    // 0.5 gives a quarter of the maximum, 1.0 * 0.5 a half.
    EXPECT_EQ(volumes, (std::vector<int>{MIX_MAX_VOLUME / 4, MIX_MAX_VOLUME / 2}));

    audio().pauseAllEffects();
    // With -1 the mixer counts channels, so this means both effects are paused.
    EXPECT_EQ(Mix_Paused(-1), 2);
    audio().resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio().stopEffect(quiet);
    EXPECT_EQ(Mix_Playing(-1), 1);
    audio().stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioEngineTest, WhenEveryChannelIsBusyTheOldestEffectGivesWay) {
    const int channels = Mix_AllocateChannels(-1);
    std::vector<int> ids;
    // Three requests more than there are channels, all looping so that none can end by itself and
    // free one. Each must still get a valid id, which takes stopping an effect that is playing.
    for (int i = 0; i < channels + 3; ++i) ids.push_back(audio().playEffect("beep.wav", true));
    for (int id : ids) EXPECT_GT(id, 0);
    EXPECT_EQ(Mix_Playing(-1), channels);
}

TEST_F(AudioEngineTest, MissingOrUndecodableFilesAreSilentAndLoggedOnce) {
    // This file exists but holds no audio, so it fails in decoding where the missing ones fail in
    // the search.
    testing_support::writeBytes(dir_.file("broken.mp3"), std::string(4096, '\x55'));
    LogCapture logs;
    // Repeating the calls shows that a failure is remembered. A play and a preload of the same
    // missing effect also share a single log line.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(audio().playEffect("missing-effect.mp3"), -1);
        EXPECT_EQ(audio().playEffect("broken.mp3", false, 2.0f), -1);
        audio().playBackgroundMusic("missing-music.mp3", true);
        EXPECT_FALSE(audio().isBackgroundMusicPlaying());
        audio().preloadEffect("missing-effect.mp3");
    }
    EXPECT_EQ(logs.count({"AudioEngine", "missing-effect.mp3"}), 1);
    EXPECT_EQ(logs.count({"AudioEngine", "broken.mp3"}), 1);
    EXPECT_EQ(logs.count({"AudioEngine", "missing-music.mp3"}), 1);
    // The calls are still reported, as calls that made no sound.
    ASSERT_EQ(events_.size(), 9u);
    for (const auto& e : events_) EXPECT_FALSE(e.audible) << e.file;
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioEngineTest, ResetForgetsTheListenerTheVolumesTheIdsAndWhatWasLogged) {
    LogCapture logs;
    EXPECT_EQ(audio().playEffect("missing-effect.mp3"), -1);
    // The failed play before it used up no id, so the first effect that sounds gets 1.
    EXPECT_EQ(audio().playEffect("beep.wav"), 1);
    EXPECT_EQ(audio().playEffect("beep.wav", true), 2);
    audio().playBackgroundMusic("beep.wav", true);
    audio().setEffectsVolume(0.3f);
    audio().setBackgroundMusicVolume(0.2f);
    // Taken just before the reset, so that any later event would show that the old listener is
    // still attached.
    const size_t heard = events_.size();

    audio().reset();
    EXPECT_EQ(audio().driverName(), "");  // closed until the next call
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    EXPECT_FLOAT_EQ(audio().getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio().getBackgroundMusicVolume(), 1.0f);

    EXPECT_EQ(audio().playEffect("missing-effect.mp3"), -1);
    EXPECT_EQ(logs.count({"AudioEngine", "missing-effect.mp3"}), 2);  // logged once more
    // The numbering starts again at 1, so an id from before a reset may name another effect
    // afterwards.
    EXPECT_EQ(audio().playEffect("beep.wav"), 1);
    EXPECT_EQ(Mix_Playing(-1), 1);  // the looping effect went with the old device
    // For channel -1 the mixer answers with the average over all channels, so the maximum means
    // that not one of them kept the lowered volume.
    EXPECT_EQ(Mix_Volume(-1, -1), MIX_MAX_VOLUME);
    EXPECT_EQ(events_.size(), heard) << "the listener set before the reset still hears calls";
}

TEST_F(AudioEngineTest, DecodedEffectsKeepTheirSamplesAndPitchChangesTheirLength) {
    const int frames = 1000;
    auto samples = testing_support::rampSamples(frames, channels_);
    testing_support::writeWav(dir_.file("ramp.wav"), samples, rate_, channels_);
    // The samples are written and compared as 16-bit integers, which makes sense only if the
    // device uses that format too.
    ASSERT_EQ(format_, AUDIO_S16SYS);

    eng::OutputFormat output{rate_, format_, channels_};
    eng::SoundCache cache(output);
    std::string problem;
    const std::string path = dir_.file("ramp.wav");
    Mix_Chunk* original = cache.get(path, 1.0f, problem);
    ASSERT_TRUE(original) << problem;
    // Written in the device's own format, the file decodes to exactly its samples.
    ASSERT_EQ(original->alen, samples.size() * sizeof(int16_t));
    EXPECT_EQ(std::vector<int16_t>(reinterpret_cast<int16_t*>(original->abuf),
                                   reinterpret_cast<int16_t*>(original->abuf) + samples.size()),
              samples);
    EXPECT_EQ(cache.get(path, 1.0f, problem), original);  // cached

    Mix_Chunk* up = cache.get(path, 2.0f, problem);
    Mix_Chunk* down = cache.get(path, 0.5f, problem);
    ASSERT_TRUE(up && down);
    // Pitch is made by resampling to another length: 1000 frames become 500 at pitch 2 and 2000 at
    // 0.5.
    EXPECT_EQ(up->alen, original->alen / 2);
    EXPECT_EQ(down->alen, original->alen * 2);
    // 2.001 rounds to 2.00, so it finds the entry made for 2 and returns the same chunk.
    EXPECT_EQ(cache.get(path, 2.001f, problem), up);  // the same pitch to the hundredth

    // A chunk that is playing is stopped before its data is freed.
    int channel = Mix_PlayChannel(-1, up, -1);
    ASSERT_GE(channel, 0);
    cache.unload(path);
    EXPECT_FALSE(Mix_Playing(channel));
    EXPECT_NE(cache.get(path, 2.0f, problem), nullptr);
}

TEST_F(AudioEngineTest, Mp3ContentDecodes) {
    std::string mp3;
    std::error_code ec;
    // With the error code overload a missing directory gives an empty range instead of an
    // exception, and the test is then skipped.
    for (const auto& entry : std::filesystem::directory_iterator(BRISEL_CONTENT_DIR "/sound", ec)) {
        if (entry.path().extension() == ".mp3") {
            mp3 = entry.path().string();
            break;
        }
    }
    if (mp3.empty()) GTEST_SKIP() << "no MP3 under content/sound yet";
    eng::SoundCache cache(eng::OutputFormat{rate_, format_, channels_});
    std::string problem;
    Mix_Chunk* chunk = cache.get(mp3, 1.0f, problem);
    ASSERT_TRUE(chunk) << mp3 << ": " << problem;
    EXPECT_GT(chunk->alen, 0u);
    LogCapture logs;
    // The engine gets the whole path here, not a name to look for in the search paths.
    EXPECT_GT(audio().playEffect(mp3), 0);
    audio().playBackgroundMusic(mp3, true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_EQ(logs.lines().size(), 0u);
}

TEST_F(AudioEngineTest, WithoutADeviceTheDummyDriverStillDecodes) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    // Copied because the pointer from getenv may no longer be valid once the variable is changed;
    // afterwards the pointer is only compared with null.
    std::string saved = previous ? previous : "";
    // The driver is chosen when the device opens, so the engine has to be closed before the
    // variable changes.
    audio().shutdown();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);  // forget a fallback made earlier in this process
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        LogCapture logs;
        // This call opens the device again. The unknown driver fails, and the engine falls back to
        // the dummy one and logs that once.
        EXPECT_TRUE(audio().isAvailable());
        EXPECT_EQ(audio().driverName(), "dummy");
        EXPECT_EQ(logs.count({"AudioEngine", "no audio device"}), 1)
            << ::testing::PrintToString(logs.lines());
        EXPECT_GT(audio().playEffect("beep.wav"), 0);
    }
    // A variable that was unset is removed again, since an empty value is not the same as none.
    if (previous) {
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    } else {
        unsetenv("SDL_AUDIODRIVER");
    }
}

// A program that opens audio after its first frame: what was asked before is reported at once,
// kept, and played when the device opens, the stopped effects and missing files excepted.
TEST_F(AudioEngineTest, ADeferredOpeningPlaysWhatWasAskedMeanwhileWhenItOpens) {
    // The fixture has already opened the device, so it is closed first; there would be no opening
    // left to defer otherwise.
    audio().shutdown();
    audio().deferOpening();
    ASSERT_TRUE(audio().isOpeningDeferred());
    audio().playBackgroundMusic("beep.wav", true);
    const int kept = audio().playEffect("beep.wav", true, 1.0f, 0.0f, 0.5f);
    const int stopped = audio().playEffect("beep.wav", true);
    audio().stopEffect(stopped);
    // The search for the file needs no device, so the failure is known and returned at once.
    const int missing = audio().playEffect("absent.wav");
    audio().setEffectsVolume(0.5f);

    // SDL's own record shows that none of the calls above started the audio subsystem.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device opened before it was asked to";
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // Music, two effects, the stop of one, the missing effect and the volume change, in that
    // order; index 4 below is therefore the missing file.
    ASSERT_EQ(events_.size(), 6u);
    EXPECT_TRUE(events_[0].audible);
    EXPECT_GT(kept, 0);
    EXPECT_EQ(events_[1].id, kept);
    EXPECT_TRUE(events_[1].audible);
    EXPECT_NE(stopped, kept);
    EXPECT_EQ(missing, -1);
    EXPECT_FALSE(events_[4].audible);

    audio().openDeferred();
    EXPECT_FALSE(audio().isOpeningDeferred());
    EXPECT_EQ(events_.size(), 6u) << "a kept request was reported again";
    EXPECT_TRUE(Mix_PlayingMusic());
    // Of the three effects asked for, one was stopped and one was missing, so a single one is left
    // to start.
    EXPECT_EQ(Mix_Playing(-1), 1);
    for (int c = 0; c < Mix_AllocateChannels(-1); ++c) {
        if (Mix_Playing(c)) {
            // The volume was set after the effect was asked for and still applies: gain 0.5 times
            // volume 0.5 is a quarter of the maximum.
            EXPECT_EQ(Mix_Volume(c, -1), MIX_MAX_VOLUME / 4);
        }
    }
    // The effect plays under the id it was given when asked for.
    audio().stopEffect(kept);
    EXPECT_EQ(Mix_Playing(-1), 0);
    // Later requests play at once.
    EXPECT_GT(audio().playEffect("beep.wav", true), kept);
    EXPECT_EQ(Mix_Playing(-1), 1);
}

// Pauses and stops asked for before the device opens hold when it does.
TEST_F(AudioEngineTest, ADeferredOpeningKeepsPausesAndStops) {
    // The function holds what is asked for between the plays and the opening; the other fields are
    // the mixer's state expected afterwards.
    struct Case {
        const char* name;
        std::function<void()> then;
        bool musicPlaying, musicPaused;
        int effectsPlaying, effectsPaused;
    };
    // SDL_mixer counts paused sound as playing, so the paused case expects true in both music
    // fields and 1 in both effect counts.
    const Case cases[] = {
        {"paused",
         [] {
             audio().pauseBackgroundMusic();
             audio().pauseAllEffects();
         },
         true, true, 1, 1},
        {"paused and resumed",
         [] {
             audio().pauseBackgroundMusic();
             audio().pauseAllEffects();
             audio().resumeBackgroundMusic();
             audio().resumeAllEffects();
         },
         true, false, 1, 0},
        {"stopped",
         [] {
             audio().stopBackgroundMusic();
             audio().stopAllEffects();
         },
         false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closing at the start of each round clears what the previous case left playing or paused,
        // so the cases do not depend on their order.
        audio().shutdown();
        audio().deferOpening();
        audio().playBackgroundMusic("beep.wav", true);
        audio().playEffect("beep.wav", true);
        c.then();
        audio().openDeferred();
        EXPECT_EQ(Mix_PlayingMusic() != 0, c.musicPlaying);
        EXPECT_EQ(Mix_PausedMusic() != 0, c.musicPaused);
        EXPECT_EQ(Mix_Playing(-1), c.effectsPlaying);
        EXPECT_EQ(Mix_Paused(-1), c.effectsPaused);
    }
}

// Effects decoded ahead on the worker are in the cache for their first play: a board's first
// drop does not decode its sounds. What cannot be found or decoded is logged once, as a play of
// it would; a deferred opening keeps the list for when it opens; a shutdown while the worker
// decodes loses nothing and leaks nothing.
TEST_F(AudioEngineTest, EffectsPreloadedOnAWorkerAreReadyForTheirFirstPlay) {
    using namespace std::chrono_literals;
    testing_support::writeWav(dir_.file("ramp.wav"), testing_support::rampSamples(1000, channels_),
                              rate_, channels_);
    testing_support::writeBytes(dir_.file("broken.mp3"), std::string(4096, '\x55'));
    LogCapture logs;
    EXPECT_FALSE(audio().isEffectLoaded("beep.wav"));
    // One name comes twice, one file cannot be decoded and one does not exist; none of these may
    // keep the worker from finishing the rest.
    audio().preloadEffectsAsync({"beep.wav", "ramp.wav", "broken.mp3", "missing.wav", "beep.wav"});
    // The minute is an upper bound and not a delay: the wait returns as soon as the work is done.
    ASSERT_TRUE(audio().waitForEffectPreloads(60s)) << "the worker never finished";
    EXPECT_TRUE(audio().isEffectLoaded("beep.wav"));
    EXPECT_TRUE(audio().isEffectLoaded("ramp.wav"));
    EXPECT_FALSE(audio().isEffectLoaded("broken.mp3"));
    EXPECT_EQ(logs.count({"AudioEngine", "broken.mp3"}), 1);
    EXPECT_EQ(logs.count({"AudioEngine", "missing.wav"}), 1);
    EXPECT_GT(audio().playEffect("beep.wav"), 0);
    EXPECT_EQ(Mix_Playing(-1), 1);
    // The failure found by the worker is remembered for plays as well, so this call fails without
    // a second log line.
    EXPECT_EQ(audio().playEffect("broken.mp3"), -1);
    EXPECT_EQ(logs.count({"AudioEngine", "broken.mp3"}), 1) << "logged again on its play";

    // A shutdown also empties the cache, so finding ramp.wav loaded further down proves that the
    // list kept during the deferral was worked through.
    audio().shutdown();
    audio().deferOpening();
    audio().preloadEffectsAsync({"ramp.wav"});
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "a preload opened the device early";
    audio().openDeferred();
    ASSERT_TRUE(audio().waitForEffectPreloads(60s));
    EXPECT_TRUE(audio().isEffectLoaded("ramp.wav"));

    // Played while the worker still decodes it (the last of a dozen): the play waits for that
    // decoding instead of decoding the file a second time on the main thread.
    std::vector<std::string> queued;
    for (int i = 0; i < 12; ++i) {
        queued.push_back("long" + std::to_string(i) + ".wav");
        testing_support::writeWav(dir_.file(queued.back()),
                                  testing_support::rampSamples(rate_ * 2, channels_), rate_,
                                  channels_);
    }
    // The counter is compared with its value from before, as earlier plays may already have raised
    // it.
    const int decodedAtPlay = audio().effectsDecodedAtPlay();
    audio().preloadEffectsAsync(queued);
    // Asked for straight after queueing, with eleven two-second files ahead of it, so the worker
    // has most likely not reached it yet.
    EXPECT_GT(audio().playEffect(queued.back()), 0);
    EXPECT_EQ(audio().effectsDecodedAtPlay(), decodedAtPlay) << "decoded again to be played";
    EXPECT_TRUE(audio().isEffectLoaded(queued.back()));

    // Closed while the worker may still be decoding: what it made is freed with the cache.
    audio().preloadEffectsAsync({"beep.wav"});
    audio().shutdown();
    EXPECT_FALSE(audio().isEffectLoaded("beep.wav"));
}
