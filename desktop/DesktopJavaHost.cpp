#include "desktop/DesktopJavaHost.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "desktop/PicturesFolder.h"
#include "engine/base/Log.h"
#include "engine/java/JavaHostRegistry.h"
#include "platform/JavaUtilsClass.h"

extern char** environ;

namespace desktop {

namespace {

// Every method the desktop answers, in the game's own table of the Java class.
constexpr JavaUtilsMethod kMethods[] = {
    JavaUtilsClass::kIsZh,        JavaUtilsClass::kPlayAd,     JavaUtilsClass::kShowLeaderboards,
    JavaUtilsClass::kReportScore, JavaUtilsClass::kShowFullAd, JavaUtilsClass::kShowExit,
    JavaUtilsClass::kShare,       JavaUtilsClass::kOpenUrl,
};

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
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f || c == ' ') return false;
    }
    for (const char* scheme : {"http://", "https://", "market://"}) {
        if (url.rfind(scheme, 0) == 0 && url.size() > std::strlen(scheme)) return true;
    }
    return false;
}

DesktopJavaHost::DesktopJavaHost(HostSettings settings)
    : settings_(std::move(settings)), social_(settings_.socialFixtureDir) {
    using M = JavaUtilsClass;
    auto add = [](const JavaUtilsMethod& method, auto fn) {
        eng::JavaHostRegistry::instance().add(M::kPath, method.name, method.signature,
                                              std::move(fn));
    };
    using Args = const std::vector<eng::JavaArg>&;
    add(M::kIsZh, [this](Args) { return settings_.chinese ? 1 : 0; });
    add(M::kPlayAd, [](Args args) {
        eng::log("platform: banner advertisement %s", boolArg(args, 0) ? "shown" : "hidden");
    });
    add(M::kShowFullAd, [](Args) { eng::log("platform: full-screen advertisement requested"); });
    add(M::kShowLeaderboards, [this](Args) {
        eng::log("platform: leaderboards opened");
        if (settings_.showLeaderboards) settings_.showLeaderboards();
    });
    add(M::kReportScore, [](Args args) {
        eng::log("platform: score %d reported to leaderboard %s", intArg(args, 1),
                 stringArg(args, 0).c_str());
    });
    add(M::kShowExit, [this](Args) {
        eng::log("platform: exit prompt");
        if (settings_.showExitPrompt) settings_.showExitPrompt();
    });
    add(M::kShare, [this](Args args) { share(stringArg(args, 0)); });
    add(M::kOpenUrl, [this](Args args) { openLink(stringArg(args, 0)); });
}

DesktopJavaHost::~DesktopJavaHost() {
    auto& registry = eng::JavaHostRegistry::instance();
    for (const auto& m : kMethods) registry.remove(JavaUtilsClass::kPath, m.name, m.signature);
    // Openers still running (some wait for the browser to close) are left to finish on their
    // own; the system adopts them when the program ends. No note is shown any more.
    settings_.showNote = nullptr;
    reapChildren();
}

void DesktopJavaHost::print(const std::string& line) const {
    if (settings_.print) {
        settings_.print(line);
    } else {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
}

void DesktopJavaHost::note(const std::string& image) const {
    if (settings_.showNote) settings_.showNote(image);
}

// The phone's share sheet would take the picture somewhere; here it is kept where the player
// finds it, named by the date.
void DesktopJavaHost::share(const std::string& text) {
    print("share: " + text);
    const std::string picture = settings_.writablePath + "share.jpg";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string problem;
    if (std::optional<std::string> saved =
            savePictureCopy(picture, settings_.picturesDir, local, problem)) {
        eng::log("platform: the shared picture is saved as %s", saved->c_str());
        print("share picture: " + *saved);
        note("toast_saved.png");
    } else {
        eng::log("platform: the shared picture is not saved: %s", problem.c_str());
        note("toast_unsaved.png");
    }
}

void DesktopJavaHost::openLink(const std::string& url) {
    if (!isOpenableLink(url)) {
        eng::log("platform: not opening '%s': only http, https and market links are opened",
                 url.c_str());
        note("toast_link.png");
        return;
    }
    if (!settings_.openLinks) {
        print("open: " + url);
        return;
    }
    // The address is one argument of xdg-open, never part of a shell command line.
    std::vector<char> program(std::begin("xdg-open"), std::end("xdg-open"));
    std::vector<char> address(url.begin(), url.end());
    address.push_back('\0');
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t pid = 0;
    int error = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (error != 0) {
        eng::log("platform: cannot start xdg-open for %s: %s", url.c_str(), std::strerror(error));
        print("open: " + url);
        note("toast_link.png");
        return;
    }
    children_.push_back(pid);
}

void DesktopJavaHost::reapChildren(bool wait) {
    for (size_t i = 0; i < children_.size();) {
        int status = 0;
        pid_t done = waitpid(children_[i], &status, wait ? 0 : WNOHANG);
        if (done != 0) {
            if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0) {
                // Status 3 and 4: no program for the link, or it failed (no browser here).
                eng::log("platform: xdg-open ended with status %d; the link is not open",
                         WEXITSTATUS(status));
                note("toast_link.png");
            }
            children_.erase(children_.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
}

}  // namespace desktop
