#include "engine/java/JavaHostRegistry.h"

#include <exception>

#include "engine/base/EngineContext.h"
#include "engine/base/Log.h"

namespace eng {

namespace {

class HostMethod : public JavaMethodTarget {
public:
    HostMethod(std::string label, JavaHostRegistry::Function fn)
        : label_(std::move(label)), fn_(std::move(fn)) {}

    std::optional<JavaResult> call(const JavaSignature& signature,
                                   const std::vector<JavaArg>& args) const override {
        JavaResult result;
        try {
            result = fn_(args);
        } catch (const std::exception& error) {
            // The native twin of a Java exception: cleared here and logged, never passed on.
            log("JavaBridge: %s threw: %s", label_.c_str(), error.what());
            return std::nullopt;
        } catch (...) {
            log("JavaBridge: %s threw", label_.c_str());
            return std::nullopt;
        }
        // Give back the kind the signature promises, whatever the stand-in returned.
        auto asInt = [&]() -> int {
            if (const int* n = std::get_if<int>(&result)) return *n;
            if (const bool* b = std::get_if<bool>(&result)) return *b ? 1 : 0;
            return 0;
        };
        // For an int signature true becomes 1; for a boolean signature 7 becomes true. A function
        // that gave nothing back yields 0 or false, and for void any value is dropped.
        switch (signature.result) {
            case JavaType::Int:
                return JavaResult(asInt());
            case JavaType::Boolean:
                return JavaResult(asInt() != 0);
            default:
                return JavaResult{};
        }
    }

private:
    std::string label_;
    JavaHostRegistry::Function fn_;
};

}  // namespace

JavaHostRegistry& JavaHostRegistry::instance() {
    return EngineContext::current().service<JavaHostRegistry>(
        EngineService::JavaHostRegistry, [] { return new JavaHostRegistry; },
        [](JavaHostRegistry& registry) { registry.clear(); },
        [](JavaHostRegistry* registry) { delete registry; });
}

bool JavaHostRegistry::addFunction(const std::string& classPath, const std::string& name,
                                   const std::string& signature, Function fn) {
    if (!parseJavaSignature(signature)) {
        log("JavaBridge: cannot register %s.%s: unsupported signature %s", classPath.c_str(),
            name.c_str(), signature.c_str());
        return false;
    }
    // Refused here without a log line; an empty function would otherwise fail only when called.
    if (!fn) return false;
    // Built before the lock is taken, so the mutex covers just the map change. The label, such as
    // "a/B.run(I)V", names the method in log lines.
    auto target = std::make_shared<HostMethod>(classPath + "." + name + signature, std::move(fn));
    std::lock_guard<std::mutex> lock(mutex_);
    methods_[Key(classPath, name, signature)] = std::move(target);
    return true;
}

bool JavaHostRegistry::remove(const std::string& classPath, const std::string& name,
                              const std::string& signature) {
    std::lock_guard<std::mutex> lock(mutex_);
    return methods_.erase(Key(classPath, name, signature)) > 0;
}

void JavaHostRegistry::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    methods_.clear();
}

bool JavaHostRegistry::has(const std::string& classPath, const std::string& name,
                           const std::string& signature) const {
    // Must not lock here: find takes the mutex, and std::mutex is not recursive.
    return find(classPath, name, signature) != nullptr;
}

std::shared_ptr<const JavaMethodTarget> JavaHostRegistry::find(const std::string& classPath,
                                                               const std::string& name,
                                                               const std::string& signature) const {
    // The shared pointer is copied under the lock, so the target outlives a later remove, clear or
    // replacement, and its function runs without the mutex held.
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = methods_.find(Key(classPath, name, signature));
    return found == methods_.end() ? nullptr : found->second;
}

}  // namespace eng
