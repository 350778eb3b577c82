// The engine context: one reset puts every service back as a fresh start would, so that what one
// test leaves in a service it never reset cannot reach the next; and the services go in the
// program's shutdown order, the scene tree while what its nodes hold is still there.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/ArmatureDataManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/EngineContext.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Ref.h"
#include "engine/image/Image.h"
#include "engine/java/JavaHostRegistry.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/storage/KeyValueStore.h"
#include "support/EngineReset.h"

using namespace eng;

namespace {

// The test that adds this key and the one that looks for it after the reset must use the same
// three strings, so the class name is shared here.
const char* kClass = "com/example/Probe";

class EngineContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's files.
        // Tests within one process get the same path, so each must find the directory removed by
        // the one before.
        dir_ = (std::filesystem::temp_directory_path() /
                ("brisel-context-" + std::to_string(::getpid())))
                   .string();
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // With an error code passed in, remove_all reports a failure there instead of throwing out
        // of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::string dir_;
};

// What one test may leave in each service, and how the next one would see it.
struct Leftover {
    // Used only to name the service in a failure message.
    const char* service;
    // Gets the fixture's scratch directory, for a service that needs a real file.
    std::function<void(const std::string& dir)> leave;
    // Must answer true right after leave has run and false after a reset. It goes through
    // instance() at the time of the call, so it looks at whatever service is current then.
    std::function<bool()> seenByNext;
};

// The lambdas capture nothing, so each call builds an equal list. A test can therefore leave state
// with one list and check it with another after the reset.
std::vector<Leftover> leftovers() {
    return {
        {"file utilities", [](const std::string&) { FileUtils::instance().setSearchPaths({"x"}); },
         [] { return !FileUtils::instance().searchPaths().empty(); }},
        {"Java host registry",
         [](const std::string&) {
             // The handler does nothing because only the registration is looked up, by class,
             // method and signature together.
             JavaHostRegistry::instance().add(kClass, "m", "()V", [](auto&) {});
         },
         [] { return JavaHostRegistry::instance().has(kClass, "m", "()V"); }},
        {"HTTP client",
         [](const std::string&) {
             // Any value other than the default would do, since the check compares against
             // kDefaultConnectTimeout.
             HttpClient::instance().setConnectTimeout(std::chrono::milliseconds(5));
         },
         [] {
             return HttpClient::instance().connectTimeout() != HttpClient::kDefaultConnectTimeout;
         }},
        {"audio engine",
         [](const std::string&) { AudioEngine::instance().setEffectsVolume(0.25f); },
         [] { return AudioEngine::instance().getEffectsVolume() != 1.0f; }},
        {"key-value store",
         [](const std::string& dir) {
             // Opening needs a path that can be written, so the database goes into the scratch
             // directory that TearDown removes.
             KeyValueStore::instance().open(dir + "/left.sqlite");
             KeyValueStore::instance().setFlushListener([] {});
         },
         [] { return KeyValueStore::instance().isOpen(); }},
        {"texture cache",
         [](const std::string&) {
             RefPtr<Texture> texture = Texture::create(Image(2, 2, Color4B::WHITE));
             TextureCache::instance().addTexture("left", texture.get());
         },
         [] { return TextureCache::instance().getTextureForKey("left") != nullptr; }},
        {"animation data",
         [](const std::string&) {
             ArmatureDataManager::instance().rememberImagePath("left.png", "/somewhere/left.png");
         },
         [] { return ArmatureDataManager::instance().imagePath("left.png") != nullptr; }},
        {"director", [](const std::string&) { Director::instance().runWithScene(Scene::create()); },
         [] { return Director::instance().getRunningScene() != nullptr; }},
        {"release pool", [](const std::string&) { (new Ref())->autorelease(); },
         [] { return AutoreleasePool::instance().size() != 0; }},
    };
}

TEST_F(EngineContextTest, OneResetLeavesNothingOfAnEarlierTestInAnyService) {
    EngineContext context;
    for (const Leftover& left : leftovers()) {
        left.leave(dir_);
        // Without this check a leave that did nothing would let the test pass, as the later check
        // would find nothing either way.
        ASSERT_TRUE(left.seenByNext()) << left.service << ": the case does not leave anything";
    }
    // A single reset comes after all the services have been touched, so this also covers what they
    // leave while in use together.
    testing_support::resetEngine();
    for (const Leftover& left : leftovers()) {
        EXPECT_FALSE(left.seenByNext())
            << "the " << left.service << " kept an earlier test's state";
    }
}

