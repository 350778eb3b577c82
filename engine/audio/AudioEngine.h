#pragma once
// Background music and sound effects over SDL2_mixer. Files are content names resolved through
// the FileUtils search paths; decoded effects are cached. A file that is missing or cannot be
// decoded is logged once and then stays silent. Without an audio device the dummy driver is
// used, so files are still decoded. Main thread only.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEvent.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class SoundCache;
class WorkerQueue;

class AudioEngine {
public:
    static AudioEngine& instance();
    ~AudioEngine();

    // Music. Playing the file already loaded reuses its data; stop keeps it loaded.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void preloadBackgroundMusic(const std::string& file);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;        // started, not paused, not stopped or finished
    void setBackgroundMusicVolume(float volume);  // 0..1, clamped
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Effects. pitch 1 is the file as it is (2 an octave up, 0.5 down; clamped to 0.25..4), pan
    // -1 left .. 1 right, gain 0..1 on top of the effects volume. Returns the effect's id, or -1
    // when nothing plays.
    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void preloadEffect(const std::string& file);
    // Decodes the effects on a worker thread, so that the frame that first plays one (a board's
    // first drop, its first clear) does not decode it. Each joins the cache when the main thread
    // next plays or asks for an effect after its decoding ends. One played before that waits for
    // the worker's decoding of it rather than decoding it a second time (in a window the worker
    // is long done by a board's first drop; a headless run, whose frames come as fast as they
    // are drawn, waits, so it plays the same on any machine); without a worker thread it is
    // decoded then, as without this. While the device's opening is deferred, the list waits for
    // the opening.
    void preloadEffectsAsync(const std::vector<std::string>& files);
    // For tests: waits until the worker has decoded every effect handed to it (woken by each
    // decoding's end), up to the limit; true when it has.
    bool waitForEffectPreloads(std::chrono::milliseconds limit);
    // Whether the effect is decoded and kept (a preload that ended counts).
    bool isEffectLoaded(const std::string& file);
    // Effects decoded on the main thread as they were played, since the last reset (for tests
    // and measuring).
    int effectsDecodedAtPlay() const { return decodedAtPlay_; }
    void unloadEffect(const std::string& file);
    void stopEffect(int id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void setEffectsVolume(float volume);  // 0..1, clamped
    float getEffectsVolume() const { return effectsVolume_; }

    void setListener(std::function<void(const AudioEvent&)> listener) {
        listener_ = std::move(listener);
    }

    // Whether a device (real or dummy) is open; opened on first use.
    bool isAvailable();
    // Puts off opening the device until openDeferred(), for a program that opens audio after its
    // first frame: requests made meanwhile are reported as usual, as played when their file is
    // found, and kept: the music asked for last (paused or not), the effects not stopped, the
    // volumes. None is lost.
    void deferOpening();
    // Opens the device that deferOpening() put off and plays what was kept, as it was asked, the
    // effects with the ids they were given. Nothing is reported again. Does nothing otherwise.
    void openDeferred();
    bool isOpeningDeferred() const { return deferred_ != nullptr; }
    // SDL's name of the driver in use ("dummy" when silent); empty while closed.
    const std::string& driverName() const { return driver_; }
    // Stops everything, frees the decoded data and closes the device (the next call reopens);
    // what a deferred opening kept is dropped, and the next call opens at once.
    void shutdown();
    // For tests: shutdown(), and then as newly made: no listener, both volumes 1, effect ids
    // from 1 again, and no file's problem logged yet.
    void reset();

private:
    AudioEngine();
    bool ensureOpen();
    std::string resolve(const std::string& file, const char* what);
    void reportOnce(const std::string& file, const std::string& problem);
    void report(const AudioEvent& event);
    void applyChannelVolume(int channel);
    // Starts an effect on a free (or the oldest) channel under `id` (0: the next id); false when
    // it could not be played.
    bool startEffect(const std::string& file, AudioEvent& event, int id);
    // Puts what the worker decoded into the cache (main thread).
    void collectDecoded();
    // Waits for the worker's decoding of `path`, when its thread has it in hand, and collects it.
    void awaitPreload(const std::string& path);

    struct Playing {
        int id;
        float gain;
    };

    enum class DeviceState { Closed, Open, Failed };
    DeviceState device_ = DeviceState::Closed;
    std::string driver_;
    std::unique_ptr<SoundCache> sounds_;
    _Mix_Music* music_ = nullptr;
    std::string musicPath_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    int nextEffectId_ = 1;
    std::map<int, Playing> channels_;  // channel -> the effect last started on it
    std::set<std::string> reported_;   // files whose problem was logged already
    std::function<void(const AudioEvent&)> listener_;

    // What was asked while the opening is deferred; null otherwise.
    struct HeldEffect {
        int id;
        std::string file;
        bool loop;
        float pitch, pan, gain;
    };
    struct Held {
        bool music = false;  // a music to start
        std::string musicFile;
        bool musicLoop = false;
        bool musicPaused = false;
        std::vector<HeldEffect> effects;
        bool effectsPaused = false;
    };
    std::unique_ptr<Held> deferred_;
    std::vector<std::string> deferredPreloads_;

    // Effects decoded on the worker, waiting for the main thread; the worker never touches the
    // cache. A chunk's path with null: it could not be decoded, and why.
    struct Decoded {
        std::string path;
        Mix_Chunk* chunk = nullptr;
        std::string problem;
    };
    std::mutex decodedMutex_;
    std::condition_variable decodedOne_;
    std::vector<Decoded> decoded_;
    std::set<std::string> decoding_;  // paths handed to the worker, not yet collected
    std::unique_ptr<WorkerQueue> decoder_;
    int decodedAtPlay_ = 0;
};

}  // namespace eng
