#include "engine/java/JniBackend.h"

#include <jni.h>

#include <atomic>
#include <mutex>

#include "engine/base/EngineContext.h"
#include "engine/base/Log.h"
#include "engine/java/JniStrings.h"
#include "engine/java/ModifiedUtf8.h"

// The VM hands itself over when it loads the library (System.loadLibrary).
// The engine's services live while the VM holds the library, and go in the shutdown order when
// it lets go of it.
namespace {
eng::EngineContext* gEngineContext = nullptr;
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    if (!gEngineContext && !eng::EngineContext::existing()) gEngineContext = new eng::EngineContext;
    eng::JavaBridge::setJavaVM(vm);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM* /*vm*/, void* /*reserved*/) {
    delete gEngineContext;
    gEngineContext = nullptr;
    eng::JavaBridge::setJavaVM(nullptr);
}

namespace eng {

namespace {

// Atomic because threads read it in currentJniEnv and hasVM without a lock.
std::atomic<JavaVM*> gVM{nullptr};

// The class loader of the thread that loaded the library. On Android a thread attached from
// native code finds only system classes with FindClass, so app classes are loaded through this.
std::mutex gLoaderMutex;
// A global reference, read and replaced under gLoaderMutex. A local one would be valid on one
// thread only.
jobject gClassLoader = nullptr;
jmethodID gLoadClass = nullptr;

// Detaches a thread that the bridge attached, when that thread ends.
struct Detacher {
    JavaVM* vm = nullptr;
    ~Detacher() {
        if (vm) vm->DetachCurrentThread();
    }
};
// Its destructor runs as the thread ends. The vm field stays null on threads that were already
// attached, so those are left attached.
thread_local Detacher tDetacher;

void clearPending(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

void captureClassLoader(JNIEnv* env) {
    jclass threadClass = env->FindClass("java/lang/Thread");
    jclass loaderClass = env->FindClass("java/lang/ClassLoader");
    jobject loader = nullptr;
    if (threadClass && loaderClass) {
        jmethodID current =
            env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
        jmethodID getLoader =
            env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
        jobject thread = current ? env->CallStaticObjectMethod(threadClass, current) : nullptr;
        // A pending exception must be cleared before the next call into Java, so the loader is
        // asked for only when nothing has failed.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (thread && getLoader) {
            loader = env->CallObjectMethod(thread, getLoader);
        }
        clearPending(env);
        if (thread) env->DeleteLocalRef(thread);
    }
    clearPending(env);
    std::lock_guard<std::mutex> lock(gLoaderMutex);
    // Releases the loader of an earlier setVM call, so repeated calls do not pile up global
    // references.
    if (gClassLoader) env->DeleteGlobalRef(gClassLoader);
    gClassLoader = loader ? env->NewGlobalRef(loader) : nullptr;
    gLoadClass = loaderClass ? env->GetMethodID(loaderClass, "loadClass",
                                                "(Ljava/lang/String;)Ljava/lang/Class;")
                             : nullptr;
    clearPending(env);
    if (loader) env->DeleteLocalRef(loader);
    if (threadClass) env->DeleteLocalRef(threadClass);
    if (loaderClass) env->DeleteLocalRef(loaderClass);
}

jclass findClass(JNIEnv* env, const std::string& classPath) {
    // Tried first because it needs no captured loader. On failure it leaves an exception pending,
    // which has to be cleared before the loader can be asked.
    jclass found = env->FindClass(toModifiedUtf8(classPath).c_str());
    if (found) return found;
    clearPending(env);
    std::lock_guard<std::mutex> lock(gLoaderMutex);
    if (!gClassLoader || !gLoadClass) return nullptr;
    // loadClass wants the name with dots, where FindClass wants slashes: "com/a/B" becomes
    // "com.a.B".
    std::string dotted = classPath;
    for (char& c : dotted) {
        if (c == '/') c = '.';
    }
    jstring name = env->NewStringUTF(toModifiedUtf8(dotted).c_str());
    if (!name) {
        clearPending(env);
        return nullptr;
    }
    auto loaded = static_cast<jclass>(env->CallObjectMethod(gClassLoader, gLoadClass, name));
    env->DeleteLocalRef(name);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        if (loaded) env->DeleteLocalRef(loaded);
        return nullptr;
    }
    return loaded;
}

// Clears the pending exception and logs what it was.
void logAndClearException(JNIEnv* env, const std::string& label) {
    // The order matters: the throwable is fetched first because clearing forgets it, and cleared
    // next because toString cannot be called while it is pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    std::string text = "(unknown exception)";
    if (thrown) {
        jclass type = env->GetObjectClass(thrown);
        jmethodID toString =
            type ? env->GetMethodID(type, "toString", "()Ljava/lang/String;") : nullptr;
        auto description =
            toString ? static_cast<jstring>(env->CallObjectMethod(thrown, toString)) : nullptr;
        // toString may throw too; that second exception is dropped and the placeholder text is
        // logged.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        } else if (description) {
            text = utf8FromJavaString(env, description);
        }
        if (description) env->DeleteLocalRef(description);
        if (type) env->DeleteLocalRef(type);
        env->DeleteLocalRef(thrown);
    }
    log("JavaBridge: %s threw %s", label.c_str(), text.c_str());
}

