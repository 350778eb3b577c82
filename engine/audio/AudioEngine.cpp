/*
 * Plays one piece of music and many short effects through the mixer, opening the device on first
 * need. While opening is deferred, play, stop and pause requests change a held record instead, and
 * openDeferred replays what is left of it. Effects can be decoded ahead on a worker, which hands
 * finished chunks over through a list under a mutex; the main thread moves them into the cache
 * before it looks there. Play, stop, pause and volume requests are reported to the listener
 * whether or not anything is heard.
 */
#include "engine/audio/AudioEngine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/audio/SoundCache.h"
#include "engine/base/EngineContext.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/WorkerQueue.h"

namespace eng {

namespace {

// NaN keeps the previous value; everything else is held to the range.
float clampOr(float value, float low, float high, float fallback) {
    // std::clamp would let a NaN through, since its comparisons are all false, and mixVolume would
    // then round it to an unspecified number.
    if (std::isnan(value)) return fallback;
    return std::clamp(value, low, high);
}

AudioEvent makeEvent(AudioEventKind kind, const std::string& file = {}, bool loop = false) {
    AudioEvent event;
    event.kind = kind;
    event.file = file;
    event.loop = loop;
    return event;
}

// Takes 0 to 1 and gives the mixer's 0 to 128: 0.5 becomes 64, and 0.3 becomes 38 (38.4 rounded).
int mixVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

const char* audioEventName(AudioEventKind kind) {
    switch (kind) {
        case AudioEventKind::Effect:
            return "sound";
        case AudioEventKind::EffectStop:
            return "sound-stop";
        case AudioEventKind::EffectsPause:
            return "sounds-pause";
        case AudioEventKind::EffectsResume:
            return "sounds-resume";
        case AudioEventKind::EffectsStop:
            return "sounds-stop";
        case AudioEventKind::EffectsVolume:
        case AudioEventKind::MusicVolume:
            return "volume";
        case AudioEventKind::Music:
            return "music";
        case AudioEventKind::MusicStop:
            return "music-stop";
        case AudioEventKind::MusicPause:
            return "music-pause";
        case AudioEventKind::MusicResume:
            return "music-resume";
    }
    return "audio";
}

AudioEngine& AudioEngine::instance() {
    return EngineContext::current().service<AudioEngine>(
        EngineService::AudioEngine, [] { return new AudioEngine; },
        [](AudioEngine& engine) { engine.reset(); }, [](AudioEngine* engine) { delete engine; });
}

AudioEngine::AudioEngine() = default;

AudioEngine::~AudioEngine() {
    shutdown();
}

// A failed opening is remembered, so later sounds do not try the device again each time; shutdown
// sets the state back to Closed and so allows another try.
bool AudioEngine::ensureOpen() {
    if (device_ == DeviceState::Open) return true;
    if (device_ == DeviceState::Failed) return false;
    // SDL works out the processor's features without a lock on the first call that needs them,
    // and the audio converters it picks by them stay missing for the whole run if that answer
    // was partial: asked here, on the main thread, before the audio thread and before any load
    // (see TextureCache, whose worker asks too).
    SDL_HasSSE2();
    OutputFormat output;
    if (!openAudioDevice(output, driver_)) {
        device_ = DeviceState::Failed;
        return false;
    }
    device_ = DeviceState::Open;
    sounds_ = std::make_unique<SoundCache>(output);
    // Volumes set while the device was closed were only stored, so they are applied here; channel
    // -1 means all channels.
    mixer().VolumeMusic(mixVolume(musicVolume_));
    mixer().Volume(-1, mixVolume(effectsVolume_));
    return true;
}

// Asking opens the device if it is still closed.
bool AudioEngine::isAvailable() {
    return ensureOpen();
}

// Has an effect only before the device was first tried; once it is open or has failed, requests
// are handled at once as usual.
void AudioEngine::deferOpening() {
    if (device_ == DeviceState::Closed && !deferred_) deferred_ = std::make_unique<Held>();
}

void AudioEngine::openDeferred() {
    if (!deferred_) return;
    // Taken out of the member first: with deferred_ still set, the play calls below would record
    // the requests again instead of playing them.
    std::unique_ptr<Held> held = std::move(deferred_);
    if (!ensureOpen()) return;
    // Played as asked, but not reported again: the listener heard every request when it was made.
    auto listener = std::move(listener_);
    // A moved-from listener may still be callable, so it is emptied explicitly to keep the replay
    // silent.
    listener_ = nullptr;
    if (held->music) {
        playBackgroundMusic(held->musicFile, held->musicLoop);
        if (held->musicPaused) mixer().PauseMusic();
    }
    for (const HeldEffect& e : held->effects) {
        AudioEvent event = makeEvent(AudioEventKind::Effect, e.file, e.loop);
        event.pitch = e.pitch;
        event.pan = e.pan;
        event.gain = e.gain;
        // The id given out when the effect was requested is passed on, so a caller can still stop
        // the effect by it.
        startEffect(e.file, event, e.id);
    }
    if (held->effectsPaused) mixer().Pause(-1);
    listener_ = std::move(listener);
    // Preloads come last, so files the held effects have just decoded are found in the cache and
    // skipped.
    preloadEffectsAsync(std::exchange(deferredPreloads_, {}));
}

void AudioEngine::shutdown() {
    deferred_.reset();
    deferredPreloads_.clear();
    // The decoding under way ends before the device closes; what it made is freed with the cache.
    if (decoder_) decoder_->discardPending();
    collectDecoded();
    // Discarded jobs never deliver a result; paths left here would make waitForEffectPreloads wait
    // for them and keep the files from being queued again.
    decoding_.clear();
    if (device_ == DeviceState::Open) {
        // Music and cached chunks go while the mixer is still open; closing the device comes last.
        mixer().HaltMusic();
        if (music_) mixer().FreeMusic(music_);
        sounds_.reset();
        closeAudioDevice();
    }
    music_ = nullptr;
    musicPath_.clear();
    driver_.clear();
    channels_.clear();
    device_ = DeviceState::Closed;
}

// Also puts back what shutdown leaves alone. After a plain shutdown the volumes, the listener and
// the effect ids carry over to the next opening.
void AudioEngine::reset() {
    shutdown();
    listener_ = nullptr;
    musicVolume_ = 1.0f;
    effectsVolume_ = 1.0f;
    nextEffectId_ = 1;
    reported_.clear();
    decodedAtPlay_ = 0;
}

void AudioEngine::report(const AudioEvent& event) {
    if (listener_) listener_(event);
}

// Logs only the first problem for a given key until reset, so a broken sound played every frame
// does not flood the log. Missing files are keyed by the requested name, decoding problems by the
// full path.
void AudioEngine::reportOnce(const std::string& file, const std::string& problem) {
    if (reported_.insert(file).second) log("AudioEngine: %s", problem.c_str());
}

std::string AudioEngine::resolve(const std::string& file, const char* what) {
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) reportOnce(file, std::string("cannot find ") + what + " " + file);
    return path;
}

// --- music ---

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    if (deferred_ || !ensureOpen()) return;
    std::string path = resolve(file, "music");
    // Music that is already loaded is left as it is, even while it plays.
    if (path.empty() || (music_ && path == musicPath_)) return;
    // The new music is loaded before the old is freed, so a file that cannot be decoded leaves the
    // old one loaded and playing.
    Mix_Music* loaded = mixer().LoadMUS(path.c_str());
    if (!loaded) {
        reportOnce(path, "cannot decode music " + path + ": " + Mix_GetError());
        return;
    }
    if (music_) {
        mixer().HaltMusic();
        mixer().FreeMusic(music_);
    }
    music_ = loaded;
    musicPath_ = path;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    AudioEvent event = makeEvent(AudioEventKind::Music, file, loop);
    if (deferred_) {
        event.audible = !resolve(file, "music").empty();
        // Only the latest music request is held, and a new one starts unpaused, as it would on an
        // open device.
        deferred_->music = event.audible;
        deferred_->musicFile = file;
        deferred_->musicLoop = loop;
        deferred_->musicPaused = false;
    } else if (ensureOpen()) {
        std::string path = FileUtils::instance().fullPathForFilename(file);
        // An empty path is passed on too, because the preload is what logs the missing file.
        if (!music_ || path.empty() || path != musicPath_) preloadBackgroundMusic(file);
        // After a failed load musicPath_ still names the old music, so comparing paths keeps that
        // from being started in place of the one asked for.
        if (music_ && path == musicPath_) {
            // -1 repeats without end, 0 plays the music through once.
            if (mixer().PlayMusic(music_, loop ? -1 : 0) == 0) {
                event.audible = true;
            } else {
                reportOnce(path, "cannot play music " + path + ": " + Mix_GetError());
            }
        }
    }
    report(event);
}