TEST_F(EngineContextTest, AServiceNamedToBeKeptSurvivesTheResetAndTheOthersDoNot) {
    EngineContext context;
    FileUtils::instance().setSearchPaths({"kept"});
    // The registry is the counterpart: finding it empty afterwards shows that the reset did run
    // and spared only the service named.
    JavaHostRegistry::instance().add(kClass, "m", "()V", [](auto&) {});
    testing_support::resetEngine({EngineService::FileUtils});
    EXPECT_EQ(FileUtils::instance().searchPaths(), std::vector<std::string>{"kept"});
    EXPECT_FALSE(JavaHostRegistry::instance().has(kClass, "m", "()V"));
}

TEST_F(EngineContextTest, AContextsServicesAreItsOwnAndTheOneBeforeReturnsWhenItGoes) {
    FileUtils::instance().setSearchPaths({"outer"});
    {
        // Lives only to the closing brace, where the context that was current before becomes
        // current again.
        EngineContext inner;
        EXPECT_TRUE(FileUtils::instance().searchPaths().empty()) << "the inner context is fresh";
        FileUtils::instance().setSearchPaths({"inner"});
    }
    EXPECT_EQ(FileUtils::instance().searchPaths(), std::vector<std::string>{"outer"});
    // This test changed the surrounding context, not one of its own, so it has to clear the search
    // path itself for the tests that follow.
    FileUtils::instance().reset();
}

// A node of the running scene that notes, as it leaves and as it goes, which services are there.
class WatchingNode : public Node {
public:
    // Both callbacks are optional; an empty one is skipped.
    std::function<void()> onLeaving;
    std::function<void()> onGone;
    void onExit() override {
        // The base class goes first, so the callback sees the services as they are once the node
        // has done its own leaving.
        Node::onExit();
        if (onLeaving) onLeaving();
    }
    ~WatchingNode() override {
        // Members are still alive in the destructor's body, so the callback can be called from
        // here.
        if (onGone) onGone();
    }
};

TEST_F(EngineContextTest, TheServicesGoInTheProgramsShutdownOrder) {
    // These locals stand outside the inner block because the observer and the node's callbacks
    // write to them while the context is being destroyed.
    std::vector<EngineService> order;
    bool storeClosedBeforeTheSceneLeft = false;
    bool texturesThereWhenTheSceneWent = false;
    bool poolThereWhenTheSceneWent = false;
    std::string storePath = dir_ + "/order.sqlite";
    {
        EngineContext context;
        context.setTearDownObserver([&](EngineService service) { order.push_back(service); });
        // Used in an order unlike the shutdown's, as a program may first touch them.
        Director::instance().runWithScene(Scene::create());
        // Declared after the context, so this reference is dropped before the context starts to
        // go. The later lookup of "held" then relies on the cache and not on this local.
        RefPtr<Texture> texture = Texture::create(Image(2, 2, Color4B::WHITE));
        TextureCache::instance().addTexture("held", texture.get());
        ASSERT_TRUE(KeyValueStore::instance().open(storePath));
        // Nothing here flushes the value; reading 7 back at the end shows that closing the store
        // wrote it.
        KeyValueStore::instance().setIntegerForKey("last", 7);
        auto* node = createObject<WatchingNode>();
        node->onLeaving = [&] {
            // A missing context leaves the flag false, so the test fails on its expectation
            // instead of following a null pointer.
            auto* current = EngineContext::existing();
            storeClosedBeforeTheSceneLeft = current && !current->has(EngineService::KeyValueStore);
        };
        node->onGone = [&] {
            auto* current = EngineContext::existing();
            // The test for has() comes before instance(), so the cache is only asked for its
            // texture when the context still holds it.
            texturesThereWhenTheSceneWent =
                current && current->has(EngineService::TextureCache) &&
                TextureCache::instance().getTextureForKey("held") != nullptr;
            poolThereWhenTheSceneWent = current && current->has(EngineService::AutoreleasePool);
        };
        Director::instance().getRunningScene()->addChild(node);
        Director::instance().step(1.0f / 60.0f);
    }
    // The whole list is compared, so a service that is missing, extra or out of place fails the
    // test. FileUtils is expected last although the test never calls it directly.
    const std::vector<EngineService> expected{
        EngineService::KeyValueStore, EngineService::Director, EngineService::TextureCache,
        EngineService::AutoreleasePool, EngineService::FileUtils};
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(storeClosedBeforeTheSceneLeft) << "the store must be closed before the scene goes";
    EXPECT_TRUE(texturesThereWhenTheSceneWent)
        << "the scene went after the textures its sprites draw";
    EXPECT_TRUE(poolThereWhenTheSceneWent);
    // What was pending was written as the store went.
    KeyValueStore reopened;
    ASSERT_TRUE(reopened.open(storePath));
    EXPECT_EQ(reopened.getIntegerForKey("last"), 7);
}

}  // namespace
