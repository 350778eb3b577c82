#pragma once
// Warms the texture cache in the background: loads a list of images one after another, each
// request issued only when the previous one has been answered. Nobody waits for the end. What
// was warmed is held for the rest of the run, so that the texture cache's release of images no
// screen uses (at each scene change) does not drop it before a screen shows it.

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

class AsynAddImage : public eng::Node {
public:
    // The engine keeps every texture as 8-bit RGBA; the format is taken for callers that name
    // one and has no effect on the load.
    enum class PixelFormat { Automatic, RGBA8888 };

    // Created on the first call, never destroyed; never added to a scene.
    static AsynAddImage* getInstance();

    // Appends the path; ignored while a load runs.
    void addImage(const char* path, PixelFormat format);
    // Loads the queue from its first entry; nothing when the queue is empty.
    void startLoad();
    // Completion of one asynchronous load (the texture may be null); issues the next request.
    void onLoad(eng::Texture* texture);
    void clearLoadqueue();

    bool isLoading() const { return loading_; }
    int currentIndex() const { return currentIndex_; }
    const std::vector<std::string>& queuedPaths() const { return imagePaths_; }

private:
    AsynAddImage() = default;
    void requestCurrent();

    int currentIndex_ = 0;
    std::vector<std::string> imagePaths_;
    bool loading_ = false;
    std::vector<eng::RefPtr<eng::Texture>> warmed_;
};
