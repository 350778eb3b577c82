// Over-release of reference-counted objects: caught without reading freed memory.

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/storage/TestSupport.h"

using namespace eng;

namespace {

int gDestroyed = 0;

struct Counted : Ref {
    ~Counted() override { ++gDestroyed; }
};

// Holds a handle to itself that its destructor drops: the release that comes back to the object
// while it is being destroyed.
struct SelfLoop : Ref {
    ~SelfLoop() override {
        ++gDestroyed;
        release();
    }
};

// The call itself on a freed object is what the check is about: the undefined-behaviour
// sanitizer's dynamic-type check would read the freed object at the call site first.
[[maybe_unused]] __attribute__((no_sanitize("vptr"))) void releaseAgain(Ref* object) {
    object->release();
}

TEST(Ref, ReleaseDuringItsOwnDestructionIsReportedAndDeletesOnce) {
    gDestroyed = 0;
    if constexpr (Ref::kTracksLiveObjects) {
        EXPECT_DEATH((new SelfLoop)->release(),
                     "released more often than retained \\(being destroyed\\)");
    } else {
        testing_support::LogCapture logs;
        (new SelfLoop)->release();
        EXPECT_EQ(gDestroyed, 1);
        EXPECT_EQ(
            logs.count({"Ref::release", "released more often than retained", "being destroyed"}),
            1);
    }
}

TEST(Ref, ReleaseOfAFreedObjectIsCaughtBeforeItsMemoryIsRead) {
    if constexpr (!Ref::kTracksLiveObjects) {
        GTEST_SKIP() << "release builds keep no set of live objects; the debug and sanitizer "
                        "builds run this";
    } else {
        auto* object = new Counted;
        object->retain();
        object->release();
        EXPECT_TRUE(Ref::isLive(object));
        object->release();  // the last reference: freed
        EXPECT_FALSE(Ref::isLive(object));
        EXPECT_DEATH(releaseAgain(object), "released more often than retained \\(already freed\\)");
    }
}

}  // namespace
