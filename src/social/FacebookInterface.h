#pragma once
// The calls into the app's Java social plug-in, one per Java method. They only marshal their
// arguments: each looks its method up anew and does nothing when the method is not there. A
// null text is passed as an empty Java string.

class FacebookInterface {
public:
    // False when the method cannot be found.
    static bool isLogin();
    // Passes the code 5 first; the plug-in answers it with 5 once the status is posted.
    static void postStatus(const char* name, const char* caption, const char* description,
                           const char* link, const char* picture);
    static void requestMyInfo(int code, const char* path, const char* extra);
    static void requestFriendInfo(int code, const char* path, const char* extra);
    static void requestMyScore(int code, const char* path, const char* extra);

    // The code postStatus is sent (and answered) with.
    static constexpr int kPostStatusCode = 5;
};
