// GameManage::saveScreenshot: the picture of the screen that a share sends along.

#include <cmath>
#include <utility>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "state/GameManage.h"

namespace {
const char* const kScreenshotKey = "screenshot";
}  // namespace

void GameManage::saveScreenshot(const std::string& fileName,
                                std::function<void(const std::string&)> callback) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos) return;
    const std::string ending = fileName.substr(dot);
    eng::ImageFormat format;
    if (ending == ".png") {
        format = eng::ImageFormat::PNG;
    } else if (ending == ".jpg") {
        format = eng::ImageFormat::JPEG;
    } else {
        return;
    }

    auto& director = eng::Director::instance();
    const eng::Size win = director.getWinSize();
    eng::RenderTexture* target =
        eng::RenderTexture::create(static_cast<int>(win.width), static_cast<int>(win.height));
    if (target == nullptr) return;
    target->begin(eng::Color4B(0, 0, 0, 0));
    if (eng::Scene* scene = director.getRunningScene()) target->visit(scene);
    target->end();
    // A picture that could not be written is not shared: an old or missing file would go out as
    // if it were this one.
    if (!target->saveToFile(fileName, format, true)) {
        eng::log("GameManage::saveScreenshot: \"%s\" could not be written; nothing is shared",
                 fileName.c_str());
        return;
    }
    const std::string fullPath = eng::FileUtils::instance().writablePath() + fileName;
    // One call-back at a time: a second request while one is pending writes its picture again
    // but adds no second call-back.
    director.getScheduler().schedule(
        [fullPath, callback = std::move(callback)](float) {
            if (callback) callback(fullPath);
        },
        this, 0.0f, 0, 0.0f, false, kScreenshotKey);
}
