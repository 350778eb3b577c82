#pragma once
// The app's Java social plug-in, done the desktop way. No social network is reachable from a
// desktop: without a fixture, isLogin answers false and every request does nothing. With a
// fixture folder the plug-in plays a logged-in player: it reports the login once the game has
// launched, and answers each request with the code it came with and the text of the file
// "<code>.json" in the folder (no such file: an answer without a text). Answers, like the real
// plug-in's, come later: each on the main thread at the start of the next frame.

#include <optional>
#include <string>

namespace desktop {

class DesktopSocialPlugin {
public:
    // Registers the plug-in's methods in the engine's host registry.
    explicit DesktopSocialPlugin(std::optional<std::string> fixtureDir);
    // Takes them out again; answers already queued still arrive (or find no game and are
    // dropped).
    ~DesktopSocialPlugin();
    DesktopSocialPlugin(const DesktopSocialPlugin&) = delete;
    DesktopSocialPlugin& operator=(const DesktopSocialPlugin&) = delete;

    bool loggedIn() const { return fixtureDir_.has_value(); }
    // With a fixture: the login (code 0), at the start of the next frame.
    void reportLogin();

    // File that answers a request of this code, in the fixture folder.
    static std::string answerFile(const std::string& fixtureDir, int code);

private:
    void answer(int code, const char* method);

    std::optional<std::string> fixtureDir_;
};

}  // namespace desktop
