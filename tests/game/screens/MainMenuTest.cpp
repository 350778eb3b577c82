// The main menu of a launched app: choosing a board, starting it, the clicks, the music and the
// platform calls, the touches it keeps from what lies beneath and the back key.

#include <memory>
#include <string>
#include <vector>

#include "boards/Environment.h"
#include "engine/scene/Layer.h"
#include "engine/scene/events/EventListenerTouchOneByOne.h"
#include "game/app/AppFixture.h"
#include "game/screens/ScreenTestSupport.h"
#include "game/social/SocialFixture.h"
#include "platform/BriselPuzzleGlobalPlatform.h"
#include "social/FacebookMgr.h"
#include "social/FacebookNativeCallback.h"

namespace {

using namespace screentest;
using K = eng::AudioEventKind;

// Drives the running menu scene with real touches and key events, then reads back the chosen mode,
// the widget images, the scene name, the logged audio events and the recorded Java calls. A test
// puts its stored values in place first, calls launch, and only then looks widgets up by name on
// the running scene. Both logs keep growing, so tests that count entries clear them just before
// the action they judge. Scene changes run on stepped frames, so a test must step past the fade
// before it looks at the next scene.
class ScreensMainMenu : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        // The log attaches its listener here, before a test calls launch, so it also catches the
        // sounds and volumes set while the menu is being created.
        audio_ = std::make_unique<AudioLog>();
    }
    void TearDown() override {
        // Destroying the log detaches its listener, stops all sound and puts both volumes back to
        // 1, so the 0.6 effects volume set by the menu does not carry over into the next test.
        audio_.reset();
        AppFixture::TearDown();
    }

    AudioLog& audio() { return *audio_; }
    // Looks the scene up on every call and does not check which one it is: once a fade has ended
    // this is the board's scene.
    static eng::Node* menu() { return director().getRunningScene(); }

    struct Looks {
        std::string caption, mode0, mode1, mode2;
        bool operator==(const Looks&) const = default;
    };
    // A widget that is not found reads as an empty string, so equal snapshots mean something only
    // after the file names themselves were checked, as the board button test does.
    static Looks looks() {
        return {imageOf(menu(), "Image_mode"), skinOf(menu(), "btnMode0"),
                skinOf(menu(), "btnMode1"), skinOf(menu(), "btnMode2")};
    }

private:
    std::unique_ptr<AudioLog> audio_;
};

TEST_F(ScreensMainMenu, ShowsTheClassicBoardChosenAfterLaunch) {
    launch();
    ASSERT_EQ(sceneName(), "menu");
    EXPECT_EQ(game().gameMode, 0);
    EXPECT_EQ(imageOf(menu(), "Image_mode"), "modewz01.png");
    // In the skin names _c marks the chosen board's button and _n the other two.
    EXPECT_EQ(skinOf(menu(), "btnMode0"), "modebutton01_c.png");
    EXPECT_EQ(skinOf(menu(), "btnMode1"), "modebutton02_n.png");
    EXPECT_EQ(skinOf(menu(), "btnMode2"), "modebutton03_n.png");
}

TEST_F(ScreensMainMenu, ABoardButtonChoosesItsBoardWithACaptionAndSkinsToMatch) {
    struct Case {
        const char* button;
        int mode;
        const char* caption;
        const char* skins[3];
    };
    // Mode 0 is in force after launch, so its row comes last: going 1, 2, 0 makes the first press
    // of each row a real change.
    const Case cases[] = {
        {"btnMode1",
         1,
         "modewz02.png",
         {"modebutton01_n.png", "modebutton02_c.png", "modebutton03_n.png"}},
        {"btnMode2",
         2,
         "modewz03.png",
         {"modebutton01_n.png", "modebutton02_n.png", "modebutton03_c.png"}},
        {"btnMode0",
         0,
         "modewz01.png",
         {"modebutton01_c.png", "modebutton02_n.png", "modebutton03_n.png"}},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        audio().clear();
        ASSERT_TRUE(press(menu(), c.button));
        EXPECT_EQ(game().gameMode, c.mode);
        EXPECT_EQ(imageOf(menu(), "Image_mode"), c.caption);
        EXPECT_EQ(skinOf(menu(), "btnMode0"), c.skins[0]);
        EXPECT_EQ(skinOf(menu(), "btnMode1"), c.skins[1]);
        EXPECT_EQ(skinOf(menu(), "btnMode2"), c.skins[2]);
        EXPECT_EQ(audio().effects("button.mp3"), 1);

        // The same button again: a click, and nothing else changes.
        const Looks before = looks();
        ASSERT_TRUE(press(menu(), c.button));
        EXPECT_EQ(game().gameMode, c.mode);
        EXPECT_TRUE(looks() == before);
        // The log was not cleared between the two presses, so the second click takes the count
        // from 1 to 2.
        EXPECT_EQ(audio().effects("button.mp3"), 2);
        EXPECT_EQ(sceneName(), "menu");
    }
}

