// The native half of the JNI bridge test, built as a shared library that BridgeProbe.java loads.
// JNI_OnLoad (in the bridge) hands over the VM; runChecks then calls Java back through the
// bridge, on this thread and on a thread of its own, and lists whatever did not work.

#include <jni.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/Log.h"
#include "engine/java/JavaBridge.h"
#include "engine/java/JniStrings.h"

using eng::JavaArg;
using eng::JavaBridge;

namespace {

struct Checks {
    std::vector<std::string> failures;
    void expect(bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    }
    std::string report() const {
        if (failures.empty()) return "ok";
        std::string text;
        for (const auto& f : failures) text += (text.empty() ? "" : "; ") + f;
        return text;
    }
};

void checkCalls(Checks& c, const std::string& where) {
    auto add = JavaBridge::findStaticMethod("BridgeProbe", "add", "(II)I");
    c.expect(add && add->callInt({40, 2}) == 42, where + ": add(40, 2)");
    auto negate = JavaBridge::findStaticMethod("BridgeProbe", "not", "(Z)Z");
    c.expect(negate && !negate->callBool({true}) && negate->callBool({false}), where + ": not");
}

}  // namespace

extern "C" JNIEXPORT jstring JNICALL Java_BridgeProbe_runChecks(JNIEnv* env, jclass,
                                                                jstring sample) {
    Checks c;
    std::vector<std::string> logged;
    eng::setLogSink([&](const std::string& line) { logged.push_back(line); });
    int observed = 0;
    int observer = JavaBridge::addCallObserver([&](const eng::JavaCall&) { ++observed; });

    c.expect(JavaBridge::hasJavaVM(), "JNI_OnLoad did not hand over the VM");
    c.expect(eng::currentJniEnv() == env, "currentJniEnv is not this thread's");
    c.expect(eng::utf8FromJavaString(env, sample) == "Zoë 张 \xF0\x9F\x98\x80",
             "Java text read back as " + eng::utf8FromJavaString(env, sample));
    c.expect(eng::utf8FromJavaString(env, nullptr).empty(), "null text");
    checkCalls(c, "main thread");

    // Missing classes, methods and signatures are plain lookup failures.
    c.expect(!JavaBridge::findStaticMethod("BridgeProbe", "absent", "()V"), "absent method found");
    c.expect(!JavaBridge::findStaticMethod("BridgeProbe", "add", "(I)I"), "wrong signature found");
    c.expect(!JavaBridge::findStaticMethod("no/such/Probe", "add", "(II)I"), "absent class found");

    // Strings: what Java receives, code point by code point.
    auto count =
        JavaBridge::findStaticMethod("BridgeProbe", "codePointCount", "(Ljava/lang/String;)I");
    auto at = JavaBridge::findStaticMethod("BridgeProbe", "codePointAt", "(Ljava/lang/String;I)I");
    c.expect(count && at, "string methods missing");
    if (count && at) {
        struct Case {
            std::string text;
            int codePoints;
            int index;
            int codePoint;
        };
        const Case cases[] = {
            {"Zürich", 6, 1, 0xFC},
            {"张三", 2, 0, 0x5F20},
            {"\xF0\x9F\x98\x80 ok", 4, 0, 0x1F600},
            {std::string("a\0b", 3), 3, 1, 0},
            {"x\xFF", 2, 1, 0xFFFD},
            {"", 0, -1, 0},
        };
        for (const auto& t : cases) {
            std::string label = "text #" + std::to_string(&t - cases);
            c.expect(count->callInt({t.text}) == t.codePoints, label + " code point count");
            if (t.index >= 0)
                c.expect(at->callInt({t.text, t.index}) == t.codePoint, label + " code point");
        }
    }
    auto equals = JavaBridge::findStaticMethod("BridgeProbe", "equalsText",
                                               "(Ljava/lang/String;Ljava/lang/String;)Z");
    c.expect(equals && equals->callBool(
                           {std::string("I got 1234 score"), std::string("I got 1234 score")}),
             "equal strings");

    // Many calls: local references must not pile up (the JVM runs with -Xcheck:jni).
    auto record = JavaBridge::findStaticMethod("BridgeProbe", "record", "(ILjava/lang/String;)V");
    auto length = JavaBridge::findStaticMethod("BridgeProbe", "recordedLength", "()I");
    c.expect(record && length, "record methods missing");
    if (record && length) {
        bool allRan = true;
        for (int i = 0; i < 3000; ++i)
            allRan = record->callVoid({i, std::string(i % 50, 'q')}) && allRan;
        c.expect(allRan, "record calls");
        c.expect(length->callInt() == 2999 % 50, "recorded text");
        auto reachable =
            JavaBridge::findStaticMethod("BridgeProbe", "recordedStillReachable", "()I");
        int alive = reachable ? reachable->callInt() : -1;
        // Leaked local references would keep all 3000 alive until this native method returns.
        c.expect(alive >= 0 && alive < 100,
                 "strings passed to Java still referenced: " + std::to_string(alive));
    }

    // A Java exception is cleared and logged; the bridge keeps working.
    auto fail = JavaBridge::findStaticMethod("BridgeProbe", "fail", "()V");
    c.expect(fail && !fail->callVoid(), "throwing method reported success");
    bool loggedException = false;
    for (const auto& line : logged)
        loggedException = loggedException ||
                          line.find("IllegalStateException: probe failure") != std::string::npos;
    c.expect(loggedException, "exception not logged");
    c.expect(!env->ExceptionCheck(), "exception left pending");
    checkCalls(c, "after exception");

    // A thread the VM does not know gets attached (and detached when it ends).
    Checks threadChecks;
    std::thread worker([&] { checkCalls(threadChecks, "worker thread"); });
    worker.join();
    c.failures.insert(c.failures.end(), threadChecks.failures.begin(), threadChecks.failures.end());

    c.expect(observed > 3000, "observers missed calls");
    JavaBridge::removeCallObserver(observer);
    eng::setLogSink(nullptr);
    return env->NewStringUTF(c.report().c_str());
}
