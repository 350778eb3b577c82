#pragma once
// The engine's services (director, release pool, texture cache, animation data, audio, store,
// files, HTTP, Java host) live in one context, the way a program holds them: a shell (the desktop
// program, the library a Java VM loads, a test program) creates one and destroys it, and every
// service's instance() reaches the context's. Each service is made on first use, so the game
// calls `Director::instance()` as before; a program that made no context gets one made on first
// use and torn down at exit, in the same order.
//
// Why a context and not nine function-local statics: the statics died in the reverse order of
// their first use, which no one chose (a texture could outlive what drew it), and a test had to
// reset each of them by hand, so one left out carried its state into the next test. Here the
// order of going is written once (EngineService, below), and reset() puts every service back as
// a fresh start would.
//
// Made and torn down on the main thread. instance() of a service that is already made may be
// called from any thread that the service itself allows.

#include <atomic>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace eng {

// In the order the context tears them down (and resets them): the store writes what is pending
// and closes first, audio stops, the scene tree goes with the release pool drained after it,
// then what the scene's nodes held (animation data, textures), the transfers, the Java host, the
// pool once more for whatever the others released, and the file settings last, since every
// other service resolves names through them until it goes.
enum class EngineService : std::size_t {
    KeyValueStore,
    AudioEngine,
    Director,
    ArmatureDataManager,
    TextureCache,
    HttpClient,
    JavaHostRegistry,
    AutoreleasePool,
    FileUtils,
    Count
};
const char* engineServiceName(EngineService service);

class EngineContext {
public:
    // Becomes the current context (the one instance() reaches) until destroyed. One made while
    // another is current stands in for it until it goes (a test's own program run), and must go
    // first.
    EngineContext();
    // Tears the services down in the order above; the context current before this one returns.
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context the shell made; without one, the process's own, made now.
    static EngineContext& current();
    // The current context if there is one (never makes one), for code running at shutdown.
    static EngineContext* existing();

    // Every service back as a fresh start would have it, in the order above, except those in
    // `keep`, which stay as they are (a test that means one to survive says so here).
    struct ResetOptions {
        std::vector<EngineService> keep;
    };
    void reset(const ResetOptions& options);
    void reset() { reset(ResetOptions{}); }

    // Tears down the services made so far, in the order above. The context stays current and
    // empty: a later instance() makes that service anew.
    void tearDown();

    // Whether the service has been made in this context.
    bool has(EngineService service) const;
    // Told of each service as it is torn down, in order (for tests and logs).
    void setTearDownObserver(std::function<void(EngineService)> observer) {
        tearDownObserver_ = std::move(observer);
    }

    // Used by the services' instance(): the service made by `make` on first use, reset by
    // `reset` and destroyed by `destroy`.
    template <class T>
    T& service(EngineService which, T* (*make)(), void (*reset)(T&), void (*destroy)(T*)) {
        Slot& slot = slots_[static_cast<std::size_t>(which)];
        if (void* made = slot.object.load(std::memory_order_acquire)) return *static_cast<T*>(made);
        std::lock_guard<std::recursive_mutex> lock(makeMutex_);
        if (void* made = slot.object.load(std::memory_order_relaxed)) return *static_cast<T*>(made);
        T* object = make();
        slot.reset = [reset](void* o) { reset(*static_cast<T*>(o)); };
        slot.destroy = [destroy](void* o) { destroy(static_cast<T*>(o)); };
        slot.object.store(object, std::memory_order_release);
        return *object;
    }

private:
    struct Slot {
        std::atomic<void*> object{nullptr};
        std::function<void(void*)> reset;
        std::function<void(void*)> destroy;
    };
    Slot slots_[static_cast<std::size_t>(EngineService::Count)];
    std::recursive_mutex makeMutex_;
    std::function<void(EngineService)> tearDownObserver_;
    EngineContext* previous_ = nullptr;
};

}  // namespace eng
