#pragma once
// The JNI side of the bridge: the VM handed over by JNI_OnLoad, a JNIEnv for the calling thread
// (attaching it when needed), and method lookup. Used by JavaBridge only.

#include <memory>
#include <string>

#include "engine/java/JavaBridge.h"

namespace eng::jni {

void setVM(JavaVMHandle* vm);
bool hasVM();

// Null when the class or method is not there; the Java exception that says so is cleared.
std::shared_ptr<const JavaMethodTarget> findStaticMethod(const std::string& classPath,
                                                         const std::string& name,
                                                         const std::string& signature);

}  // namespace eng::jni
