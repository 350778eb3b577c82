/*
 * Plays a social network from a folder of canned answers, one JSON file per request code. The
 * constructor registers handlers with the Java host registry; a request's handler takes the code
 * from its first argument, reads that code's file at once and posts the text to the main thread,
 * where deliverFacebookAnswer receives it. When loggedIn() is false, requests are logged and get
 * no answer.
 */
#include "desktop/DesktopSocialPlugin.h"

#include <memory>
#include <variant>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/java/JavaHostRegistry.h"
#include "social/FacebookNativeCallback.h"
#include "social/FacebookPluginClass.h"

namespace desktop {

namespace {

using Args = const std::vector<eng::JavaArg>&;

// A missing or non-int first argument gives 0, the code reportLogin() also answers with.
int codeOf(Args args) {
    if (!args.empty()) {
        if (const auto* code = std::get_if<int>(&args[0])) return *code;
    }
    return 0;
}

// Like the Java plug-in calling the native callback later, on the engine's thread.
void answerLater(int code, std::optional<std::string> text) {
    // The posted task shares ownership of the text, so the c_str() pointer stays valid through the
    // delivery. An unset text arrives as null, an empty file as "".
    auto held = std::make_shared<std::optional<std::string>>(std::move(text));
    eng::postToMainThread(
        [code, held] { deliverFacebookAnswer(code, *held ? (*held)->c_str() : nullptr); });
}

}  // namespace

// "fix" and "fix/" with code 3 both give "fix/3.json"; an empty folder gives "3.json", relative to
// the working directory.
std::string DesktopSocialPlugin::answerFile(const std::string& fixtureDir, int code) {
    std::string dir = fixtureDir;
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + std::to_string(code) + ".json";
}

DesktopSocialPlugin::DesktopSocialPlugin(std::optional<std::string> fixtureDir)
    : fixtureDir_(std::move(fixtureDir)) {
    using P = FacebookPluginClass;
    auto& registry = eng::JavaHostRegistry::instance();
    registry.add(P::kPath, P::kIsLogin.name, P::kIsLogin.signature,
                 [this](Args) { return loggedIn(); });
    for (const FacebookPluginMethod& m : P::kRequests) {
        const char* name = m.name;
        registry.add(P::kPath, m.name, m.signature,
                     [this, name](Args args) { answer(codeOf(args), name); });
    }
    registry.add(P::kPath, P::kPostStatus.name, P::kPostStatus.signature,
                 [this](Args args) { answer(codeOf(args), P::kPostStatus.name); });
}

// The handlers hold this, so a method registered above but absent from kAll would outlive the
// object with a dangling pointer.
DesktopSocialPlugin::~DesktopSocialPlugin() {
    auto& registry = eng::JavaHostRegistry::instance();
    for (const FacebookPluginMethod& m : FacebookPluginClass::kAll) {
        registry.remove(FacebookPluginClass::kPath, m.name, m.signature);
    }
}

void DesktopSocialPlugin::reportLogin() {
    if (!loggedIn()) return;
    eng::log("social: the desktop plug-in reports a login (answers from %s)", fixtureDir_->c_str());
    answerLater(0, std::nullopt);
}

void DesktopSocialPlugin::answer(int code, const char* method) {
    // Guards the dereference below: loggedIn() may be true only while fixtureDir_ is set.
    if (!loggedIn()) {
        eng::log("social: %s %d: no social network on the desktop; nothing is asked", method, code);
        return;
    }
    const std::string file = answerFile(*fixtureDir_, code);
    std::optional<std::string> text = eng::FileUtils::readFileAtPath(file);
    if (!text)
        eng::log("social: %s %d: no %s; answering without a text", method, code, file.c_str());
    answerLater(code, std::move(text));
}

}  // namespace desktop