void AudioEngine::stopBackgroundMusic() {
    // The music stays loaded, so playing it again needs no decoding.
    if (device_ == DeviceState::Open) mixer().HaltMusic();
    if (deferred_) deferred_->music = false;
    report(makeEvent(AudioEventKind::MusicStop));
}

void AudioEngine::pauseBackgroundMusic() {
    if (device_ == DeviceState::Open) mixer().PauseMusic();
    if (deferred_) deferred_->musicPaused = true;
    report(makeEvent(AudioEventKind::MusicPause));
}

void AudioEngine::resumeBackgroundMusic() {
    if (device_ == DeviceState::Open) mixer().ResumeMusic();
    if (deferred_) deferred_->musicPaused = false;
    report(makeEvent(AudioEventKind::MusicResume));
}

bool AudioEngine::isBackgroundMusicPlaying() const {
    if (deferred_) return deferred_->music && !deferred_->musicPaused;
    // The mixer counts paused music as playing, so both questions are needed.
    return device_ == DeviceState::Open && mixer().PlayingMusic() && !mixer().PausedMusic();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // The listener gets the value after clamping: asking for 1.5 stores and reports 1.0.
    musicVolume_ = clampOr(volume, 0.0f, 1.0f, musicVolume_);
    if (device_ == DeviceState::Open) mixer().VolumeMusic(mixVolume(musicVolume_));
    AudioEvent event = makeEvent(AudioEventKind::MusicVolume);
    event.value = musicVolume_;
    report(event);
}

