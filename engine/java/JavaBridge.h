#pragma once
// Calls into the app's Java part: look up a static method by class path, name and JNI signature,
// then call it with booleans, ints and strings.
//
// Two backends. When a Java VM has loaded the library (JNI_OnLoad: the Android app, or a JVM
// harness) methods are real Java methods. Otherwise they come from JavaHostRegistry, where the
// desktop program and tests register their own implementations under the same names. With
// neither, every lookup fails and the caller falls back.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/java/JavaSignature.h"

// The VM type of jni.h, named without including it (the JDK and the NDK name it differently).
#ifdef __ANDROID__
struct _JavaVM;
using JavaVMHandle = _JavaVM;
#else
struct JavaVM_;
using JavaVMHandle = JavaVM_;
#endif

namespace eng {

using JavaArg = std::variant<bool, int, std::string>;
// What a method gave back: nothing (void), a boolean or an int.
using JavaResult = std::variant<std::monostate, bool, int>;

// One call as observers see it, made just before the method runs.
struct JavaCall {
    std::string classPath;
    std::string method;
    std::string signature;
    std::vector<JavaArg> args;
};

// A backend's handle on one method; the bridge has checked the arguments against the signature.
class JavaMethodTarget {
public:
    virtual ~JavaMethodTarget() = default;
    // nullopt when the call failed (for Java: an exception, now cleared and logged).
    virtual std::optional<JavaResult> call(const JavaSignature& signature,
                                           const std::vector<JavaArg>& args) const = 0;
};

class JavaMethod {
public:
    JavaMethod(std::string classPath, std::string name, std::string signatureText,
               JavaSignature signature, std::shared_ptr<const JavaMethodTarget> target);

    // Each checks the arguments against the signature and does nothing (with a log line) when
    // they do not match. callVoid returns whether the method ran and returned normally; callInt
    // and callBool return 0 / false when the call could not be made or failed.
    bool callVoid(const std::vector<JavaArg>& args = {}) const;
    int callInt(const std::vector<JavaArg>& args = {}) const;
    bool callBool(const std::vector<JavaArg>& args = {}) const;

    const std::string& classPath() const { return classPath_; }
    const std::string& name() const { return name_; }
    const std::string& signature() const { return signatureText_; }

private:
    std::optional<JavaResult> invoke(const std::vector<JavaArg>& args, const char* how,
                                     bool resultMatches) const;

    std::string classPath_;
    std::string name_;
    std::string signatureText_;
    JavaSignature signature_;
    std::shared_ptr<const JavaMethodTarget> target_;
};

class JavaBridge {
public:
    // classPath with slashes, e.g. "com/Velmora/tools/utils"; signature like "(Z)V". nullopt when
    // the method is not there (no log: callers treat that as normal) or the signature has types
    // the bridge cannot pass (logged).
    static std::optional<JavaMethod> findStaticMethod(const std::string& classPath,
                                                      const std::string& name,
                                                      const std::string& signature);

    // The VM to call into; JNI_OnLoad sets it. Null goes back to the host registry.
    static void setJavaVM(JavaVMHandle* vm);
    static bool hasJavaVM();

    // Observers hear every call made through the bridge, on the calling thread. Returns an id
    // for removeCallObserver.
    static int addCallObserver(std::function<void(const JavaCall&)> observer);
    static void removeCallObserver(int id);

private:
    friend class JavaMethod;
    static void notifyObservers(const JavaCall& call);
};

// Text of an argument for logs and traces: true/false, the number, or the string itself.
std::string describeJavaArg(const JavaArg& arg);

}  // namespace eng