TEST_F(ScreensMainMenu, ClicksAreSilentWithSoundOff) {
    // Stored before launch because the app picks the setting up as it starts; the assertion on
    // SoundOn confirms that it was read.
    eng::KeyValueStore::instance().setIntegerForKey("soundeffect", 0);
    launch();
    ASSERT_FALSE(game().SoundOn);
    audio().clear();
    ASSERT_TRUE(press(menu(), "btnMode1"));
    EXPECT_EQ(game().gameMode, 1);
    EXPECT_TRUE(audio().of(K::Effect).empty());
}

TEST_F(ScreensMainMenu, PlayOnTheClassicBoardFadesToTheClassicScene) {
    launch();
    audio().clear();
    ASSERT_TRUE(press(menu(), "btnPlay"));
    EXPECT_EQ(audio().effects("button.mp3"), 1);
    frames(6);  // a tenth of a second into the fade
    EXPECT_TRUE(director().isInTransition());
    // The outgoing scene stays the running one until the fade ends.
    EXPECT_EQ(sceneName(), "menu");

    // The 6 frames made 0.1 s, and 0.3 s more gives 0.4 s in all.
    seconds(0.3f);  // the 0.36 s fade is over
    EXPECT_FALSE(director().isInTransition());
    ASSERT_EQ(sceneName(), "classic");
    ASSERT_NE(gEnv->classicLayer, nullptr);
    EXPECT_EQ(gEnv->classicLayer->getParent(), director().getRunningScene());
    EXPECT_EQ(game().gameMode, 0);
}

TEST_F(ScreensMainMenu, ALoginAsksForFriendsProfileAndScoreUntilTheMenuIsGone) {
    FacebookPluginHost plugin(true);
    launch();
    FacebookMgr& social = app().socialClient();
    ASSERT_EQ(FacebookMgr::GetInstance(), &social);
    // This one listener is the menu's registration, which has to be gone once the board has
    // replaced it.
    ASSERT_EQ(social.eventListeners().size(), 1u);

    deliverFacebookAnswer(3, nullptr);  // not a login: the menu asks nothing
    EXPECT_TRUE(plugin.requests().empty());
    deliverFacebookAnswer(0, nullptr);
    std::vector<std::string> asked;
    for (const auto& call : plugin.requests()) {
        // Each request becomes one string of the method and its first three arguments, joined by
        // spaces. An empty third argument leaves a trailing space, as after /me/ below, and at()
        // throws if a call carries fewer than three.
        asked.push_back(call.method + " " + eng::describeJavaArg(call.args.at(0)) + " " +
                        eng::describeJavaArg(call.args.at(1)) + " " +
                        eng::describeJavaArg(call.args.at(2)));
    }
    EXPECT_EQ(asked,
              (std::vector<std::string>{"requestFriendInfo 8 /me/friends user_friends",
                                        "requestMyInfo 7 /me/ ", "requestMyScore 11 /me/scores "}));

    // On a board the menu is gone, and so is its registration.
    ASSERT_TRUE(press(menu(), "btnPlay"));
    seconds(0.5f);
    ASSERT_EQ(sceneName(), "classic");
    EXPECT_TRUE(social.eventListeners().empty());
    // The three requests of the first login must not count against the second one.
    plugin.calls.clear();
    deliverFacebookAnswer(0, nullptr);
    EXPECT_TRUE(plugin.requests().empty());
}

TEST_F(ScreensMainMenu, RateButtonOpensTheStorePage) {
    launch();
    // Launching makes Java calls of its own, such as playAd, and the comparison below is with the
    // whole list.
    javaHost().calls.clear();
    audio().clear();
    ASSERT_TRUE(press(menu(), "btnRate"));
    EXPECT_EQ(
        javaHost().calls,
        (std::vector<RecordedJavaCall>{
            {"openURL", "(Ljava/lang/String;)V",
             std::vector<eng::JavaArg>{std::string(BriselPuzzleGlobalPlatform::storeLink())}}}));
    EXPECT_EQ(audio().effects("button.mp3"), 1);
    EXPECT_EQ(sceneName(), "menu");
}

TEST_F(ScreensMainMenu, PlayOpensTheChosenBoardAfterTheFade) {
    struct Case {
        const char* button;
        int mode;
        const char* scene;
    };
    // Both rows differ from the initial mode 0, so the right scene opens only if the board button
    // took effect.
    for (Case c : {Case{"btnMode1", 1, "gem"}, Case{"btnMode2", 2, "hex"}}) {
        SCOPED_TRACE(c.scene);
        launch();
        ASSERT_TRUE(press(menu(), c.button));
        ASSERT_TRUE(press(menu(), "btnPlay"));
        seconds(0.5f);
        EXPECT_EQ(sceneName(), c.scene);
        EXPECT_EQ(game().gameMode, c.mode);
        // Drops this board's scene so that the next row can launch again and start from a menu.
        director().reset();
    }
}

