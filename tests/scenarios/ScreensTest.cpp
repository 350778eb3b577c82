// The screens around the boards, played through the real program headless: the main menu, the
// pause overlay with its switches, the game-over overlay with its count-up, the rate prompt,
// the how-to page, sharing a screenshot and the back key. Buttons are found by name in the
// state dump and pressed where the dump says they are, as a player's finger would.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "scenarios/DumpQueries.h"
#include "scenarios/ProgramRunner.h"
#include "tests/support/ClassicSavedGame.h"

namespace {

using classictest::Shape;
using nlohmann::json;
using namespace scenario;

// Width and height from a JPEG file's frame header; nothing when it is no JPEG.
std::optional<std::pair<int, int>> jpegSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t i = 2;
    while (i + 9 < b.size() && b[i] == 0xFF) {
        const unsigned char marker = b[i + 1];
        const std::size_t length = (b[i + 2] << 8) | b[i + 3];
        if (marker >= 0xC0 && marker <= 0xC3) {
            return std::make_pair((b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]);
        }
        i += 2 + length;
    }
    return std::nullopt;
}

// One player's session: every run replays the input so far from the launch, so a button can be
// looked up in the state of the frame at which it is pressed.
class Screens : public ::testing::Test {
protected:
    scenario::RunResult runTo(int frames) {
        if (beforeEachRun_) beforeEachRun_();
        std::vector<std::string> args = extraArgs_;
        args.insert(args.end(), {"--seed", "7"});
        scenario::RunResult r = runner_.run({.frames = frames, .input = input_, .args = args});
        EXPECT_TRUE(r.ok()) << r.describe();
        return r;
    }

    // Presses the named button at `frame` (down, and up a frame later) where it is shown then.
    bool press(const std::string& name, int frame) {
        scenario::RunResult r = runTo(frame);
        std::optional<Point> at = centreOf(r, name);
        EXPECT_TRUE(at.has_value()) << "no visible \"" << name << "\" at frame " << frame;
        if (!at) return false;
        input_.push_back(event(frame, "down", *at));
        input_.push_back(event(frame + 1, "up", *at));
        return true;
    }

    void tap(Point p, int frame) {
        input_.push_back(event(frame, "down", p));
        input_.push_back(event(frame + 1, "up", p));
    }

    void key(int code, int frame) {
        input_.push_back(std::to_string(frame) + " key " + std::to_string(code));
    }

    // Drags the first waiting piece onto the middle of the board, which is empty at the start.
    void dropFirstPiece(int frame) {
        scenario::RunResult r = runTo(frame);
        ASSERT_TRUE(r.dump["board"].is_object());
        const json& rect = r.dump["board"]["pieces"][0]["touchRect"];
        Point from{rect[0].get<double>() + rect[2].get<double>() / 2,
                   rect[1].get<double>() + rect[3].get<double>() / 2};
        Point to{360, 760};
        input_.push_back(event(frame, "down", from));
        input_.push_back(event(frame + 3, "move", {(from.x + to.x) / 2, (from.y + to.y) / 2}));
        input_.push_back(event(frame + 6, "move", to));
        input_.push_back(event(frame + 8, "up", to));
    }

    // The how-to page has been seen: the first classic game of the installation shows it once.
    void installSeenTheHowTo() {
        scenario::RunResult r = runner_.run({.frames = 40, .args = {"--start", "classic"}});
        ASSERT_TRUE(r.ok()) << r.describe();
        ASSERT_EQ(runner_.readStoreInt("FirstChoose"), 1);
    }

