// The social client's answers: merging friends' scores, the player's own score against the
// classic best, answers that say nothing usable, the codes that are only passed on, the status
// post, the graph requests, the listeners and what the log shows of an answer.

#include <jni.h>

#include <optional>
#include <string>
#include <vector>

#include "game/social/SocialFixture.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "social/FacebookAnswer.h"
#include "social/FacebookNativeCallback.h"

// Feeds the social client answers by hand and checks what it makes of them. Most tests pass a code
// and a text to OnGetResponse, then look at the people lists, the codes the fixture's listener
// heard, the Java calls recorded and the log. Code 7 carries the player's profile, 8 the friends,
// 10 the friends' scores and 11 the player's own score. The entry point declared here is the one
// Java calls; its name spells package, class and method for JNI, and C linkage does not check the
// parameters, so they must match the definition by hand.
extern "C" JNIEXPORT void JNICALL Java_org_Plugin_Facebook_FacebookPlugin_nativeCallback(
    JNIEnv* env, jclass clazz, jint code, jstring text);

namespace {

using People = std::vector<FB_USERINFO>;

class FacebookMgrTest : public SocialFixture {};

TEST_F(FacebookMgrTest, FriendsScoresMergeByIdKeepingTheHighestScoreAndTheFirstName) {
    struct Case {
        const char* what;
        std::vector<std::string> answers;  // code 10 texts, in order
        People expected;
    };
    // People are matched by id alone and stay in the order they were first seen. In the third case
    // id 12 rises from 100 to 200 but stays Ben, and id 13 is added behind it.
    const Case cases[] = {
        {"the same user with 300, then 500",
         {R"({"data":[{"score":300,"user":{"id":"11","name":"Ann"}},
                      {"score":500,"user":{"id":"11","name":"Ann"}}]})"},
         {{11, "Ann", 500}}},
        {"the same user with 500, then 300",
         {R"({"data":[{"score":500,"user":{"id":"11","name":"Ann"}},
                      {"score":300,"user":{"id":"11","name":"Ann"}}]})"},
         {{11, "Ann", 500}}},
        {"a known id keeps its name, across answers too",
         {R"({"data":[{"score":100,"user":{"id":"12","name":"Ben"}}]})",
          R"({"data":[{"score":200,"user":{"id":"12","name":"Renamed"}},
                      {"score":50,"user":{"id":"13","name":"Cat"}}]})"},
         {{12, "Ben", 200}, {13, "Cat", 50}}},
        {"an equal score leaves the entry",
         {R"({"data":[{"score":70,"user":{"id":"14","name":"Dan"}},
                      {"score":70,"user":{"id":"14","name":"Other"}}]})"},
         {{14, "Dan", 70}}},
        {"elements without a user object are skipped",
         {R"({"data":[{"score":900},{"score":901,"user":"15"},
                      {"score":80,"user":{"id":"16","name":"Eve"}}]})"},
         {{16, "Eve", 80}}},
        {"missing id, name and score read as 0, empty and 0",
         {R"({"data":[{"score":10,"user":{"name":"No Id"}},{"score":20,"user":{"id":"17"}},
                      {"user":{"id":"18","name":"No Score"}}]})"},
         {{0, "No Id", 10}, {17, "", 20}, {18, "No Score", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The manager lives through the whole table. The first two cases share id 11, so a
        // leftover 500 would make the second one pass whatever it did.
        manager().friendScores.clear();
        listener().codes.clear();
        for (const auto& text : c.answers) manager().OnGetResponse(10, text.c_str());
        EXPECT_EQ(manager().friendScores, c.expected);
        // One code for each answer; the parentheses build that many copies of 10, where braces
        // would build a list of two numbers.
        EXPECT_EQ(listener().codes, std::vector<int>(c.answers.size(), 10));
    }
    // Friends' scores never touch the player's best.
    EXPECT_EQ(game().getGameMaxScore(), 0);
    EXPECT_TRUE(utils().calls.empty());
}