class JniMethod : public JavaMethodTarget {
public:
    JniMethod(jclass owner, jmethodID method, std::string label)
        : owner_(owner), method_(method), label_(std::move(label)) {}
    ~JniMethod() override {
        // The last owner may let go on any thread, and a JNIEnv is valid only on its own, so it is
        // fetched here and not kept from the lookup.
        if (JNIEnv* env = currentJniEnv()) env->DeleteGlobalRef(owner_);
    }

    std::optional<JavaResult> call(const JavaSignature& signature,
                                   const std::vector<JavaArg>& args) const override {
        JNIEnv* env = currentJniEnv();
        if (!env) {
            log("JavaBridge: no JNI environment for %s", label_.c_str());
            return std::nullopt;
        }
        // Every local reference made for the call (the strings) goes when the frame is popped.
        if (env->PushLocalFrame(static_cast<jint>(args.size()) + 4) != 0) {
            logAndClearException(env, label_);
            return std::nullopt;
        }
        // The calls ending in A read an array of jvalue unions, so each slot must be filled
        // through the member that fits its parameter. The bridge has matched the types beforehand,
        // and nothing is checked again here.
        std::vector<jvalue> values(args.size());
        for (size_t i = 0; i < args.size(); ++i) {
            if (const bool* flag = std::get_if<bool>(&args[i])) {
                values[i].z = *flag ? JNI_TRUE : JNI_FALSE;
            } else if (const int* number = std::get_if<int>(&args[i])) {
                values[i].i = *number;
            } else {
                const auto& text = std::get<std::string>(args[i]);
                // NewStringUTF expects modified UTF-8, in which U+0000 takes two bytes and
                // characters above U+FFFF are written as surrogate pairs. Plain UTF-8 would go
                // wrong for those.
                values[i].l = env->NewStringUTF(toModifiedUtf8(text).c_str());
                if (!values[i].l) {
                    logAndClearException(env, label_);
                    // Once the frame is pushed, each way out has to pop it.
                    env->PopLocalFrame(nullptr);
                    return std::nullopt;
                }
            }
        }
        JavaResult result;
        switch (signature.result) {
            case JavaType::Int:
                result =
                    static_cast<int>(env->CallStaticIntMethodA(owner_, method_, values.data()));
                break;
            case JavaType::Boolean:
                result = env->CallStaticBooleanMethodA(owner_, method_, values.data()) == JNI_TRUE;
                break;
            default:
                env->CallStaticVoidMethodA(owner_, method_, values.data());
                break;
        }
        // Noted before logging clears the exception. Without the flag, a call that threw would
        // hand back a meaningless value as its result.
        bool failed = env->ExceptionCheck();
        if (failed) logAndClearException(env, label_);
        env->PopLocalFrame(nullptr);
        if (failed) return std::nullopt;
        return result;
    }

private:
    jclass owner_;  // global reference, so the handle may be kept and used from any thread
    // Stays valid while the class is loaded, which the reference in owner_ ensures.
    jmethodID method_;
    std::string label_;
};

}  // namespace

// Gives the calling thread's environment, or null without a VM or when attaching fails. The
// pointer must not be handed to another thread.
JNIEnv* currentJniEnv() {
    JavaVM* vm = gVM.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint state = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) return env;
    // Attaching helps only a detached thread; other states, such as an unsupported JNI version,
    // end here.
    if (state != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    jint attached = vm->AttachCurrentThread(&env, nullptr);
#else
    jint attached = vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr);
#endif
    if (attached != JNI_OK) {
        log("JavaBridge: cannot attach this thread to the Java VM");
        return nullptr;
    }
    // Set only after an attach made here, so this thread is detached when it ends. A native thread
    // that exits while attached is an error on Android.
    tDetacher.vm = vm;
    return env;
}

std::string utf8FromJavaString(JNIEnv* env, jstring text) {
    if (!env || !text) return {};
    // Counts UTF-16 units, not characters: one emoji above U+FFFF counts as 2. The region is
    // copied into our own buffer, so no Java memory has to be released.
    jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<size_t>(length), u'\0');
    env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return {};
    }
    return utf8FromUtf16(units.data(), units.size());
}

namespace jni {

void setVM(JavaVMHandle* vm) {
    // Stored first because currentJniEnv reads it to find the environment for capturing the
    // loader.
    gVM.store(vm);
    if (!vm) return;
    if (JNIEnv* env = currentJniEnv()) captureClassLoader(env);
}

bool hasVM() {
    return gVM.load() != nullptr;
}

std::shared_ptr<const JavaMethodTarget> findStaticMethod(const std::string& classPath,
                                                         const std::string& name,
                                                         const std::string& signature) {
    JNIEnv* env = currentJniEnv();
    if (!env) return nullptr;
    jclass local = findClass(env, classPath);
    if (!local) return nullptr;  // a missing class is normal: the call does nothing, quietly
    jmethodID method = env->GetStaticMethodID(local, toModifiedUtf8(name).c_str(),
                                              toModifiedUtf8(signature).c_str());
    // A method that is not found leaves a NoSuchMethodError pending, which would upset the next
    // JNI call.
    if (!method) {
        clearPending(env);
        env->DeleteLocalRef(local);
        return nullptr;
    }
    // The local reference is bound to this thread and its current native call. JniMethod outlives
    // both, so it takes over this global one and releases it in its destructor.
    auto owner = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (!owner) {
        clearPending(env);
        return nullptr;
    }
    return std::make_shared<JniMethod>(owner, method, classPath + "." + name + signature);
}

}  // namespace jni

}  // namespace eng
