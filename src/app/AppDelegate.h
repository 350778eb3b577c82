#pragma once
// The application object: the launch sequence and the answers to the app's lifecycle.

#include "engine/core/Application.h"

class AppDelegate : public eng::Application {
public:
    AppDelegate() = default;
    ~AppDelegate() override = default;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Search folders by the device language, then the saved records and the catalogues.
    void setResourceSearchPath();
    // Builds the piece catalogues into gEnv.
    void postInitialize();
    void registerPushMessage();
};

// Called by the app's Java part (static native VelmoraJavaBridge.callFunctionQuit()): ends the
// app. Parameters are the JNI environment and class, opaque here.
extern "C" __attribute__((visibility("default"))) void
Java_com_Velmora_tools_VelmoraJavaBridge_callFunctionQuit(void* env, void* clazz);
