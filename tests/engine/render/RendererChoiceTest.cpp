/*
 * Checks the choice between the accelerated and the software renderer, and the log line that
 * reports it. chooseRenderer works from plain strings, so a table can stand in for many machines
 * and no window or driver is needed. The resulting choice carries a reason, which rendererLogLine
 * puts in brackets after the renderer's name.
 */
#include <gtest/gtest.h>

#include "engine/sdl/RendererChoice.h"

namespace eng {
namespace {

using P = RendererPreference;

TEST(RendererChoice, AutoTakesSoftwareWhereOpenGlIsItselfInSoftware) {
    struct Case {
        P preference;
        const char* accelerated;  // SDL's name for the accelerated renderer; "" none
        const char* glRenderer;
        bool software;
        const char* reasonHas;
    };
    // The rows also fix which rule wins. Forced software comes first, even with nothing
    // accelerated; a missing accelerated renderer then overrides forced acceleration; the driver's
    // name counts only for Auto. Case is ignored, and "LLVM" alone is not enough to mean software,
    // since the Radeon row contains it too.
    const Case cases[] = {
        // Mesa's software rasterisers, as their drivers name themselves.
        {P::Auto, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true, "llvmpipe (LLVM"},
        {P::Auto, "opengles2", "llvmpipe (LLVM 11.0.1, 128 bits)", true, "software rasteriser"},
        {P::Auto, "opengl", "softpipe", true, "softpipe"},
        {P::Auto, "opengl", "Mesa X11 swrast", true, "swrast"},
        {P::Auto, "opengl", "Software Rasterizer", true, "Software Rasterizer"},
        {P::Auto, "opengl", "LLVMPIPE", true, "LLVMPIPE"},
        // Real hardware keeps the accelerated renderer.
        {P::Auto, "opengl", "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false, "Intel"},
        {P::Auto, "opengles2", "AMD Radeon RX 580 (radeonsi, polaris10, LLVM 15.0.6)", false,
         "Radeon"},
        {P::Auto, "opengl", "", false, "does not name itself"},
        {P::Auto, "direct3d11", "", false, "accelerated"},
        {P::Auto, "metal", "", false, "accelerated"},
        // Nothing accelerated: software whatever was asked.
        {P::Auto, "", "", true, "no accelerated renderer"},
        {P::Auto, "software", "", true, "no accelerated renderer"},
        {P::Accelerated, "", "", true, "no accelerated renderer"},
        // Forced choices are obeyed whatever the driver.
        {P::Software, "opengl", "Mesa Intel(R) UHD Graphics 620", true, "forced"},
        {P::Software, "", "", true, "forced"},
        {P::Accelerated, "opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", false, "forced"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.accelerated) + " / " + c.glRenderer);
        RendererChoice choice = chooseRenderer(c.preference, c.accelerated, c.glRenderer);
        EXPECT_EQ(choice.software, c.software);
        // Only a fragment is looked for, so the wording around it may change without breaking the
        // table.
        EXPECT_NE(choice.reason.find(c.reasonHas), std::string::npos) << choice.reason;
    }
}

TEST(RendererChoice, LogLineNamesTheRendererAndWhy) {
    // Forced acceleration keeps opengl although the driver is llvmpipe, and the reason does not
    // mention the driver.
    EXPECT_EQ(rendererLogLine("opengl", chooseRenderer(P::Accelerated, "opengl", "llvmpipe")),
              "renderer: opengl (forced)");
    // The name printed is the first argument, here the renderer finally used, while the choice was
    // made from the accelerated one, opengl.
    EXPECT_EQ(rendererLogLine("software", chooseRenderer(P::Auto, "opengl", "llvmpipe")),
              "renderer: software (the OpenGL driver is llvmpipe, a software rasteriser)");
}

}  // namespace
}  // namespace eng