TEST_F(FacebookMgrTest, OwnScoreAboveTheClassicBestBecomesTheBestStoredAndReported) {
    struct Case {
        int score;
        int bestAfter;
        bool reported;
    };
    // The best starts at 3500 both times: 4000 beats it and is reported, 3000 does not and leaves
    // it.
    for (const Case c : {Case{4000, 4000, true}, Case{3000, 3500, false}}) {
        SCOPED_TRACE(c.score);
        resetGameState();
        game().setGameMaxScore(3500);  // stored
        // Cleared after the best is set, so that only what the answer itself sets off is counted.
        utils().calls.clear();
        manager().friendScores.clear();
        clearLogs();

        const std::string text = R"({"data":[{"score":)" + std::to_string(c.score) +
                                 R"(,"user":{"id":"77","name":"Me"}}]})";
        manager().OnGetResponse(11, text.c_str());

        EXPECT_EQ(game().getGameMaxScore(), c.bestAfter);
        std::vector<RecordedJavaCall> expectedReports;
        if (c.reported) {
            expectedReports.push_back(
                {"reportScore",
                 JavaUtilsClass::kReportScore.signature,
                 {std::string(BriselPuzzleGlobalPlatform::classicLeaderboard()), c.score}});
        }
        // In the second case the expected list is empty, so this also proves that a lower score is
        // not sent to the leaderboard.
        EXPECT_EQ(utils().calls, expectedReports);
        // Stored: what the next launch reads.
        GameManage nextLaunch(eng::KeyValueStore::instance());
        // A second GameManage reads the same store, so a best raised only in memory would not
        // pass.
        nextLaunch.loadData();
        EXPECT_EQ(nextLaunch.getGameMaxScore(), c.bestAfter);
        // Merged either way.
        EXPECT_EQ(manager().friendScores, (People{{77, "Me", c.score}}));
        EXPECT_TRUE(logged("FacebookMgr::ProcessJsonResponse get My Score : 1"));
        EXPECT_TRUE(
            logged("FacebookMgr::ProcessJsonResponse My FB Score : " + std::to_string(c.score)));
        // This line carries the answer's score as well: in the second case it says 3000 while the
        // best stays 3500.
        EXPECT_TRUE(logged("FacebookMgr::ProcessJsonResponse My Classic Score : " +
                           std::to_string(c.score)));
        EXPECT_TRUE(logged("FacebookMgr::ProcessJsonResponse insertFriendInfo()"));
        EXPECT_EQ(listener().codes.back(), 11);
    }
}

TEST_F(FacebookMgrTest, OwnScoreMergesIntoTheFriendsScoresAndCountsWithoutAUser) {
    // Puts id 5 on the list with 600, so that the own score below has an entry to update.
    manager().OnGetResponse(10, R"({"data":[{"score":600,"user":{"id":"5","name":"Me"}}]})");
    clearLogs();
    // The element without a user still counts against the best; the one with a user updates.
    manager().OnGetResponse(11, R"({"data":[{"score":900},
                                           {"score":700,"user":{"id":"5","name":"Again"}}]})");
    // 900 comes from the element without a user and beats the 700 of the other one.
    EXPECT_EQ(game().getGameMaxScore(), 900);
    EXPECT_EQ(manager().friendScores, (People{{5, "Me", 700}}));
    // The count is of the elements in the answer, with or without a user.
    EXPECT_TRUE(logged("FacebookMgr::ProcessJsonResponse get My Score : 2"));
    EXPECT_TRUE(logged("FacebookMgr::ProcessJsonResponse updateFriendScore()"));
    // Nothing is inserted: id 5 is known already, and the other element has nobody to insert.
    EXPECT_FALSE(logged("insertFriendInfo()"));
}

TEST_F(FacebookMgrTest, AnswersThatSayNothingUsableChangeNothingAndAreStillPassedOn) {
    // Something in every list first, so that a change would show.
    manager().myselfInfo = {3, "Me", 0};
    manager().friendsInfo = {{4, "Friend", 0}};
    manager().friendScores = {{4, "Friend", 40}};
    game().setGameMaxScore(100);
    // Copies taken before any answer arrives, to compare with after each one.
    const FB_USERINFO me = manager().myselfInfo;
    const People friends = manager().friendsInfo;
    const People scores = manager().friendScores;

    // In order: no text at all, an empty one, two that do not parse, three whose root is not an
    // object, one without `data`, and two where `data` is not an array. The optional keeps a null
    // pointer apart from an empty string.
    const std::optional<std::string> texts[] = {
        std::nullopt,
        "",
        "not json {",
        R"({"data":[)",
        "[1, 2]",
        "42",
        R"("text")",
        R"({"nodata":[]})",
        R"({"data":{"score":500}})",
        R"({"data":"x"})",
    };
    for (int code : {7, 8, 10, 11}) {
        for (const auto& text : texts) {
            SCOPED_TRACE(std::to_string(code) + " " + text.value_or("(no text)"));
            // A profile is read from the root object and not from a `data` list, so the texts with
            // `data` in them do not fit code 7. The search also finds `nodata`, which leaves six
            // of the ten texts for this code.
            if (code == 7 && text && text->find("data") != std::string::npos)
                continue;  // 7 has none
            listener().codes.clear();
            clearLogs();
            manager().OnGetResponse(code, text ? text->c_str() : nullptr);
            EXPECT_EQ(manager().myselfInfo, me);
            EXPECT_EQ(manager().friendsInfo, friends);
            EXPECT_EQ(manager().friendScores, scores);
            EXPECT_EQ(game().getGameMaxScore(), 100);
            // A profile or friends answer that was accepted would start a picture download.
            EXPECT_EQ(eng::HttpClient::instance().pendingRequests(), 0) << "no picture asked for";
            EXPECT_EQ(listener().codes, std::vector<int>{code});
            // Each says what was wrong.
            EXPECT_GE(logLines().size(), 2u);
        }
    }
}

