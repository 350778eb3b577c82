#pragma once
// Reference-counted engine objects. An object starts with one reference held by its creator;
// release() deletes it when the count reaches zero. autorelease() hands that reference to the
// pool drained after every frame, so freshly created objects live until the frame ends unless
// someone retains them. The count itself is atomic, so a handle may be dropped on a worker
// thread (an HTTP request); the pool is main-thread only.

#include <atomic>
#include <new>
#include <utility>

namespace eng {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { referenceCount_.fetch_add(1, std::memory_order_relaxed); }
    void release();
    // Gives one reference to the auto-release pool (released when the pool drains). Returns this.
    Ref* autorelease();
    int referenceCount() const { return referenceCount_.load(std::memory_order_relaxed); }
    // Same count, under the name some callers know.
    int getReferenceCount() const { return referenceCount(); }

private:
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
