#pragma once
// A stand-in for the app's Java utility class, registered in the engine's host registry (the
// mechanism the desktop program uses too): records every call it receives and answers isZh
// with a chosen value. Removes everything it registered when it goes.

#include <string>
#include <vector>

#include "engine/java/JavaHostRegistry.h"
#include "platform/BriselPuzzleGlobalPlatform.h"

struct RecordedJavaCall {
    std::string method;
    std::string signature;
    std::vector<eng::JavaArg> args;
    bool operator==(const RecordedJavaCall&) const = default;
};

class JavaUtilsHost {
public:
    // Every method of the utility class, with the signatures the app's Java part declares.
    static constexpr const char* kVoidMethods[][2] = {
        {"playAd", "(Z)V"},
        {"showLeaderboards", "()V"},
        {"reportScore", "(Ljava/lang/String;I)V"},
        {"showFullAd", "()V"},
        {"showExit", "()V"},
        {"share", "(Ljava/lang/String;)V"},
        {"openURL", "(Ljava/lang/String;)V"},
    };

    explicit JavaUtilsHost(int zh = 0) {
        for (const auto& m : kVoidMethods) {
            std::string name = m[0], signature = m[1];
            registry().add(kClass, name, signature, [this, name, signature](const auto& args) {
                calls.push_back({name, signature, args});
            });
        }
        setZh(zh);
    }
    ~JavaUtilsHost() { registry().clear(); }
    JavaUtilsHost(const JavaUtilsHost&) = delete;
    JavaUtilsHost& operator=(const JavaUtilsHost&) = delete;

    void setZh(int zh) {
        registry().add(kClass, "isZh", "()I", [this, zh](const auto& args) {
            calls.push_back({"isZh", "()I", args});
            return zh;
        });
    }

    // Takes one method away, as on an app whose Java part lacks it.
    void remove(const std::string& name, const std::string& signature) {
        registry().remove(kClass, name, signature);
    }

    std::vector<RecordedJavaCall> calls;

private:
    static constexpr const char* kClass = BriselPuzzleGlobalPlatform::kJavaClass;
    static eng::JavaHostRegistry& registry() { return eng::JavaHostRegistry::instance(); }
};