TEST_F(FacebookMgrTest, CodesWithoutAnAnswerToReadAreOnlyPassedOn) {
    manager().friendScores = {{4, "Friend", 40}};
    // Codes 7, 8, 10 and 11 are absent because their texts are read, and 1 because it posts a
    // status.
    for (int code : {0, 3, 4, 5, 9, 12, -1}) {
        SCOPED_TRACE(code);
        listener().codes.clear();
        // A well-formed scores answer: read as code 10 it would raise id 4 from 40 to 999, and the
        // check after the loop would see it.
        manager().OnGetResponse(code, R"({"data":[{"score":999,"user":{"id":"4"}}]})");
        EXPECT_EQ(listener().codes, std::vector<int>{code});
    }
    EXPECT_EQ(manager().friendScores, (People{{4, "Friend", 40}}));
    EXPECT_TRUE(plugin().calls.empty());
}

TEST_F(FacebookMgrTest, AStatusRequestPostsOnlyWhileLoggedInAndIsPassedOnEitherWay) {
    manager().OnGetResponse(1, nullptr);
    const std::vector<RecordedJavaCall> posted = {
        {"postStatus",
         FacebookPluginClass::kPostStatus.signature,
         {5, std::string("Name"), std::string("Caption"), std::string("Desc"),
          std::string(FacebookMgr::makerWebAddress()), std::string("")}}};
    // requests() leaves out the login question, which is why the logged-out part below looks at
    // `calls` instead.
    EXPECT_EQ(plugin().requests(), posted);
    EXPECT_TRUE(logged("FacebookMgr::ShareScreenShot "));

    // From here on the plug-in answers that nobody is logged in.
    startPlugin(false);
    manager().OnGetResponse(1, nullptr);
    EXPECT_TRUE(plugin().requests().empty());
    ASSERT_EQ(plugin().calls.size(), 1u);
    // The login state is asked first, and a no ends it before postStatus.
    EXPECT_EQ(plugin().calls[0].method, "isLogin");

    removePlugin();  // an app without the plug-in: not logged in, nothing to call
    manager().OnGetResponse(1, nullptr);
    // All three rounds are heard: posted, logged out and without a plug-in.
    EXPECT_EQ(listener().codes, (std::vector<int>{1, 1, 1}));
}

TEST_F(FacebookMgrTest, RequestsGoToThePluginWithTheirCodesPathsAndTexts) {
    manager().RequestFriendInfo();
    manager().RequestMyselfInfo();
    manager().RequestMyScore();
    manager().CommonRequest(10);  // nothing asks for the friends' scores
    // The JNI signature shared by the three requests: an int and two strings in, nothing out.
    const std::string sig = "(ILjava/lang/String;Ljava/lang/String;)V";
    const std::vector<RecordedJavaCall> expected = {
        {"requestFriendInfo", sig, {8, std::string("/me/friends"), std::string("user_friends")}},
        {"requestMyInfo", sig, {7, std::string("/me/"), std::string("")}},
        {"requestMyScore", sig, {11, std::string("/me/scores"), std::string("")}},
    };
    // Three calls for four requests: code 10 reaches the log but not the plug-in.
    EXPECT_EQ(plugin().requests(), expected);
    EXPECT_TRUE(logged("FacebookMgr::CommonRequest 10"));
    EXPECT_TRUE(manager().IsLogin());

    removePlugin();
    manager().RequestFriendInfo();  // no method: nothing happens
    EXPECT_FALSE(manager().IsLogin());
    // The requests themselves tell the listeners nothing; codes reach them with answers, and here
    // none came.
    EXPECT_TRUE(listener().codes.empty()) << "no answer without a plug-in";
}

