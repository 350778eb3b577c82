#pragma once
// The app's Java social plug-in: where it is, and the static methods the game calls on it with
// the JNI signatures its Java part declares. FacebookInterface calls through these entries and
// whatever stands in for the plug-in (the desktop program, tests) registers the same ones.

struct FacebookPluginMethod {
    const char* name;
    const char* signature;
};

struct FacebookPluginClass {
    static constexpr const char* kPath = "org/Plugin/Facebook/FacebookPlugin";

    static constexpr FacebookPluginMethod kIsLogin{"isLogin", "()Z"};
    static constexpr FacebookPluginMethod kPostStatus{
        "postStatus",
        "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
        "Ljava/lang/String;)V"};
    static constexpr FacebookPluginMethod kRequestMyInfo{
        "requestMyInfo", "(ILjava/lang/String;Ljava/lang/String;)V"};
    static constexpr FacebookPluginMethod kRequestFriendInfo{
        "requestFriendInfo", "(ILjava/lang/String;Ljava/lang/String;)V"};
    static constexpr FacebookPluginMethod kRequestMyScore{
        "requestMyScore", "(ILjava/lang/String;Ljava/lang/String;)V"};

    // The three graph requests: code, path, second text.
    static constexpr FacebookPluginMethod kRequests[] = {kRequestMyInfo, kRequestFriendInfo,
                                                         kRequestMyScore};
    static constexpr FacebookPluginMethod kAll[] = {kIsLogin, kPostStatus, kRequestMyInfo,
                                                    kRequestFriendInfo, kRequestMyScore};
};