// --- effects ---

void AudioEngine::preloadEffect(const std::string& file) {
    if (deferred_ || !ensureOpen()) return;
    std::string path = resolve(file, "sound");
    if (path.empty()) return;
    std::string problem;
    if (!sounds_->get(path, 1.0f, problem))
        reportOnce(path, "cannot decode sound " + path + ": " + problem);
}

void AudioEngine::preloadEffectsAsync(const std::vector<std::string>& files) {
    if (deferred_) {
        // Names are kept as given and looked up only once the device opens.
        deferredPreloads_.insert(deferredPreloads_.end(), files.begin(), files.end());
        return;
    }
    if (files.empty() || !ensureOpen()) return;
    // Takes in finished chunks first, so that the cache check below sees them.
    collectDecoded();
    // SDL keeps per-thread data (its error text) that only it can free for a thread it did not
    // start.
    if (!decoder_) decoder_ = std::make_unique<WorkerQueue>([] { SDL_TLSCleanup(); });
    for (const std::string& file : files) {
        std::string path = resolve(file, "sound");
        // The order matters: a cached path must not enter decoding_, since no job would ever take
        // it out. A path already there is being decoded and is not queued twice.
        if (path.empty() || sounds_->has(path) || !decoding_.insert(path).second) continue;
        decoder_->post([this, path] {
            // Decoding reads only the device's format, fixed while it is open; the cache and
            // the channels stay the main thread's.
            Decoded done{path, mixer().LoadWAV(path.c_str()), {}};
            // SDL keeps its error text per thread, so it must be read here on the worker and
            // carried along.
            if (!done.chunk) done.problem = Mix_GetError();
            {
                std::lock_guard<std::mutex> lock(decodedMutex_);
                decoded_.push_back(std::move(done));
            }
            decodedOne_.notify_all();
        });
    }
}