    // A saved classic game in which none of the waiting pieces fits: shown, it is over at once.
    // Every run ends it (and erases it), so it is saved again before each run.
    void playStuckGame(int score) {
        beforeEachRun_ = [this, score] { saveStuckGame(score); };
    }
    void saveStuckGame(int score) {
        std::vector<int32_t> matrix(195, 0);
        for (int i = 100; i < 181; ++i) matrix[i] = -1;
        classictest::writeClassicGame(
            matrix, classictest::rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 0}}),
            {Shape{8, 0}, Shape{6, 0}, Shape{1, 1}}, score);
        ASSERT_TRUE(runner_.writeStoreBlob("matrixdata", matrix));
    }

    // The frame at which the game-over overlay opens, found in a longer run by its request for
    // a full-screen advertisement (it makes one as it opens).
    int overlayOpens() {
        scenario::RunResult r = runTo(400);
        std::vector<json> ads = r.platformCalls("showFullAd");
        EXPECT_EQ(ads.size(), 1u) << "the game-over overlay never opened";
        return ads.empty() ? 0 : ads[0]["frame"].get<int>();
    }

    scenario::ProgramRunner runner_;
    std::vector<std::string> input_;
    std::vector<std::string> extraArgs_;
    std::function<void()> beforeEachRun_;
};

TEST_F(Screens, AFreshLaunchOpensTheMenuOnTheClassicBoardWithItsMusic) {
    scenario::RunResult r = runTo(30);
    EXPECT_EQ(r.dump["scene"], "menu");
    EXPECT_EQ(r.dump["gameMode"], 0);
    EXPECT_EQ(imageOf(r, "Image_mode"), "modewz01.png");
    EXPECT_EQ(imageOf(r, "btnMode0"), "modebutton01_c.png");
    EXPECT_EQ(imageOf(r, "btnMode1"), "modebutton02_n.png");
    EXPECT_EQ(imageOf(r, "btnMode2"), "modebutton03_n.png");
    std::vector<json> music = r.traceEvents("music");
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0]["file"], "bg1.mp3");
    EXPECT_EQ(music[0]["loop"], true);
    std::vector<json> ads = r.platformCalls("playAd");
    ASSERT_EQ(ads.size(), 1u);
    EXPECT_EQ(ads[0]["args"], json::array({false}));
    bool effectsVolume = false;
    for (const json& v : r.traceEvents("volume")) {
        effectsVolume = effectsVolume || (v["which"] == "effects" && v["value"] == 0.6);
    }
    EXPECT_TRUE(effectsVolume);
}

TEST_F(Screens, ChoosingABoardAndStartingItShowsTheHowToPageOnce) {
    ASSERT_TRUE(press("btnMode1", 10));
    scenario::RunResult gem = runTo(14);
    EXPECT_EQ(gem.dump["gameMode"], 1);
    EXPECT_EQ(imageOf(gem, "Image_mode"), "modewz02.png");
    EXPECT_EQ(imageOf(gem, "btnMode0"), "modebutton01_n.png");
    EXPECT_EQ(imageOf(gem, "btnMode1"), "modebutton02_c.png");
    EXPECT_EQ(soundsAt(gem, 11), std::vector<std::string>{"button.mp3"});

    ASSERT_TRUE(press("btnMode0", 20));
    ASSERT_TRUE(press("btnPlay", 30));
    scenario::RunResult board = runTo(80);
    EXPECT_EQ(board.dump["scene"], "classic");
    EXPECT_EQ(overlays(board), std::vector<std::string>{"desc"});  // a fresh installation
    tap({360, 300}, 85);                                           // anywhere on the page closes it
    scenario::RunResult closed = runTo(90);
    EXPECT_TRUE(overlays(closed).empty());
    EXPECT_EQ(runner_.readStoreInt("FirstChoose"), 1);

    // The next classic game starts without it.
    input_.clear();
    ASSERT_TRUE(press("btnPlay", 10));
    scenario::RunResult again = runTo(60);
    EXPECT_EQ(again.dump["scene"], "classic");
    EXPECT_TRUE(overlays(again).empty());
}

