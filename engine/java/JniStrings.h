#pragma once
// For native functions that Java calls: the JNIEnv of this thread and Java strings as UTF-8.
// Needs the JDK's (or the NDK's) jni.h on the include path.

#include <jni.h>

#include <string>

namespace eng {

// The current thread's JNIEnv, attaching the thread to the VM when it is not yet; null when no
// VM has loaded the library.
JNIEnv* currentJniEnv();

// The string's text in standard UTF-8 (GetStringUTFChars would give modified UTF-8, which
// encodes characters above U+FFFF as surrogate pairs). Empty for null.
std::string utf8FromJavaString(JNIEnv* env, jstring text);

}  // namespace eng