bool AudioEngine::waitForEffectPreloads(std::chrono::milliseconds limit) {
    runInlineWorkerJobs();  // a decoder without a thread decodes here
    {
        std::unique_lock<std::mutex> lock(decodedMutex_);
        // Paths leave decoding_ only in collectDecoded, so finished but uncollected ones count on
        // both sides. With three asked and one finished, the wait goes on until decoded_ holds
        // three; with none asked it ends at once.
        const std::size_t asked = decoding_.size();
        if (!decodedOne_.wait_for(lock, limit, [&] { return decoded_.size() >= asked; })) {
            return false;
        }
    }
    collectDecoded();
    return true;
}

bool AudioEngine::isEffectLoaded(const std::string& file) {
    collectDecoded();
    if (!sounds_) return false;
    const std::string path = FileUtils::instance().fullPathForFilename(file);
    return !path.empty() && sounds_->has(path);
}

void AudioEngine::collectDecoded() {
    std::vector<Decoded> done;
    {
        std::lock_guard<std::mutex> lock(decodedMutex_);
        // Swapping keeps the lock short: the worker can deliver more while these are put into the
        // cache.
        done.swap(decoded_);
    }
    for (Decoded& d : done) {
        decoding_.erase(d.path);
        if (!d.chunk) {
            reportOnce(d.path, "cannot decode sound " + d.path + ": " + d.problem);
        } else if (sounds_) {
            // The chunk belongs to the cache from here on; without a cache it is freed below.
            sounds_->adopt(d.path, d.chunk);
        } else {
            mixer().FreeChunk(d.chunk);
        }
    }
}

void AudioEngine::unloadEffect(const std::string& file) {
    if (device_ != DeviceState::Open) return;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (!path.empty()) sounds_->unload(path);
}

// Returns an id for stopEffect, or -1 when nothing was started or held. Out-of-range values are
// clamped, and NaN becomes normal pitch, centre or full gain.
int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) {
    AudioEvent event = makeEvent(AudioEventKind::Effect, file, loop);
    event.pitch = clampOr(pitch, 0.25f, 4.0f, 1.0f);
    event.pan = clampOr(pan, -1.0f, 1.0f, 0.0f);
    event.gain = clampOr(gain, 0.0f, 1.0f, 1.0f);
    event.id = -1;

    if (deferred_) {
        if (!resolve(file, "sound").empty()) {
            event.id = nextEffectId_++;
            event.audible = true;
            deferred_->effects.push_back(
                HeldEffect{event.id, file, loop, event.pitch, event.pan, event.gain});
        }
    } else if (ensureOpen()) {
        // Id 0 makes startEffect draw a new one, and only if a channel is found.
        startEffect(file, event, 0);
    }
    report(event);
    return event.id;
}

void AudioEngine::awaitPreload(const std::string& path) {
    // Without a worker thread nobody would finish the job during the wait, so the full limit would
    // pass for nothing; startEffect then decodes the file itself.
    if (!decoder_ || !decoder_->hasThread() || decoding_.count(path) == 0) return;
    {
        // A decoding always ends; the limit only keeps a stuck worker from hanging the game.
        std::unique_lock<std::mutex> lock(decodedMutex_);
        decodedOne_.wait_for(lock, std::chrono::seconds(10), [&] {
            return std::any_of(decoded_.begin(), decoded_.end(),
                               [&](const Decoded& d) { return d.path == path; });
        });
    }
    collectDecoded();
}

