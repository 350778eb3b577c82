#pragma once
// What the Android app's Java part does, done the desktop way (the methods themselves are
// shell::PlatformHost's, shared with the web page). Its utility class: answers the
// language, opens links in the desktop's browser (a short note says when one cannot be opened),
// asks before leaving, keeps a shared picture in the pictures folder and says so, shows the
// best scores for the leaderboards, and notes advertisement requests and score reports in the
// log (the trace sees every call through the bridge's observer). Its social plug-in: see
// DesktopSocialPlugin.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "desktop/DesktopSocialPlugin.h"
#include "shell/PlatformHost.h"

namespace desktop {

struct HostSettings {
    bool chinese = false;      // isZh answers 1
    bool openLinks = true;     // false (headless): links are printed, not opened
    std::string writablePath;  // where the share flow leaves "share.jpg"
    std::string picturesDir;   // where a shared picture is kept (PicturesFolder.h)
    // Folder of the social plug-in's answers; unset: no social network (isLogin is false).
    std::optional<std::string> socialFixtureDir;
    // The app's exit prompt (showExit); it ends the program when the player says so.
    std::function<void()> showExitPrompt;
    // The leaderboards: the best-scores panel.
    std::function<void()> showLeaderboards;
    // A short note to the player, by its image in the content ("toast_saved.png", ...).
    std::function<void(const std::string& image)> showNote;
    // Where printed lines go (standard output by default).
    std::function<void(const std::string&)> print;
};

using shell::isOpenableLink;

class DesktopJavaHost {
public:
    // Registers every method of the app's Java utility class and of its social plug-in in the
    // engine's host registry.
    explicit DesktopJavaHost(HostSettings settings);
    // Takes the methods out again.
    ~DesktopJavaHost();
    DesktopJavaHost(const DesktopJavaHost&) = delete;
    DesktopJavaHost& operator=(const DesktopJavaHost&) = delete;

    // Collects link openers that have finished (called once a frame); with `wait`, waits for
    // every one still running first.
    void reapChildren(bool wait = false);

    // Once the game has launched: the social plug-in reports its login, if it plays one.
    void reportSocialLogin() { social_.reportLogin(); }

private:
    shell::PlatformActions actions();
    void openLink(const std::string& url);
    void share(const std::string& text);
    void print(const std::string& line) const;
    void note(const std::string& image) const;

    HostSettings settings_;
    shell::PlatformHost platform_;
    std::vector<pid_t> children_;
    DesktopSocialPlugin social_;
};

}  // namespace desktop
