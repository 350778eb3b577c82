#pragma once
// A stand-in for the app's Java utility class, registered in the engine's host registry (the
// mechanism the desktop program uses too): records every call it receives and answers isZh
// with a chosen value. Removes everything it registered when it goes.

#include <string>
#include <vector>

#include "engine/java/JavaHostRegistry.h"
#include "platform/JavaUtilsClass.h"

struct RecordedJavaCall {
    std::string method;
    std::string signature;
    std::vector<eng::JavaArg> args;
    bool operator==(const RecordedJavaCall&) const = default;
};

class JavaUtilsHost {
public:
    explicit JavaUtilsHost(int zh = 0) {
        for (const auto& m : JavaUtilsClass::kVoidMethods) {
            std::string name = m.name, signature = m.signature;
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
        std::string name = JavaUtilsClass::kIsZh.name;
        std::string signature = JavaUtilsClass::kIsZh.signature;
        registry().add(kClass, name, signature, [this, zh, name, signature](const auto& args) {
            calls.push_back({name, signature, args});
            return zh;
        });
    }

    // Takes one method away, as on an app whose Java part lacks it.
    void remove(const std::string& name, const std::string& signature) {
        registry().remove(kClass, name, signature);
    }

    std::vector<RecordedJavaCall> calls;

private:
    static constexpr const char* kClass = JavaUtilsClass::kPath;
    static eng::JavaHostRegistry& registry() { return eng::JavaHostRegistry::instance(); }
};
