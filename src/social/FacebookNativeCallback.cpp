#include "social/FacebookNativeCallback.h"

#include <string>

#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/java/JniStrings.h"
#include "social/FacebookMgr.h"

void deliverFacebookAnswer(int code, const char* text) {
    eng::RefPtr<FacebookMgr> manager = FacebookMgr::GetInstance();
    if (!manager) {
        eng::log("FacebookMgr: answer %d came while no game runs; dropped", code);
        return;
    }
    manager->OnGetResponse(code, text);
}

// static native void nativeCallback(int code, String text) of the plug-in class. Exported from
// the game's library so that the Java VM finds it by name.
extern "C" JNIEXPORT void JNICALL Java_org_Plugin_Facebook_FacebookPlugin_nativeCallback(
    JNIEnv* env, jclass /*clazz*/, jint code, jstring text) {
    if (text == nullptr) {
        deliverFacebookAnswer(static_cast<int>(code), nullptr);
        return;
    }
    const std::string characters = eng::utf8FromJavaString(env, text);
    deliverFacebookAnswer(static_cast<int>(code), characters.c_str());
}
