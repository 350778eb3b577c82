// The platform bridge against a registered stand-in of the app's Java utility class.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/platform/JavaUtilsHost.h"
#include "platform/BriselPuzzleGlobalPlatform.h"

namespace {

using Platform = BriselPuzzleGlobalPlatform;
using Args = std::vector<eng::JavaArg>;

// Copied into a std::string so that it can be joined to a sentence and held in an argument list as
// text.
std::string storeLink() {
    return Platform::storeLink();
}

struct CallCase {
    const char* name;
    std::function<void()> call;
    RecordedJavaCall expected;
};

// Each operation reaches exactly its Java method, with its signature and arguments.
TEST(PlatformBridge, EachOperationCallsItsJavaMethod) {
    // The operations are held as functions, so nothing is called while the table is built, when no
    // host is registered yet.
    const CallCase cases[] = {
        {"banner on", [] { Platform::playAd(true); }, {"playAd", "(Z)V", Args{true}}},
        {"banner off", [] { Platform::playAd(false); }, {"playAd", "(Z)V", Args{false}}},
        {"leaderboards", [] { Platform::showLeaderboards(); }, {"showLeaderboards", "()V", {}}},
        {"report",
         [] { Platform::reportScore("CgkIabcdefghEAIQAQ", 4321); },
         {"reportScore", "(Ljava/lang/String;I)V", Args{std::string("CgkIabcdefghEAIQAQ"), 4321}}},
        {"full-screen ad", [] { Platform::showFullAd(); }, {"showFullAd", "()V", {}}},
        {"exit prompt", [] { Platform::showExit(); }, {"showExit", "()V", {}}},
        {"link",
         [] { Platform::openURL("https://example.org/a?b=c"); },
         {"openURL", "(Ljava/lang/String;)V", Args{std::string("https://example.org/a?b=c")}}},
        {"store page",
         [] { Platform::jumpToCommentArea(); },
         {"openURL", "(Ljava/lang/String;)V", Args{storeLink()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The host must exist before the call. One per case also keeps the counts apart: its
        // destructor clears the registry and its list of calls starts empty.
        JavaUtilsHost host;
        c.call();
        ASSERT_EQ(host.calls.size(), 1u);
        // The comparison covers method, signature and arguments, so playAd(true) passes only if
        // the argument arrives as the bool true under (Z)V.
        EXPECT_EQ(host.calls[0], c.expected);
    }
}

TEST(PlatformBridge, ShareSendsTheScoreSentenceWithTheStoreLink) {
    const std::pair<const char*, const char*> cases[] = {
        {"1234", "I got 1234 score in Rodaduz Edaze Dore <Quandrel>-->Google Play: "},
        {"0", "I got 0 score in Rodaduz Edaze Dore <Quandrel>-->Google Play: "},
    };
    for (auto [score, sentence] : cases) {
        SCOPED_TRACE(score);
        JavaUtilsHost host;
        // The expected call holds no trace of the -1: only the score text reaches Java, and the
        // link follows the sentence's own final space.
        Platform::share(-1, score);
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0], (RecordedJavaCall{"share", "(Ljava/lang/String;)V",
                                                   Args{std::string(sentence) + storeLink()}}));
    }
}

TEST(PlatformBridge, BuildSettingsAreSet) {
    EXPECT_FALSE(storeLink().empty());
    const std::string boards[] = {Platform::classicLeaderboard(), Platform::gemLeaderboard(),
                                  Platform::hexLeaderboard()};
    for (const auto& id : boards) EXPECT_EQ(id.size(), 18u) << id;
    // Three comparisons cover every pair of the three boards. Two equal ids would mix the scores
    // of two boards in one leaderboard.
    EXPECT_NE(boards[0], boards[1]);
    EXPECT_NE(boards[1], boards[2]);
    EXPECT_NE(boards[0], boards[2]);
}

// Without the Java class, or with a method of another signature, the operations quietly do
// nothing and isZh answers as for a Chinese device.
TEST(PlatformBridge, MissingJavaMethodsAreQuietlySkipped) {
    // No host is alive yet, so these calls find none of the methods that JavaUtilsHost would
    // register.
    Platform::showFullAd();
    Platform::reportScore("CgkIabcdefghEAIQAQ", 10);
    Platform::share(-1, "55");
    Platform::jumpToCommentArea();
    EXPECT_EQ(Platform::isZh(), 1);

    JavaUtilsHost host;
    host.remove("share", "(Ljava/lang/String;)V");
    // The name share stays known, but only with an extra int in its signature. A lookup by name
    // alone would reach this function and leave a "wrong" entry in the list checked at the end.
    eng::JavaHostRegistry::instance().add(Platform::kJavaClass, "share", "(Ljava/lang/String;I)V",
                                          [&](const Args& args) {
                                              host.calls.push_back({"share", "wrong", args});
                                          });
    host.remove("isZh", "()I");
    Platform::share(-1, "55");
    // The host was built with the answer 0, so a 1 here can only be the fallback.
    EXPECT_EQ(Platform::isZh(), 1);
    EXPECT_TRUE(host.calls.empty());
}

TEST(PlatformBridge, IsZhAnswersWhatTheJavaPartSays) {
    // 0 differs from the fallback of 1, and 7 shows that the number is passed on as it is and not
    // reduced to yes or no.
    for (int answer : {0, 1, 7}) {
        JavaUtilsHost host(answer);
        EXPECT_EQ(Platform::isZh(), answer);
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].method, "isZh");
    }
}

}  // namespace
