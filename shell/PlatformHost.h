#pragma once
// The host of the app's Java utility class for a shell that stands in for the Java part (the
// desktop program, the web page): registers every method the game calls in the engine's host
// registry and answers them the same way in both, leaving to the shell only what it does its own
// way (open a link, share a picture, show the leaderboards or the exit prompt). Advertisements and
// score reports are noted in the log; the trace sees every call through the bridge's observer.

#include <functional>
#include <string>

namespace shell {

// A link a shell may hand on: http, https or the store's market scheme, and nothing that a
// program opening it could read as one of its own options or that carries control characters.
bool isOpenableLink(const std::string& url);

struct PlatformActions {
    bool chinese = false;  // isZh answers 1
    // An openable link (checked first); one that is not gets `refusedLink` instead.
    std::function<void(const std::string& url)> openLink;
    std::function<void(const std::string& url)> refusedLink;
    // The share flow's text; its picture is "share.jpg" in the writable folder.
    std::function<void(const std::string& text)> share;
    std::function<void()> showLeaderboards;
    std::function<void()> showExitPrompt;
};

class PlatformHost {
public:
    explicit PlatformHost(PlatformActions actions);
    // Takes the methods out again.
    ~PlatformHost();
    PlatformHost(const PlatformHost&) = delete;
    PlatformHost& operator=(const PlatformHost&) = delete;

private:
    PlatformActions actions_;
};

}  // namespace shell
