#pragma once
// The pool that holds auto-released references until the end of the frame. Main thread only.

#include <cstddef>
#include <vector>

namespace eng {

class Ref;

class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    void addObject(Ref* object);
    // Releases every held reference, including those added while draining.
    void drain();
    bool contains(const Ref* object) const;
    std::size_t size() const { return objects_.size(); }

    // Drains what is left at exit (objects made outside any frame), so nothing leaks.
    ~AutoreleasePool();

private:
    AutoreleasePool() = default;
    std::vector<Ref*> objects_;
};

}  // namespace eng
