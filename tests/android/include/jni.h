#pragma once
// A stand-in for the Android NDK's jni.h, written here, so that the tree's Android branches are
// compiled on every build (tests/android/CMakeLists.txt) and cannot rot unseen. It declares what
// the tree calls, with the names and shapes in which the NDK's header differs from the JDK's:
// the VM and environment types are struct _JavaVM and struct _JNIEnv; AttachCurrentThread takes
// a JNIEnv**, not a void**; the Java types are the fixed-width integers (jboolean uint8_t, jint
// int32_t, jlong int64_t). The members are declared only: nothing compiled against it is linked.

#include <cstdarg>
#include <cstdint>

using jboolean = std::uint8_t;
using jbyte = std::int8_t;
using jchar = std::uint16_t;
using jshort = std::int16_t;
using jint = std::int32_t;
using jlong = std::int64_t;
using jfloat = float;
using jdouble = double;
using jsize = jint;

class _jobject {};
class _jclass : public _jobject {};
class _jstring : public _jobject {};
class _jthrowable : public _jobject {};
using jobject = _jobject*;
using jclass = _jclass*;
using jstring = _jstring*;
using jthrowable = _jthrowable*;

struct _jmethodID;
using jmethodID = _jmethodID*;

union jvalue {
    jboolean z;
    jbyte b;
    jchar c;
    jshort s;
    jint i;
    jlong j;
    jfloat f;
    jdouble d;
    jobject l;
};

#define JNI_FALSE 0
#define JNI_TRUE 1
#define JNI_VERSION_1_6 0x00010006
#define JNI_OK (0)
#define JNI_EDETACHED (-2)
#define JNIEXPORT __attribute__((visibility("default")))
#define JNICALL

struct _JNIEnv;
struct _JavaVM;
using JNIEnv = _JNIEnv;
using JavaVM = _JavaVM;

struct _JNIEnv {
    jclass FindClass(const char* name);
    jclass GetObjectClass(jobject object);
    jmethodID GetMethodID(jclass type, const char* name, const char* signature);
    jmethodID GetStaticMethodID(jclass type, const char* name, const char* signature);
    jobject CallObjectMethod(jobject object, jmethodID method, ...);
    jobject CallStaticObjectMethod(jclass type, jmethodID method, ...);
    void CallStaticVoidMethodA(jclass type, jmethodID method, const jvalue* args);
    jint CallStaticIntMethodA(jclass type, jmethodID method, const jvalue* args);
    jboolean CallStaticBooleanMethodA(jclass type, jmethodID method, const jvalue* args);
    jthrowable ExceptionOccurred();
    jboolean ExceptionCheck();
    void ExceptionClear();
    jint PushLocalFrame(jint capacity);
    jobject PopLocalFrame(jobject result);
    jobject NewGlobalRef(jobject object);
    void DeleteGlobalRef(jobject object);
    void DeleteLocalRef(jobject object);
    jstring NewStringUTF(const char* bytes);
    jsize GetStringLength(jstring text);
    void GetStringRegion(jstring text, jsize start, jsize length, jchar* out);
};

struct _JavaVM {
    jint GetEnv(void** env, jint version);
    jint AttachCurrentThread(JNIEnv** env, void* arguments);
    jint DetachCurrentThread();
};