TEST_F(Screens, PauseResumesRestartsAndLeavesWithTheGameKept) {
    installSeenTheHowTo();
    extraArgs_ = {"--start", "classic"};
    dropFirstPiece(40);
    ASSERT_TRUE(press("btnprev", 60));
    scenario::RunResult paused = runTo(70);
    EXPECT_EQ(overlays(paused), std::vector<std::string>{"pause"});
    const int score = paused.dump["board"]["score"];
    ASSERT_GT(score, 0);
    EXPECT_EQ(paused.dump["records"]["matrixdata"][181], score);  // saved on the way in

    // Resume: the board takes touches again.
    ASSERT_TRUE(press("btnPlay", 72));
    scenario::RunResult resumed = runTo(80);
    EXPECT_TRUE(overlays(resumed).empty());

    // Restart: a fresh game in place.
    ASSERT_TRUE(press("btnprev", 82));
    ASSERT_TRUE(press("btnReplay", 92));
    scenario::RunResult restarted = runTo(100);
    EXPECT_TRUE(overlays(restarted).empty());
    EXPECT_EQ(restarted.dump["board"]["score"], 0);
    for (const json& piece : restarted.dump["board"]["pieces"]) EXPECT_LE(piece["group"], 7);

    // Leave: the game is saved and the menu comes; the board resumes it next time.
    dropFirstPiece(102);
    ASSERT_TRUE(press("btnprev", 120));
    ASSERT_TRUE(press("btnMain", 130));
    scenario::RunResult left = runTo(180);
    EXPECT_EQ(left.dump["scene"], "menu");
    const json& saved = left.dump["records"]["matrixdata"];
    ASSERT_GT(saved[181].get<int>(), 0);

    input_.clear();
    scenario::RunResult back = runTo(40);
    EXPECT_EQ(back.dump["board"]["score"], saved[181]);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(back.dump["board"]["pieces"][k]["group"], saved[183 + 2 * k]);
}

TEST_F(Screens, SwitchesAreStoredAndOnlyChangeTheVolume) {
    installSeenTheHowTo();
    extraArgs_ = {"--start", "classic"};
    // Every run replays the presses from switches that are on, as they were at the start.
    beforeEachRun_ = [this] {
        runner_.writeStoreInt("soundeffect", 1);
        runner_.writeStoreInt("soundmusic", 1);
    };
    ASSERT_TRUE(press("btnprev", 40));
    ASSERT_TRUE(press("Button_4", 50));  // sound off: the click is still heard
    ASSERT_TRUE(press("Button_4", 60));  // sound on again: silently
    ASSERT_TRUE(press("btnMusic", 70));  // music off
    scenario::RunResult r = runTo(80);
    EXPECT_EQ(soundsAt(r, 51), std::vector<std::string>{"button.mp3"});
    EXPECT_TRUE(soundsAt(r, 61).empty());
    EXPECT_EQ(soundsAt(r, 71), std::vector<std::string>{"button.mp3"});
    std::vector<std::string> volumes;
    for (const json& v : r.traceEvents("volume")) {
        if (v["frame"].get<int>() > 40) {
            volumes.push_back(v["which"].get<std::string>() + " " +
                              std::to_string(v["value"].get<double>()));
        }
    }
    EXPECT_EQ(volumes,
              (std::vector<std::string>{"effects 0.000000", "effects 1.000000", "music 0.000000"}));
    for (const json& stop : r.traceEvents("music-stop")) {
        EXPECT_LE(stop["frame"].get<int>(), 40) << "the switch must not stop the music";
    }
    EXPECT_EQ(r.dump["switches"]["sound"], true);
    EXPECT_EQ(r.dump["switches"]["music"], false);
    EXPECT_EQ(imageOf(r, "btnMusic"), "yybuttoon_01.png");
    EXPECT_EQ(imageOf(r, "Button_4"), "yxbuttoon_02.png");
    // On disk, as the next launch reads them.
    EXPECT_EQ(runner_.readStoreInt("soundeffect"), 1);
    EXPECT_EQ(runner_.readStoreInt("soundmusic"), 0);
    input_.clear();
    extraArgs_.clear();
    beforeEachRun_ = nullptr;
    scenario::RunResult relaunched = runTo(10);
    EXPECT_TRUE(relaunched.traceEvents("music").empty() ||
                relaunched.traceEvents("music")[0]["audible"] == false)
        << "music switched off stays off at the next launch";
    EXPECT_EQ(relaunched.dump["switches"]["music"], false);
}

