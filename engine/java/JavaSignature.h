#pragma once
// The JNI method signatures the bridge can call: parameters of boolean, int and String, and a
// void, boolean or int result, e.g. "(ILjava/lang/String;)V".

#include <optional>
#include <string>
#include <vector>

namespace eng {

enum class JavaType { Void, Boolean, Int, String };

struct JavaSignature {
    std::vector<JavaType> parameters;
    JavaType result = JavaType::Void;
};

// nullopt for a malformed signature or one with other types.
std::optional<JavaSignature> parseJavaSignature(const std::string& text);

const char* javaTypeName(JavaType type);

}  // namespace eng
