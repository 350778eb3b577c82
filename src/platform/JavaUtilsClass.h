#pragma once
// The app's Java utility class: where it is, and the static methods the game calls on it with
// the JNI signatures its Java part declares. The platform bridge calls through these entries, and
// whatever stands in for the Java part (the desktop program, tests) registers the same ones, so a
// renamed method or changed signature is changed once.

struct JavaUtilsMethod {
    const char* name;
    const char* signature;
};

struct JavaUtilsClass {
    static constexpr const char* kPath = "com/Velmora/tools/utils";

    static constexpr JavaUtilsMethod kIsZh{"isZh", "()I"};
    static constexpr JavaUtilsMethod kPlayAd{"playAd", "(Z)V"};
    static constexpr JavaUtilsMethod kShowLeaderboards{"showLeaderboards", "()V"};
    static constexpr JavaUtilsMethod kReportScore{"reportScore", "(Ljava/lang/String;I)V"};
    static constexpr JavaUtilsMethod kShowFullAd{"showFullAd", "()V"};
    static constexpr JavaUtilsMethod kShowExit{"showExit", "()V"};
    static constexpr JavaUtilsMethod kShare{"share", "(Ljava/lang/String;)V"};
    static constexpr JavaUtilsMethod kOpenUrl{"openURL", "(Ljava/lang/String;)V"};

    // Every method but isZh (the one that answers a value).
    static constexpr JavaUtilsMethod kVoidMethods[] = {
        kPlayAd, kShowLeaderboards, kReportScore, kShowFullAd, kShowExit, kShare, kOpenUrl,
    };
};
