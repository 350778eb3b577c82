#pragma once
// Reference-counted engine objects. An object starts with one reference held by its creator;
// release() deletes it when the count reaches zero. autorelease() hands that reference to the
// pool drained after every frame, so freshly created objects live until the frame ends unless
// someone retains them. The count itself is atomic, so a handle may be dropped on a worker
// thread (an HTTP request); the pool is main-thread only.
//
// Releasing an object more often than it was retained is reported (a log line, and in debug
// builds an abort): while the object is being destroyed its count holds a mark no live object
// has, and debug builds keep the set of live objects, so a release of an object already freed
// is caught without reading its memory.

#include <atomic>
#include <new>
#include <utility>

namespace eng {

class Ref {
public:
    Ref();
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain() { referenceCount_.fetch_add(1, std::memory_order_relaxed); }
    void release();
    // Gives one reference to the auto-release pool (released when the pool drains). Returns this.
    Ref* autorelease();
    int referenceCount() const { return referenceCount_.load(std::memory_order_relaxed); }
    // Same count, under the name some callers know.
    int getReferenceCount() const { return referenceCount(); }

    // Debug builds: whether the object at this address is alive (false in release builds, where
    // no set is kept). Compares addresses only, so it is safe to ask about a freed object.
    static bool isLive(const Ref* object);
    static constexpr bool kTracksLiveObjects =
#ifdef NDEBUG
        false;
#else
        true;
#endif

private:
    // Held by the count while the object is being destroyed.
    static constexpr int kDestroyingMark = -0x40000000;
    std::atomic<int> referenceCount_{1};
};

// Two-step creation: construct, then init(args...). On failure the object is deleted and null
// returned; on success it is auto-released and returned. The class needs a public (or
// befriended) default constructor and a matching init.
template <class T, class... Args>
T* createObject(Args&&... args) {
    T* object = new (std::nothrow) T();
    if (object && object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace eng