// A listener beneath the menu, as a board left under it would have.
struct TouchProbe {
    explicit TouchProbe(eng::Scene* scene) {
        layer = eng::Layer::create();
        auto* listener = eng::EventListenerTouchOneByOne::create();
        // The callback captures this, so the probe must stay alive and in place while touches are
        // delivered. Returning true claims the touch.
        listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++began;
            return true;
        };
        director().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, layer);
        // Scene-graph priority offers a touch to the topmost node first, so at z-order -1 the
        // probe hears only of touches the menu lets through.
        scene->addChild(layer, -1);
    }
    eng::Layer* layer = nullptr;
    int began = 0;
};

TEST_F(ScreensMainMenu, ClaimsEveryTouchThatMissesItsButtons) {
    launch();
    eng::Scene* scene = director().getRunningScene();
    TouchProbe probe(scene);
    const eng::Vec2 empty(40, 960);  // beside the caption, far from every button
    tap(empty);
    EXPECT_EQ(probe.began, 0);
    EXPECT_EQ(game().gameMode, 0);
    EXPECT_EQ(sceneName(), "menu");

    // Without the menu the same touch does reach the probe.
    ASSERT_EQ(scene->getChildrenCount(), 2u);
    // Iterates over a copy, because removeFromParent changes the scene's own list of children.
    for (eng::Node* child : std::vector<eng::Node*>(scene->getChildren())) {
        if (child != probe.layer) child->removeFromParent();
    }
    tap(empty);
    // The control for the zero above: the probe does work at this point, so it was the menu that
    // kept the touch from it.
    EXPECT_EQ(probe.began, 1);
}

TEST_F(ScreensMainMenu, BackKeyReleasedAsksForTheExitPrompt) {
    struct Case {
        int code;
        bool pressed;
        int exits;
    };
    const Case cases[] = {
        {6, false, 1},  {7, false, 1},  {10, false, 1},  // back / escape, backspace, enter
        {6, true, 0},   {7, true, 0},   {10, true, 0},   // pressing alone does nothing
        {8, false, 0},  {32, false, 0}, {65, false, 0},  // other keys
        {48, false, 0},
    };
    launch();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "key " << c.code << (c.pressed ? " pressed" : " released"));
        javaHost().calls.clear();
        key(c.code, c.pressed);
        EXPECT_EQ(callsTo(javaHost(), "showExit").size(), static_cast<size_t>(c.exits));
        // The total must match as well, so an ignored key makes no Java call at all and an
        // accepted one makes nothing but showExit.
        EXPECT_EQ(javaHost().calls.size(), static_cast<size_t>(c.exits));
        EXPECT_EQ(sceneName(), "menu");
    }
}

TEST_F(ScreensMainMenu, StartsItsMusicAndHidesTheBannerWhenCreated) {
    struct Case {
        const char* what;
        int storedMusic;  // -1: never stored
        bool music;
    };
    // The row without a stored value has to come first, since the later rows write soundmusic and
    // the key then stays in the store.
    const Case cases[] = {
        {"new installation", -1, true},
        {"music switched on", 1, true},
        {"music switched off", 0, false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.storedMusic >= 0)
            eng::KeyValueStore::instance().setIntegerForKey("soundmusic", c.storedMusic);
        audio().clear();
        javaHost().calls.clear();
        if (first) {
            launch();
        } else {
            // Later rows need a new start of the app, because the music setting just stored has to
            // be read again.
            relaunchProcess();
        }
        first = false;
        ASSERT_EQ(sceneName(), "menu");

        const auto music = audio().of(K::Music);
        if (c.music) {
            ASSERT_EQ(music.size(), 1u);
            EXPECT_EQ(music[0].file, "bg1.mp3");
            EXPECT_TRUE(music[0].loop);
            EXPECT_TRUE(eng::AudioEngine::instance().isBackgroundMusicPlaying());
        } else {
            EXPECT_TRUE(music.empty());
            EXPECT_FALSE(eng::AudioEngine::instance().isBackgroundMusicPlaying());
        }
        // Earlier volume reports are allowed; the last one counts, and the engine's own value must
        // agree with it.
        const auto volumes = audio().of(K::EffectsVolume);
        ASSERT_FALSE(volumes.empty());
        EXPECT_FLOAT_EQ(volumes.back().value, 0.6f);
        EXPECT_FLOAT_EQ(eng::AudioEngine::instance().getEffectsVolume(), 0.6f);
        EXPECT_EQ(callsTo(javaHost(), "playAd"),
                  (std::vector<RecordedJavaCall>{{"playAd", "(Z)V", {false}}}));
    }
}

}  // namespace
