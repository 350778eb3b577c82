#pragma once
// The one place where the game asks the app's Java part for platform services (advertisements,
// leaderboards, sharing, links, the exit prompt), plus the two device queries start-up needs.
// Every call looks its Java method up anew; a method that cannot be found makes it do nothing.

#include <string>

#include "platform/JavaUtilsClass.h"

class BriselPuzzleGlobalPlatform {
public:
    // Java utility class that hosts every method below.
    static constexpr const char* kJavaClass = JavaUtilsClass::kPath;

    // Build settings (see src/CMakeLists.txt).
    static const char* storeLink();
    static const char* classicLeaderboard();
    static const char* gemLeaderboard();
    static const char* hexLeaderboard();

    // Tall or narrow screen: frame height / width above 2.08, or a window narrower than 620.
    static bool isIphoneX();
    // Non-zero on a Chinese device; 1 when the Java method cannot be found.
    static int isZh();

    static void playAd(bool show);
    static void showLeaderboards();
    static void reportScore(const std::string& leaderboardId, int score);
    static void showFullAd();
    static void showExit();
    // Sends shareText(scoreText); kind is not used.
    static void share(int kind, const std::string& scoreText);
    static void openURL(const char* address);
    // Opens the app's store page.
    static void jumpToCommentArea();

    // "I got <score> score in ... Google Play: <store link>".
    static std::string shareText(const std::string& scoreText);
};
