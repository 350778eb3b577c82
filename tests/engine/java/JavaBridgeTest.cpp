/*
 * Exercises the Java call bridge in a process without a Java VM, where C++ functions in a registry
 * answer in place of Java methods. A function is registered under class path, method name and
 * signature; a lookup with the same three parts gives a handle, and one that finds nothing gives a
 * result that tests false. A call through the handle is checked against the signature before the
 * function runs, and call observers are told of calls that go through. Registry and observers are
 * shared by the whole process, so the fixture resets the engine around each test and takes its
 * observer out again.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/java/JavaBridge.h"
#include "engine/java/JavaHostRegistry.h"
#include "engine/storage/TestSupport.h"
#include "support/EngineReset.h"

using eng::JavaArg;
using eng::JavaBridge;
using eng::JavaCall;
using eng::JavaHostRegistry;
using testing_support::LogCapture;

namespace {

const std::string kUtils = "com/Velmora/tools/utils";

class JavaBridgeHost : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure here ends SetUp at once and the test body is not run, as the tests rely on the
        // registry answering.
        ASSERT_FALSE(JavaBridge::hasJavaVM());
        testing_support::resetEngine();
        observer_ =
            JavaBridge::addCallObserver([this](const JavaCall& call) { seen_.push_back(call); });
    }
    void TearDown() override {
        // The observer captures this, so it has to go before the fixture does; otherwise a later
        // call would write into a destroyed seen_.
        JavaBridge::removeCallObserver(observer_);
        testing_support::resetEngine();
    }
    // Copies of the reported calls in the order they were made. Lookups and refused calls leave no
    // entry.
    std::vector<JavaCall> seen_;
    int observer_ = 0;
};

}  // namespace

// A string literal must become a Java string, never a boolean (pointer to bool conversion).
// Asked at run time: clang cannot build a std::string inside a variant at compile time.
TEST(JavaArg, ALiteralIsAStringNeverABoolean) {
    EXPECT_TRUE(std::holds_alternative<std::string>(JavaArg("text")));
    EXPECT_TRUE(std::holds_alternative<bool>(JavaArg(true)));
    EXPECT_TRUE(std::holds_alternative<int>(JavaArg(7)));
}

TEST_F(JavaBridgeHost, RegisteredMethodsAreFoundAndCalledWithTheirArguments) {
    std::vector<JavaArg> reported;
    auto& registry = JavaHostRegistry::instance();
    ASSERT_TRUE(registry.add(kUtils, "reportScore", "(Ljava/lang/String;I)V",
                             [&](const std::vector<JavaArg>& args) { reported = args; }));
    ASSERT_TRUE(registry.add(kUtils, "isZh", "()Z", [](const auto&) { return true; }));
    ASSERT_TRUE(registry.add(kUtils, "count", "(I)I", [](const std::vector<JavaArg>& args) {
        // Can read args[0] as an int without a check because the bridge refuses calls whose
        // arguments do not match "(I)I".
        return std::get<int>(args[0]) * 2;
    }));
    // A stand-in answering bool for an int method still gives the int the signature promises.
    ASSERT_TRUE(registry.add(kUtils, "flagAsInt", "()I", [](const auto&) { return true; }));

    const std::string text = "I got 1234 score 😀 \xff";  // passed through untouched
    auto report = JavaBridge::findStaticMethod(kUtils, "reportScore", "(Ljava/lang/String;I)V");
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->callVoid({text, 1234}));
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(std::get<std::string>(reported[0]), text);
    EXPECT_EQ(std::get<int>(reported[1]), 1234);

    EXPECT_TRUE(JavaBridge::findStaticMethod(kUtils, "isZh", "()Z")->callBool());
    EXPECT_EQ(JavaBridge::findStaticMethod(kUtils, "count", "(I)I")->callInt({21}), 42);
    EXPECT_EQ(JavaBridge::findStaticMethod(kUtils, "flagAsInt", "()I")->callInt(), 1);

    // One entry for each of the four calls above; the lookups that came before them add none.
    ASSERT_EQ(seen_.size(), 4u);
    EXPECT_EQ(seen_[0].classPath, kUtils);
    EXPECT_EQ(seen_[0].method, "reportScore");
    EXPECT_EQ(seen_[0].signature, "(Ljava/lang/String;I)V");
    EXPECT_EQ(seen_[0].args, (std::vector<JavaArg>{text, 1234}));
    EXPECT_EQ(seen_[1].method, "isZh");
}

TEST_F(JavaBridgeHost, LookupsOfAnythingNotRegisteredFailCleanly) {
    JavaHostRegistry::instance().add(kUtils, "playAd", "(Z)V", [](const auto&) {});
    struct Case {
        std::string classPath, name, signature;
    };
    // The registered method is playAd with "(Z)V" in kUtils. The first four cases each differ from
    // it in one part: class, letter case of the name, parameter type, return type. The match must
    // be exact in all of them.
    const Case cases[] = {
        {"com/Velmora/tools/other", "playAd", "(Z)V"},  // other class
        {kUtils, "playad", "(Z)V"},                     // names are case-sensitive
        {kUtils, "playAd", "(I)V"},                     // same name, other signature
        {kUtils, "playAd", "(Z)Z"},
        {"", "", "()V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.classPath + "." + c.name + c.signature);
        EXPECT_FALSE(JavaBridge::findStaticMethod(c.classPath, c.name, c.signature));
    }
    EXPECT_TRUE(JavaBridge::findStaticMethod(kUtils, "playAd", "(Z)V"));
    JavaHostRegistry::instance().remove(kUtils, "playAd", "(Z)V");
    EXPECT_FALSE(JavaBridge::findStaticMethod(kUtils, "playAd", "(Z)V"));
    EXPECT_TRUE(seen_.empty());
}

TEST_F(JavaBridgeHost, SignaturesTheBridgeCannotPassAreRefusedWithALogLine) {
    // The first three are well-formed but use types the bridge does not carry: a long, a general
    // object and a string result. The others are malformed: void as a parameter, a missing closing
    // or opening parenthesis, two return types, a class name without its semicolon, and nothing at
    // all.
    const char* unsupported[] = {"(J)V",
                                 "(Ljava/lang/Object;)V",
                                 "()Ljava/lang/String;",
                                 "(V)V",
                                 "(I",
                                 "I)V",
                                 "(I)VV",
                                 "(Ljava/lang/String)V",
                                 ""};
    for (const char* signature : unsupported) {
        SCOPED_TRACE(signature);
        LogCapture logs;
        EXPECT_FALSE(JavaHostRegistry::instance().add(kUtils, "m", signature, [](const auto&) {}));
        EXPECT_FALSE(JavaBridge::findStaticMethod(kUtils, "m", signature));
        // At least one, since registration and lookup are both refused and the test leaves open
        // which of them logs.
        EXPECT_GE(logs.count({"JavaBridge", "signature"}), 1);
    }
}

TEST_F(JavaBridgeHost, CallsThatDoNotFitTheSignatureAreNotMade) {
    int calls = 0;
    auto& registry = JavaHostRegistry::instance();
    registry.add(kUtils, "postStatus", "(ILjava/lang/String;)V", [&](const auto&) { ++calls; });
    registry.add(kUtils, "isLogin", "()Z", [&](const auto&) {
        ++calls;
        return true;
    });
    auto post = JavaBridge::findStaticMethod(kUtils, "postStatus", "(ILjava/lang/String;)V");
    auto isLogin = JavaBridge::findStaticMethod(kUtils, "isLogin", "()Z");
    ASSERT_TRUE(post && isLogin);

    // In turn: no arguments, too few, the right types in the wrong order, one too many, and a
    // boolean where an int belongs. The last shows that true is not quietly turned into 1.
    const std::vector<std::vector<JavaArg>> wrongArgs = {
        {}, {5}, {std::string("x"), 5}, {5, std::string("x"), 1}, {true, std::string("x")}};
    for (const auto& args : wrongArgs) {
        LogCapture logs;
        EXPECT_FALSE(post->callVoid(args));
        EXPECT_EQ(logs.count({"JavaBridge", "postStatus", "called with"}), 1);
    }
    {
        LogCapture logs;
        // The arguments are right here, so only the kind of result is at fault. The 0 looks like a
        // real answer, which is why the log lines and the call counter are checked as well.
        EXPECT_EQ(post->callInt({5, std::string("x")}), 0);  // a void method has no int
        EXPECT_EQ(isLogin->callInt(), 0);                    // nor does a boolean one
        EXPECT_EQ(logs.count({"JavaBridge", "does not fit"}), 2);
    }
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(seen_.empty());
    // Dropping a result is fine.
    EXPECT_TRUE(isLogin->callVoid());
    EXPECT_EQ(calls, 1);
}

TEST_F(JavaBridgeHost, AStandInThatThrowsIsLoggedAndTheNextCallStillWorks) {
    // Captured by reference, so the one registered function throws on the first call and succeeds
    // on the second.
    bool fail = true;
    JavaHostRegistry::instance().add(kUtils, "showFullAd", "()V", [&](const auto&) {
        if (fail) throw std::runtime_error("no ad ready");
    });
    auto method = JavaBridge::findStaticMethod(kUtils, "showFullAd", "()V");
    ASSERT_TRUE(method);
    LogCapture logs;
    // The exception must not leave the call: the caller sees only false, and its text goes to the
    // log.
    EXPECT_FALSE(method->callVoid());
    EXPECT_EQ(logs.count({"showFullAd", "no ad ready"}), 1);
    fail = false;
    EXPECT_TRUE(method->callVoid());
}

TEST_F(JavaBridgeHost, AMethodFoundStaysCallableWhileTheRegistryChanges) {
    int version = 1;
    JavaHostRegistry::instance().add(kUtils, "v", "()I", [&](const auto&) { return version; });
    auto method = JavaBridge::findStaticMethod(kUtils, "v", "()I");
    // Empties the registry while method is still held. The handle has to keep the function usable
    // by itself, so the call below still gives 1.
    JavaHostRegistry::instance().clear();
    ASSERT_TRUE(method);
    EXPECT_EQ(method->callInt(), 1);
    // Registering again replaces the entry for later lookups.
    JavaHostRegistry::instance().add(kUtils, "v", "()I", [](const auto&) { return 2; });
    JavaHostRegistry::instance().add(kUtils, "v", "()I", [](const auto&) { return 3; });
    // A fresh lookup sees the last registration, so the answer is 3 and not 2.
    EXPECT_EQ(JavaBridge::findStaticMethod(kUtils, "v", "()I")->callInt(), 3);
}