TEST_F(Screens, GameOverCountsTheFinalScoreUpBesideTheBest) {
    struct Case {
        int score;
        int frames;  // frames of counting until it arrives
    };
    installSeenTheHowTo();
    runner_.writeStoreInt("isRated", 3);  // no rate prompt in the way
    // Each a new best, so the best shown is the score.
    for (Case c : {Case{0, 0}, Case{100, 17}, Case{5000, 50}}) {
        SCOPED_TRACE(c.score);
        playStuckGame(c.score);
        extraArgs_ = {"--start", "classic"};
        const int opened = overlayOpens();
        scenario::RunResult first = runTo(opened);
        const int step = std::max(6, c.score / 50);
        const int shown = std::stoi(textOf(first, "curScore"));
        EXPECT_EQ(shown % step == 0 || shown == c.score, true) << shown;
        scenario::RunResult settled = runTo(opened + c.frames + 2);
        EXPECT_EQ(textOf(settled, "curScore"), std::to_string(c.score));
        EXPECT_EQ(textOf(settled, "maxScore"), std::to_string(c.score));
        if (c.frames > 1) {
            scenario::RunResult midway = runTo(opened + c.frames / 2);
            const int counted = std::stoi(textOf(midway, "curScore"));
            EXPECT_GT(counted, 0);
            EXPECT_LT(counted, c.score);
            EXPECT_EQ(counted % step, 0);
        }
        std::vector<json> reports = settled.platformCalls("reportScore");
        ASSERT_GE(reports.size(), 3u);
        EXPECT_EQ(settled.platformCalls("showFullAd").size(), 1u);
        std::vector<std::string> heard;
        for (const json& e : settled.traceEvents("sound")) heard.push_back(e["file"]);
        EXPECT_NE(std::find(heard.begin(), heard.end(), "fk_highscore.mp3"), heard.end());
    }
}

TEST_F(Screens, RatePromptAfterAGoodGameOnlyOnceADayAndNeverAfterAYes) {
    installSeenTheHowTo();
    extraArgs_ = {"--start", "classic"};
    playStuckGame(3000);
    const int opened = overlayOpens();
    EXPECT_EQ(overlays(runTo(opened + 70)), std::vector<std::string>{"over"})
        << "3000 is not above 3000";

    playStuckGame(3001);
    const int opened2 = overlayOpens();
    scenario::RunResult asked = runTo(opened2 + 70);
    EXPECT_EQ(overlays(asked), (std::vector<std::string>{"over", "rate"}));
    ASSERT_TRUE(press("_no", opened2 + 72));
    scenario::RunResult no = runTo(opened2 + 80);
    EXPECT_EQ(overlays(no), std::vector<std::string>{"over"});
    EXPECT_EQ(runner_.readStoreInt("isRated"), 1);

    // The same day again: not asked.
    input_.clear();
    EXPECT_EQ(overlays(runTo(opened2 + 70)), std::vector<std::string>{"over"});

    // Yes, on a later day (the stamp moved back): rated for good.
    runner_.writeStoreInt("choujiangday", 0);
    runner_.writeStoreInt("choujiangmonth", 0);
    runner_.writeStoreInt("choujiangyear", 0);
    ASSERT_TRUE(press("_yes", opened2 + 72));
    scenario::RunResult yes = runTo(opened2 + 80);
    EXPECT_EQ(runner_.readStoreInt("isRated"), 3);
    std::vector<json> links = yes.platformCalls("openURL");  // the store page
    ASSERT_EQ(links.size(), 1u);
    EXPECT_NE(links[0]["args"][0].get<std::string>().find("play.google.com"), std::string::npos);
    input_.clear();
    runner_.writeStoreInt("choujiangday", 0);
    playStuckGame(5000);
    EXPECT_EQ(overlays(runTo(opened2 + 70)), std::vector<std::string>{"over"});
}

