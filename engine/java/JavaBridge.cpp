/*
 * Looks up static Java methods and calls them with checked types, through JNI when a VM is set and
 * through the host registry otherwise. A lookup parses the signature and keeps it with the target
 * in a JavaMethod. Each typed call then goes through invoke, which compares result and arguments
 * with that signature, tells the observers and only then calls the target. The observers are one
 * process-wide list behind a mutex.
 */
#include "engine/java/JavaBridge.h"

#include <map>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/java/JavaHostRegistry.h"
#include "engine/java/JniBackend.h"

namespace eng {

namespace {

// The mutex guards both the counter and the map. Ids grow with each registration, so the map's
// order is the order in which observers were added.
struct Observers {
    std::mutex mutex;
    int nextId = 1;
    std::map<int, std::function<void(const JavaCall&)>> byId;
};

Observers& observers() {
    // Built on first use, so observers can be added even while other static objects are being
    // constructed.
    static Observers all;
    return all;
}

JavaType typeOf(const JavaArg& arg) {
    if (std::holds_alternative<bool>(arg)) return JavaType::Boolean;
    if (std::holds_alternative<int>(arg)) return JavaType::Int;
    // Whatever is neither bool nor int counts as a string; a further kind of JavaArg would need
    // its own test above.
    return JavaType::String;
}

std::string describeTypes(const std::vector<JavaArg>& args) {
    std::string text = "(";
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) text += ", ";
        text += javaTypeName(typeOf(args[i]));
    }
    return text + ")";
}

}  // namespace

std::string describeJavaArg(const JavaArg& arg) {
    if (const bool* flag = std::get_if<bool>(&arg)) return *flag ? "true" : "false";
    if (const int* number = std::get_if<int>(&arg)) return std::to_string(*number);
    return std::get<std::string>(arg);
}

JavaMethod::JavaMethod(std::string classPath, std::string name, std::string signatureText,
                       JavaSignature signature, std::shared_ptr<const JavaMethodTarget> target)
    : classPath_(std::move(classPath)),
      name_(std::move(name)),
      signatureText_(std::move(signatureText)),
      signature_(std::move(signature)),
      target_(std::move(target)) {}

// Gives nullopt, without reaching the target, when the result type or the arguments do not fit.
// `how` names the calling method for the log.
std::optional<JavaResult> JavaMethod::invoke(const std::vector<JavaArg>& args, const char* how,
                                             bool resultMatches) const {
    if (!resultMatches) {
        log("JavaBridge: %s.%s%s returns %s; %s does not fit", classPath_.c_str(), name_.c_str(),
            signatureText_.c_str(), javaTypeName(signature_.result), how);
        return std::nullopt;
    }
    // Comparing the counts first keeps the index below within the parameters. Types must match
    // exactly: an int passed for a boolean parameter is refused, not converted.
    bool argsMatch = args.size() == signature_.parameters.size();
    for (size_t i = 0; argsMatch && i < args.size(); ++i) {
        argsMatch = typeOf(args[i]) == signature_.parameters[i];
    }
    if (!argsMatch) {
        log("JavaBridge: %s.%s%s called with %s", classPath_.c_str(), name_.c_str(),
            signatureText_.c_str(), describeTypes(args).c_str());
        return std::nullopt;
    }
    if (!target_) return std::nullopt;
    // Observers hear of the call before it is made, so they also see one that then fails, but none
    // that was refused above.
    JavaBridge::notifyObservers(JavaCall{classPath_, name_, signatureText_, args});
    return target_->call(signature_, args);
}

bool JavaMethod::callVoid(const std::vector<JavaArg>& args) const {
    // Any result may be dropped, so a void call fits every method.
    return invoke(args, "callVoid", true).has_value();
}

// 0 stands for a refused or failed call as well as for a real 0; the caller cannot tell them
// apart.
int JavaMethod::callInt(const std::vector<JavaArg>& args) const {
    auto result = invoke(args, "callInt", signature_.result == JavaType::Int);
    const int* number = result ? std::get_if<int>(&*result) : nullptr;
    return number ? *number : 0;
}

bool JavaMethod::callBool(const std::vector<JavaArg>& args) const {
    auto result = invoke(args, "callBool", signature_.result == JavaType::Boolean);
    // The signature promises a boolean, but the value comes from the target, so its actual type is
    // tested too; anything else reads as false.
    const bool* flag = result ? std::get_if<bool>(&*result) : nullptr;
    return flag && *flag;
}

std::optional<JavaMethod> JavaBridge::findStaticMethod(const std::string& classPath,
                                                       const std::string& name,
                                                       const std::string& signature) {
    auto parsed = parseJavaSignature(signature);
    if (!parsed) {
        log("JavaBridge: %s.%s: unsupported signature %s", classPath.c_str(), name.c_str(),
            signature.c_str());
        return std::nullopt;
    }
    // The choice is made at each lookup and stays with the method: one found before setJavaVM
    // keeps its host target afterwards.
    std::shared_ptr<const JavaMethodTarget> target =
        jni::hasVM() ? jni::findStaticMethod(classPath, name, signature)
                     : JavaHostRegistry::instance().find(classPath, name, signature);
    if (!target) return std::nullopt;
    return JavaMethod(classPath, name, signature, std::move(*parsed), std::move(target));
}

void JavaBridge::setJavaVM(JavaVMHandle* vm) {
    jni::setVM(vm);
}

bool JavaBridge::hasJavaVM() {
    return jni::hasVM();
}

int JavaBridge::addCallObserver(std::function<void(const JavaCall&)> observer) {
    auto& all = observers();
    std::lock_guard<std::mutex> lock(all.mutex);
    int id = all.nextId++;
    all.byId[id] = std::move(observer);
    return id;
}

// An unknown id does nothing. A notification that has already copied the list may still call the
// observer after this returns, so what it captures must remain valid until then.
void JavaBridge::removeCallObserver(int id) {
    auto& all = observers();
    std::lock_guard<std::mutex> lock(all.mutex);
    all.byId.erase(id);
}

void JavaBridge::notifyObservers(const JavaCall& call) {
    // The list is copied under the lock and called without it, so an observer may add or remove
    // observers, or call Java methods itself, without deadlocking on the mutex. Such changes take
    // effect from the next notification.
    std::vector<std::function<void(const JavaCall&)>> current;
    {
        auto& all = observers();
        std::lock_guard<std::mutex> lock(all.mutex);
        for (const auto& [id, observer] : all.byId) current.push_back(observer);
    }
    for (const auto& observer : current) {
        // Calling an empty std::function would throw.
        if (observer) observer(call);
    }
}

}  // namespace eng
