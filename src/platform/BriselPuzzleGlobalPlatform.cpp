/*
 * Forwards the game's requests for ads, leaderboards, sharing and links to static Java methods.
 * Each request passes through javaMethod, which finds the method by class path, name and
 * signature; if it is not found, the void calls do nothing and isZh answers 1. The store link and
 * leaderboard identifiers are build definitions, and compilation stops when one is undefined.
 */
#include "platform/BriselPuzzleGlobalPlatform.h"

#include <optional>
#include <vector>

#include "engine/java/JavaBridge.h"

// Build settings, from src/CMakeLists.txt.
#if !defined(BRISEL_STORE_LINK) || !defined(BRISEL_LEADERBOARD_CLASSIC) || \
    !defined(BRISEL_LEADERBOARD_GEM) || !defined(BRISEL_LEADERBOARD_HEX)
#error "store link and leaderboard identifiers are build settings: see src/CMakeLists.txt"
#endif

namespace {

// Looked up anew at every call: the Java side may come and go (and tests register hosts).
std::optional<eng::JavaMethod> javaMethod(const JavaUtilsMethod& m) {
    return eng::JavaBridge::findStaticMethod(JavaUtilsClass::kPath, m.name, m.signature);
}

// The arguments must agree in number, order and type with the signature held in m, which is what
// the lookup matched.
void callVoid(const JavaUtilsMethod& m, const std::vector<eng::JavaArg>& args = {}) {
    if (auto method = javaMethod(m)) {
        method->callVoid(args);
    }
}

}  // namespace

const char* BriselPuzzleGlobalPlatform::storeLink() {
    return BRISEL_STORE_LINK;
}
const char* BriselPuzzleGlobalPlatform::classicLeaderboard() {
    return BRISEL_LEADERBOARD_CLASSIC;
}
const char* BriselPuzzleGlobalPlatform::gemLeaderboard() {
    return BRISEL_LEADERBOARD_GEM;
}
const char* BriselPuzzleGlobalPlatform::hexLeaderboard() {
    return BRISEL_LEADERBOARD_HEX;
}

int BriselPuzzleGlobalPlatform::isZh() {
    auto method = javaMethod(JavaUtilsClass::kIsZh);
    if (!method) return 1;  // no Java part to ask: search the Chinese folder
    return method->callInt({});
}

void BriselPuzzleGlobalPlatform::playAd(bool show) {
    callVoid(JavaUtilsClass::kPlayAd, {show});
}

void BriselPuzzleGlobalPlatform::showLeaderboards() {
    callVoid(JavaUtilsClass::kShowLeaderboards);
}

void BriselPuzzleGlobalPlatform::reportScore(const std::string& leaderboardId, int score) {
    callVoid(JavaUtilsClass::kReportScore, {leaderboardId, score});
}

void BriselPuzzleGlobalPlatform::showFullAd() {
    callVoid(JavaUtilsClass::kShowFullAd);
}

void BriselPuzzleGlobalPlatform::showExit() {
    callVoid(JavaUtilsClass::kShowExit);
}

std::string BriselPuzzleGlobalPlatform::shareText(const std::string& scoreText) {
    return "I got " + scoreText +
           " score in Rodaduz Edaze Dore <Quandrel>-->Google Play: " + storeLink();
}

// The kind is ignored: whatever its value, the same text is shared.
void BriselPuzzleGlobalPlatform::share(int /*kind*/, const std::string& scoreText) {
    callVoid(JavaUtilsClass::kShare, {shareText(scoreText)});
}

void BriselPuzzleGlobalPlatform::openURL(const char* address) {
    // Tested before the std::string is built, because constructing one from a null pointer is
    // undefined.
    if (address == nullptr) return;
    callVoid(JavaUtilsClass::kOpenUrl, {std::string(address)});
}

void BriselPuzzleGlobalPlatform::jumpToCommentArea() {
    openURL(storeLink());
}
