#pragma once
// Which of SDL's renderers a window draws with. On a machine whose OpenGL driver is itself a
// software rasteriser (Mesa's llvmpipe, softpipe, swrast), SDL's OpenGL renderer does the
// rasterising twice as roundabout as SDL's own software renderer does it, and costs about
// 3.4 × as much for the same play in an X11 window (docs/performance.md, "Renderer choice");
// there the software one is the cheaper.

#include <string>

namespace eng {

enum class RendererPreference { Auto, Software, Accelerated };

struct RendererChoice {
    bool software = false;
    std::string reason;  // for the log line, e.g. "forced"
};

// The choice from what the accelerated renderer turned out to be: SDL's name for it ("opengl",
// "opengles2", "direct3d", ...; empty when there is none) and, for the OpenGL ones, the driver's
// GL_RENDERER string (empty when it could not be read).
RendererChoice chooseRenderer(RendererPreference preference, const std::string& acceleratedName,
                              const std::string& glRenderer);

// True when a GL_RENDERER string names a driver that rasterises on the processor.
bool isSoftwareRasteriser(const std::string& glRenderer);

// The log line, e.g. "renderer: opengl (forced)".
std::string rendererLogLine(const std::string& rendererName, const RendererChoice& choice);

}  // namespace eng
