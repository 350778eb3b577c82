/*
 * Answers the game's Java utility calls from C++ by putting one handler per method into the
 * engine's shared registry. The constructor adds the handlers and the destructor removes them,
 * using the class path, name and signature as the key. Handlers that need the shell go through
 * `actions_`, where an unset action is skipped; the advertisement and score handlers only log.
 * Arguments pass through readers that fall back to a default instead of failing.
 */
#include "shell/PlatformHost.h"

#include <cstring>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/Log.h"
#include "engine/java/JavaHostRegistry.h"
#include "platform/JavaUtilsClass.h"

namespace shell {

namespace {

// Every method answered, in the game's own table of the Java class.
constexpr JavaUtilsMethod kMethods[] = {
    JavaUtilsClass::kIsZh,        JavaUtilsClass::kPlayAd,     JavaUtilsClass::kShowLeaderboards,
    JavaUtilsClass::kReportScore, JavaUtilsClass::kShowFullAd, JavaUtilsClass::kShowExit,
    JavaUtilsClass::kShare,       JavaUtilsClass::kOpenUrl,
};

// A missing argument or one of another type reads as an empty string; the two readers below
// likewise give 0 and false, with no conversion between types.
std::string stringArg(const std::vector<eng::JavaArg>& args, size_t i) {
    if (i < args.size()) {
        if (const auto* s = std::get_if<std::string>(&args[i])) return *s;
    }
    return {};
}

int intArg(const std::vector<eng::JavaArg>& args, size_t i) {
    if (i < args.size()) {
        if (const auto* v = std::get_if<int>(&args[i])) return *v;
    }
    return 0;
}

bool boolArg(const std::vector<eng::JavaArg>& args, size_t i) {
    if (i < args.size()) {
        if (const auto* v = std::get_if<bool>(&args[i])) return *v;
    }
    return false;
}

}  // namespace

bool isOpenableLink(const std::string& url) {
    if (url.empty() || url.size() > 4096) return false;
    // Read as unsigned, bytes of 0x80 and above don't turn negative and fail the control character
    // test.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f || c == ' ') return false;
    }
    for (const char* scheme : {"http://", "https://", "market://"}) {
        if (url.rfind(scheme, 0) == 0 && url.size() > std::strlen(scheme)) return true;
    }
    return false;
}

// Handlers capture `this`, so the host must outlive their registration. A method added here also
// belongs in `kMethods`, or the destructor would leave its handler behind.
PlatformHost::PlatformHost(PlatformActions actions) : actions_(std::move(actions)) {
    using M = JavaUtilsClass;
    auto add = [](const JavaUtilsMethod& method, auto fn) {
        eng::JavaHostRegistry::instance().add(M::kPath, method.name, method.signature,
                                              std::move(fn));
    };
    using Args = const std::vector<eng::JavaArg>&;
    add(M::kIsZh, [this](Args) { return actions_.chinese ? 1 : 0; });
    add(M::kPlayAd, [](Args args) {
        eng::log("platform: banner advertisement %s", boolArg(args, 0) ? "shown" : "hidden");
    });
    add(M::kShowFullAd, [](Args) { eng::log("platform: full-screen advertisement requested"); });
    add(M::kShowLeaderboards, [this](Args) {
        eng::log("platform: leaderboards opened");
        if (actions_.showLeaderboards) actions_.showLeaderboards();
    });
    add(M::kReportScore, [](Args args) {
        eng::log("platform: score %d reported to leaderboard %s", intArg(args, 1),
                 stringArg(args, 0).c_str());
    });
    add(M::kShowExit, [this](Args) {
        eng::log("platform: exit prompt");
        if (actions_.showExitPrompt) actions_.showExitPrompt();
    });
    add(M::kShare, [this](Args args) {
        if (actions_.share) actions_.share(stringArg(args, 0));
    });
    add(M::kOpenUrl, [this](Args args) {
        const std::string url = stringArg(args, 0);
        // A call without a usable string arrives here as an empty link and is refused too.
        if (!isOpenableLink(url)) {
            eng::log("platform: not opening '%s': only http, https and market links are opened",
                     url.c_str());
            if (actions_.refusedLink) actions_.refusedLink(url);
            return;
        }
        if (actions_.openLink) actions_.openLink(url);
    });
}

PlatformHost::~PlatformHost() {
    auto& registry = eng::JavaHostRegistry::instance();
    for (const auto& m : kMethods) registry.remove(JavaUtilsClass::kPath, m.name, m.signature);
}

}  // namespace shell