bool AudioEngine::startEffect(const std::string& file, AudioEvent& event, int id) {
    collectDecoded();  // one decoded since the frame began is taken, not decoded again
    Mix_Chunk* chunk = nullptr;
    std::string path = resolve(file, "sound");
    std::string problem;
    if (!path.empty()) {
        awaitPreload(path);
        // Counts plays that found nothing preloaded. It must be asked before get, which loads the
        // file.
        if (!sounds_->has(path)) ++decodedAtPlay_;
        chunk = sounds_->get(path, event.pitch, problem);
    }
    if (!path.empty() && !chunk) reportOnce(path, "cannot decode sound " + path + ": " + problem);
    if (!chunk) return false;
    const bool loop = event.loop;
    int channel = mixer().PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: the oldest effect gives way to the new one.
        int oldest = mixer().GroupOldest(-1);
        if (oldest >= 0) {
            mixer().HaltChannel(oldest);
            channel = mixer().PlayChannel(oldest, chunk, loop ? -1 : 0);
        }
    }
    if (channel < 0) return false;
    // Overwriting the channel's entry retires the former effect's id, so a late stopEffect for
    // that one cannot halt the new effect.
    channels_[channel] = Playing{id > 0 ? id : nextEffectId_++, event.gain};
    applyChannelVolume(channel);
    // Panning stays on a channel until changed, so every start sets it (centre included).
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - event.pan)));
    // The side the sound leans to stays full and the other fades: pan 0.5 gives left 128 and right
    // 255, pan -1 gives 255 and 0.
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + event.pan)));
    mixer().SetPanning(channel, left, right);
    event.id = channels_[channel].id;
    event.audible = true;
    return true;
}

void AudioEngine::applyChannelVolume(int channel) {
    auto found = channels_.find(channel);
    // A channel that has played nothing yet counts as full gain. With volume 0.5 and gain 0.5 the
    // channel gets 32 of 128.
    float gain = found == channels_.end() ? 1.0f : found->second.gain;
    mixer().Volume(channel, mixVolume(effectsVolume_ * gain));
}

void AudioEngine::stopEffect(int id) {
    if (device_ == DeviceState::Open) {
        for (const auto& [channel, playing] : channels_) {
            if (playing.id == id) mixer().HaltChannel(channel);
        }
    }
    // A held effect is removed, so it will not start when the device opens.
    if (deferred_)
        std::erase_if(deferred_->effects, [id](const HeldEffect& e) { return e.id == id; });
    AudioEvent event = makeEvent(AudioEventKind::EffectStop);
    event.id = id;
    report(event);
}

void AudioEngine::pauseAllEffects() {
    if (device_ == DeviceState::Open) mixer().Pause(-1);
    // Held as one flag for all effects: openDeferred starts them first and then pauses every
    // channel.
    if (deferred_) deferred_->effectsPaused = true;
    report(makeEvent(AudioEventKind::EffectsPause));
}

void AudioEngine::resumeAllEffects() {
    if (device_ == DeviceState::Open) mixer().Resume(-1);
    if (deferred_) deferred_->effectsPaused = false;
    report(makeEvent(AudioEventKind::EffectsResume));
}

void AudioEngine::stopAllEffects() {
    if (device_ == DeviceState::Open) mixer().HaltChannel(-1);
    if (deferred_) deferred_->effects.clear();
    report(makeEvent(AudioEventKind::EffectsStop));
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampOr(volume, 0.0f, 1.0f, effectsVolume_);
    // Calling AllocateChannels with -1 changes nothing and returns the number of channels.
    if (device_ == DeviceState::Open) {
        // Each channel keeps its effect's own gain under the new volume.
        for (int channel = 0, count = mixer().AllocateChannels(-1); channel < count; ++channel)
            applyChannelVolume(channel);
    }
    AudioEvent event = makeEvent(AudioEventKind::EffectsVolume);
    event.value = effectsVolume_;
    report(event);
}

}  // namespace eng