TEST_F(Screens, ShareWritesAJpegOfTheWindowAndSendsTheScore) {
    installSeenTheHowTo();
    runner_.writeStoreInt("isRated", 3);
    extraArgs_ = {"--start", "classic"};
    playStuckGame(1234);
    const int opened = overlayOpens();
    ASSERT_TRUE(press("btnshare", opened + 40));
    scenario::RunResult shared = runTo(opened + 50);
    const std::string picture = runner_.dataDir() + "/share.jpg";
    ASSERT_TRUE(std::filesystem::exists(picture));
    // The window in design units: the whole 720 × 1280 design on this 9:16 frame.
    EXPECT_EQ(jpegSize(picture), std::make_pair(720, 1280));
    std::vector<json> shares = shared.platformCalls("share");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0]["args"][0].get<std::string>().rfind("I got 1234 score", 0), 0u);
    EXPECT_NE(shared.out.find("share: I got 1234 score"), std::string::npos) << shared.out;

    // The picture is kept in the pictures folder, named by the date, and a note says so.
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(runner_.pathFor("pictures")))
        kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename().string().rfind("Brisel Puzzle 20", 0), 0u) << kept[0];
    EXPECT_EQ(kept[0].extension(), ".jpg");
    EXPECT_EQ(readWholeFile(kept[0].string()), readWholeFile(picture));
    EXPECT_NE(shared.out.find("share picture: " + kept[0].string()), std::string::npos);
    EXPECT_EQ(overlays(shared), (std::vector<std::string>{"over", "toast"}));
    EXPECT_EQ(imageOf(shared, "toastText"), "toast_saved.png");
    // Three seconds later the note is gone.
    EXPECT_EQ(overlays(runTo(opened + 42 + 181)), std::vector<std::string>{"over"});
}

TEST_F(Screens, TheLeaderboardButtonShowsEachBoardsBestScore) {
    installSeenTheHowTo();
    runner_.writeStoreInt("isRated", 3);
    ASSERT_TRUE(runner_.writeStoreBlob("data", {0, 0, 800, 0, 0}));
    extraArgs_ = {"--start", "classic"};
    playStuckGame(1234);
    const int opened = overlayOpens();
    ASSERT_TRUE(press("btnrank", opened + 40));
    scenario::RunResult shown = runTo(opened + 50);
    EXPECT_EQ(shown.platformCalls("showLeaderboards").size(), 1u);
    EXPECT_EQ(overlays(shown), (std::vector<std::string>{"over", "leaders"}));
    EXPECT_EQ(textOf(shown, "bestClassic"), "1234");
    EXPECT_EQ(textOf(shown, "bestHex"), "800");
    EXPECT_EQ(textOf(shown, "bestGem"), "0");

    // The back key closes the panel and goes no further: the game-over overlay stays.
    key(6, opened + 55);
    scenario::RunResult closed = runTo(opened + 60);
    EXPECT_EQ(overlays(closed), std::vector<std::string>{"over"});
    EXPECT_EQ(closed.dump["scene"], "classic");
    // So does its close button.
    input_.pop_back();
    ASSERT_TRUE(press("btnLeadersClose", opened + 55));
    EXPECT_EQ(overlays(runTo(opened + 60)), std::vector<std::string>{"over"});
}

TEST_F(Screens, BackKeyOnTheGameOverOverlayReturnsToTheMenu) {
    installSeenTheHowTo();
    runner_.writeStoreInt("isRated", 3);
    extraArgs_ = {"--start", "classic"};
    playStuckGame(500);
    const int opened = overlayOpens();
    key(6, opened + 5);
    scenario::RunResult r = runTo(opened + 40);
    EXPECT_EQ(r.dump["scene"], "menu");
    EXPECT_TRUE(r.platformCalls("showExit").empty());
}

}  // namespace
