/*
 * Decides between the software and the accelerated renderer and words the reason for the log.
 * chooseRenderer() lets the first matching rule win, and asks isSoftwareRasteriser() about the
 * driver's name only when nothing is forced and the renderer is an OpenGL one.
 */
#include "engine/sdl/RendererChoice.h"

#include <algorithm>
#include <cctype>

namespace eng {

bool isSoftwareRasteriser(const std::string& glRenderer) {
    std::string lower = glRenderer;
    // The lambda takes unsigned char because std::tolower is undefined for the negative values a
    // plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer"}) {
        if (lower.find(word) != std::string::npos) return true;
    }
    return false;
}

RendererChoice chooseRenderer(RendererPreference preference, const std::string& acceleratedName,
                              const std::string& glRenderer) {
    if (preference == RendererPreference::Software) return {true, "forced"};
    // Tested before the accelerated preference, which cannot be met without such a renderer.
    if (acceleratedName.empty() || acceleratedName == "software") {
        return {true, preference == RendererPreference::Accelerated
                          ? "forced accelerated, but there is no accelerated renderer here"
                          : "there is no accelerated renderer here"};
    }
    if (preference == RendererPreference::Accelerated) return {false, "forced"};
    const bool openGl = acceleratedName == "opengl" || acceleratedName == "opengles2" ||
                        acceleratedName == "opengles";
    if (!openGl) return {false, "accelerated"};
    // An unnamed driver keeps the accelerated renderer; only a recognised software rasteriser
    // turns it down.
    if (glRenderer.empty()) return {false, "the OpenGL driver does not name itself"};
    if (isSoftwareRasteriser(glRenderer)) {
        return {true, "the OpenGL driver is " + glRenderer + ", a software rasteriser"};
    }
    return {false, "the OpenGL driver is " + glRenderer};
}

std::string rendererLogLine(const std::string& rendererName, const RendererChoice& choice) {
    return "renderer: " + rendererName + " (" + choice.reason + ")";
}

}  // namespace eng
