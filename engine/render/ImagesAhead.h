#pragma once
// The images a screen about to be built will show, decoded ahead on the texture cache's worker
// (say, while the fade to that screen darkens the one before), so that its build finds them in
// the cache instead of decoding them on the frame it is built on.
//
// finish(), on the main thread just before the build, waits for the worker to be through with
// them (in a window it long is: a fade's first half is 0.18 s; a headless run, whose frames come
// as fast as they are drawn, waits, so it decodes the same on a fast machine and a loaded one),
// puts each decoded image into the cache and holds it until the hold is let go. Without worker
// threads the decodes ran at the start of a frame after start(); one not run yet by finish()
// is left to the build, which decodes it itself as it would have. A file that cannot be read
// or decoded is remembered as failed, with the cache's own log line. A hold made before a reset
// of the cache puts nothing into it.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"

namespace eng {

class Texture;

class ImagesAhead {
public:
    // Asks the worker for every file not already in the cache (nor known to fail).
    static std::shared_ptr<ImagesAhead> start(const std::vector<std::string>& files);
    ~ImagesAhead();

    ImagesAhead(const ImagesAhead&) = delete;
    ImagesAhead& operator=(const ImagesAhead&) = delete;

    void finish();
    // The textures held, once finished.
    const std::vector<RefPtr<Texture>>& held() const { return held_; }

    struct Decode;  // one file's decode, shared with the worker

private:
    ImagesAhead() = default;
    std::vector<std::shared_ptr<Decode>> decodes_;
    std::vector<RefPtr<Texture>> held_;
    unsigned generation_ = 0;
    bool finished_ = false;
};

}  // namespace eng