TEST_F(FacebookMgrTest, ListenersAreKeptOnceEachInOrder) {
    RecordingListener second, third, stranger;
    manager().registerEventListener(&second);
    manager().registerEventListener(&second);
    manager().registerEventListener(&third);
    manager().registerEventListener(nullptr);
    // The fixture's own listener was registered before the test body, so it stands first. The
    // second registration of `second` and the null one leave no trace.
    const std::vector<IFaceBookEventListener*> all = {&listener(), &second, &third};
    EXPECT_EQ(manager().eventListeners(), all);

    // Taking away a listener that was never registered must leave the list alone.
    manager().unRegisterEventListener(&stranger);
    EXPECT_EQ(manager().eventListeners(), all);

    // Written by the three listeners as they are told, which gives the order across them; their
    // own `codes` cannot show that.
    std::vector<std::string> heard;
    listener().then = [&](int) { heard.push_back("first"); };
    second.then = [&](int) { heard.push_back("second"); };
    third.then = [&](int) { heard.push_back("third"); };
    manager().onFacebookEvent(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(second.codes, std::vector<int>{4});

    manager().unRegisterEventListener(&second);
    EXPECT_EQ(manager().eventListeners(),
              (std::vector<IFaceBookEventListener*>{&listener(), &third}));
    manager().onFacebookEvent(3);
    // Still just the 4 from before it was taken away, while `third` goes on to hear the 3.
    EXPECT_EQ(second.codes, std::vector<int>{4});
    EXPECT_EQ(third.codes, (std::vector<int>{4, 3}));
    EXPECT_TRUE(stranger.codes.empty());
}

TEST_F(FacebookMgrTest, AListenerTakenAwayDuringARoundIsNotToldAnyMore) {
    // A screen that goes while the code is passed round (its object is gone).
    RecordingListener going;
    manager().registerEventListener(&going);
    // Runs in the middle of the round, before `going` has had its turn. A round that walked a
    // plain copy of the list would still call it, so the list has to be looked at again before
    // each listener is told.
    listener().then = [&](int) { manager().unRegisterEventListener(&going); };
    manager().onFacebookEvent(0);
    EXPECT_TRUE(going.codes.empty());
    EXPECT_EQ(listener().codes, std::vector<int>{0});
}

TEST_F(FacebookMgrTest, TheLoggedAnswerShowsNoAccessToken) {
    // The adjacent literals join into one JSON text with two tokens: one as a member of its own,
    // one inside the paging address.
    const char* text =
        R"({"data":[{"id":"1","name":"Ann"}],"access_token":"EAAGm0PX4ZCpsBAKeySecret",)"
        R"("paging":{"next":"https://graph.example/v2/me/friends?limit=25&access_token=)"
        R"(EAAGm0PX4ZCpsBAOtherSecret&after=QVFI"}})";
    manager().OnGetResponse(8, text);
    bool found = false;
    for (const auto& line : logLines()) {
        // Searching backwards from position 0 can only match at the start, so this keeps the lines
        // that begin with the prefix.
        if (line.rfind("FacebookMgr::OnGetResponse 8 [", 0) != 0) continue;
        found = true;
        // Both tokens contain this word, so one search covers the member and the address.
        EXPECT_EQ(line.find("Secret"), std::string::npos) << line;
        EXPECT_NE(line.find(R"("name":"Ann")"), std::string::npos) << line;
        EXPECT_NE(line.find("access_token=[redacted]&after=QVFI"), std::string::npos) << line;
    }
    // Without this the loop would pass when the line is not logged at all.
    EXPECT_TRUE(found);
    // The answer itself is read in full.
    EXPECT_EQ(manager().friendsInfo, (People{{1, "Ann", 0}}));

    // An answer cut off inside the address: the reader's complaint quotes nothing of it.
    clearLogs();
    // Keeps the text up to and including `Other`, so it ends inside the second token and the
    // string is left unclosed.
    const std::string cut(text, std::string(text).find("OtherSecret") + 5);
    manager().OnGetResponse(8, cut.c_str());
    for (const auto& line : logLines())
        EXPECT_EQ(line.find("EAAGm0PX4ZCpsBAOther"), std::string::npos) << line;
    // The complaint gives a byte position instead of an excerpt, which could contain part of the
    // token.
    EXPECT_TRUE(logged("Json: cannot parse social answer 8: not JSON at byte"));

    manager().OnGetResponse(3, nullptr);
    EXPECT_TRUE(logged("FacebookMgr::OnGetResponse 3 [NULL]"));
}

