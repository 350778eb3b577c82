/*
 * Forwards each call to a static Java method found by name and signature through the JNI bridge.
 * The three request functions share one helper, because their Java methods take the same
 * arguments: a code and two texts. When the lookup fails, the void calls do nothing and isLogin
 * answers false.
 */
#include "social/FacebookInterface.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaBridge.h"
#include "social/FacebookPluginClass.h"

namespace {

std::optional<eng::JavaMethod> pluginMethod(const FacebookPluginMethod& m) {
    return eng::JavaBridge::findStaticMethod(FacebookPluginClass::kPath, m.name, m.signature);
}

// Building a std::string from a null pointer is undefined, so null becomes an empty text before it
// reaches the bridge.
std::string textOf(const char* text) {
    return text != nullptr ? std::string(text) : std::string();
}

// The argument order must match the Java signature held in m: the code first, then path, then
// extra.
void request(const FacebookPluginMethod& m, int code, const char* path, const char* extra) {
    if (auto method = pluginMethod(m)) method->callVoid({code, textOf(path), textOf(extra)});
}

}  // namespace

bool FacebookInterface::isLogin() {
    auto method = pluginMethod(FacebookPluginClass::kIsLogin);
    // The call is made only if the lookup succeeded, so a missing method reads as not logged in.
    return method && method->callBool({});
}

void FacebookInterface::postStatus(const char* name, const char* caption, const char* description,
                                   const char* link, const char* picture) {
    if (auto method = pluginMethod(FacebookPluginClass::kPostStatus)) {
        // One code followed by five texts; the order has to agree with the signature of
        // kPostStatus.
        method->callVoid({kPostStatusCode, textOf(name), textOf(caption), textOf(description),
                          textOf(link), textOf(picture)});
    }
}

void FacebookInterface::requestMyInfo(int code, const char* path, const char* extra) {
    request(FacebookPluginClass::kRequestMyInfo, code, path, extra);
}

void FacebookInterface::requestFriendInfo(int code, const char* path, const char* extra) {
    request(FacebookPluginClass::kRequestFriendInfo, code, path, extra);
}

void FacebookInterface::requestMyScore(int code, const char* path, const char* extra) {
    request(FacebookPluginClass::kRequestMyScore, code, path, extra);
}
