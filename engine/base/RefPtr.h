/*
 * Keeps a reference-counted object alive for as long as a handle points to it. Constructors take a
 * reference, reset gives it back, and the assignments from a handle or raw pointer swap with a
 * temporary whose destructor releases the old object.
 */
#pragma once
// Owning handle for a Ref: retains what it holds, releases it when it lets go.

#include <cstddef>
#include <utility>

namespace eng {

template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    // Adds a reference of its own: a newly built object goes from 1 to 2, and its creator must
    // still give up the first.
    RefPtr(T* object) : ptr_(object) {
        if (ptr_) ptr_->retain();
    }
    RefPtr(const RefPtr& other) : RefPtr(other.ptr_) {}
    // The reference changes hands, so the count is untouched.
    RefPtr(RefPtr&& other) noexcept : ptr_(other.ptr_) { other.ptr_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& other) : RefPtr(other.get()) {}
    ~RefPtr() { reset(); }

    // Copy and swap: assigning a handle to itself retains before it releases.
    // NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    RefPtr& operator=(const RefPtr& other) {
        RefPtr copy(other);
        swap(copy);
        return *this;
    }
    RefPtr& operator=(RefPtr&& other) noexcept {
        RefPtr moved(std::move(other));
        swap(moved);
        return *this;
    }
    RefPtr& operator=(T* object) {
        RefPtr copy(object);
        swap(copy);
        return *this;
    }
    RefPtr& operator=(std::nullptr_t) {
        reset();
        return *this;
    }

    void reset() {
        T* old = ptr_;
        // Cleared before the release, which may run a destructor that reaches back to this handle;
        // it then finds null and cannot release twice.
        ptr_ = nullptr;
        if (old) old->release();
    }
    void swap(RefPtr& other) noexcept { std::swap(ptr_, other.ptr_); }

    T* get() const { return ptr_; }
    T* operator->() const { return ptr_; }
    T& operator*() const { return *ptr_; }
    explicit operator bool() const { return ptr_ != nullptr; }
    operator T*() const { return ptr_; }

private:
    T* ptr_ = nullptr;
};

template <class T, class U>
bool operator==(const RefPtr<T>& a, const RefPtr<U>& b) {
    return a.get() == b.get();
}

}  // namespace eng