TEST_F(FacebookMgrTest, ThePluginsNativeCallbackReachesTheInstalledClient) {
    // A null Java text needs no JNI environment.
    Java_org_Plugin_Facebook_FacebookPlugin_nativeCallback(nullptr, nullptr, 3, nullptr);
    // An answer with a text goes in at this function, because a Java string could not be read
    // without an environment.
    deliverFacebookAnswer(10, R"({"data":[{"score":5,"user":{"id":"9","name":"Ivy"}}]})");
    EXPECT_EQ(listener().codes, (std::vector<int>{3, 10}));
    EXPECT_EQ(manager().friendScores, (People{{9, "Ivy", 5}}));

    // As when no game runs: the answer that follows has no client to go to, so it is logged and
    // dropped, and the listener's codes stay as they were.
    FacebookMgr::setInstance(nullptr);
    Java_org_Plugin_Facebook_FacebookPlugin_nativeCallback(nullptr, nullptr, 4, nullptr);
    EXPECT_EQ(listener().codes, (std::vector<int>{3, 10}));
    EXPECT_TRUE(logged("FacebookMgr: answer 4 came while no game runs; dropped"));
}

TEST_F(FacebookMgrTest, IdsReadAsDecimalTextAndPictureNamesFollowThem) {
    struct Case {
        const char* text;
        long long id;
        const char* picture;
    };
    // Digits are read up to the first other character, so `12abc` is 12 and a text without leading
    // digits is 0. A number too big for 64 bits stops at the largest value. The picture's name is
    // made from that number, so nothing of `../../etc/passwd` gets into it.
    const Case cases[] = {
        {"100004581234567", 100004581234567LL, "100004581234567.jpg"},
        {"-12", -12, "-12.jpg"},
        {"12abc", 12, "12.jpg"},
        {"../../etc/passwd", 0, "0.jpg"},
        {"", 0, "0.jpg"},
        {"99999999999999999999", 9223372036854775807LL, "9223372036854775807.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string answer =
            std::string(R"({"data":[{"id":")") + c.text + R"(","name":"X"}]})";
        std::optional<FacebookAnswer> parsed = parseFacebookAnswer(8, answer.c_str());
        // Both checks must stop the test, since the lines after them look into the result and its
        // first person.
        ASSERT_TRUE(parsed);
        ASSERT_EQ(parsed->people.size(), 1u);
        EXPECT_EQ(parsed->people[0].id, c.id);
        EXPECT_EQ(parsed->people[0].getImgName(), c.picture);
    }
    // An id given as a number is not the decimal text the network sends: 0.
    EXPECT_EQ(parseFacebookAnswer(7, R"({"id":5,"name":"N"})")->profile, (FB_USERINFO{0, "N", 0}));
}

TEST_F(FacebookMgrTest, AtMostEveryFriendAndThePlayerAreKeptWithTheirScores) {
    std::string text = R"({"data":[)";
    // 5010 people here and one more below make 5011, all with different ids.
    for (int id = 1; id <= 5010; ++id)
        text += R"({"score":1,"user":{"id":")" + std::to_string(id) + R"("}},)";
    text += R"({"score":1,"user":{"id":"99999"}}]})";
    manager().OnGetResponse(10, text.c_str());
    // The count is logged before the limit applies, so it says 5011 although 5000 are read.
    EXPECT_TRUE(logged("FacebookMgr::ProcessJsonResponse get Friend Count : 5011"));
    EXPECT_EQ(manager().friendScores.size(), 5000u) << "the first 5000 of the answer are read";
    manager().OnGetResponse(10,
                            R"({"data":[{"score":1,"user":{"id":"7001"}},)"
                            R"({"score":1,"user":{"id":"7002"}},{"score":9,"user":{"id":"3"}}]})");
    // The list may hold 5001: the 5000 read at once and one more for the player. So 7001 takes the
    // last place and 7002 finds none.
    EXPECT_EQ(manager().friendScores.size(), FacebookMgr::kMostPeopleKept);
    EXPECT_EQ(manager().friendScores.back().id, 7001);
    EXPECT_TRUE(logged("FacebookMgr::insertFriendInfo 5001 people are kept already; 7002 is not"));
    // Id 3 was the third one inserted, so it sits at index 2. Its score goes from 1 to 9, because
    // a full list refuses new people but not better scores.
    EXPECT_EQ(manager().friendScores[2].classicScore, 9) << "known people still merge";
}

}  // namespace
