#pragma once
// Native stand-ins for the app's Java methods, used by the bridge when no Java VM is present:
// the desktop program registers what the Android app's Java part would do, tests register
// recorders. Entries are keyed by class path, method name and signature, exactly as JNI would
// look them up, so a misspelt signature fails here just as it would on the phone.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/java/JavaBridge.h"

namespace eng {

class JavaHostRegistry {
public:
    using Function = std::function<JavaResult(const std::vector<JavaArg>&)>;

    static JavaHostRegistry& instance();

    // Registers (or replaces) a method. fn takes the argument list and returns void, bool, int
    // or a JavaResult. False (and a log line) when the signature has types the bridge cannot
    // pass.
    template <class F>
    bool add(const std::string& classPath, const std::string& name, const std::string& signature,
             F&& fn) {
        using R = std::invoke_result_t<F&, const std::vector<JavaArg>&>;
        if constexpr (std::is_void_v<R>) {
            return addFunction(classPath, name, signature,
                               [f = std::forward<F>(fn)](const std::vector<JavaArg>& args) mutable {
                                   f(args);
                                   return JavaResult{};
                               });
        } else {
            return addFunction(classPath, name, signature,
                               [f = std::forward<F>(fn)](const std::vector<JavaArg>& args) mutable {
                                   return JavaResult(f(args));
                               });
        }
    }
    bool addFunction(const std::string& classPath, const std::string& name,
                     const std::string& signature, Function fn);

    bool remove(const std::string& classPath, const std::string& name,
                const std::string& signature);
    void clear();
    bool has(const std::string& classPath, const std::string& name,
             const std::string& signature) const;

    // The bridge's lookup; null when nothing is registered under these names.
    std::shared_ptr<const JavaMethodTarget> find(const std::string& classPath,
                                                 const std::string& name,
                                                 const std::string& signature) const;

private:
    JavaHostRegistry() = default;
    using Key = std::tuple<std::string, std::string, std::string>;
    mutable std::mutex mutex_;
    std::map<Key, std::shared_ptr<const JavaMethodTarget>> methods_;
};

}  // namespace eng
