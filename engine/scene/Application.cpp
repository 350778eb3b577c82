/*
 * Keeps one process-wide pointer to the application and one set of surface attributes. The newest
 * object built takes the pointer over.
 */
#include "engine/scene/Application.h"

#include "engine/base/Log.h"

namespace eng {

namespace {
Application* current = nullptr;
GLContextAttrs contextAttrs;
}  // namespace

Application::Application() {
    if (current) log("Application: a second application object replaces the first");
    current = this;
}

Application::~Application() {
    // An application that has already been replaced leaves its successor's pointer alone.
    if (current == this) current = nullptr;
}

Application* Application::getInstance() {
    return current;
}

void Application::setGLContextAttrs(const GLContextAttrs& attrs) {
    contextAttrs = attrs;
}

GLContextAttrs Application::getGLContextAttrs() {
    return contextAttrs;
}

}  // namespace eng
