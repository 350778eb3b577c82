package org.Plugin.Facebook;

import org.brisel.harness.Calls;

/**
 * The harness's version of the app's social plug-in: the methods the game's social client calls,
 * with their exact signatures, record their calls; isLogin answers what the driver chose. The
 * plug-in answers through nativeCallback, the game's exported native.
 */
public final class FacebookPlugin {
    private static final String NAME = "FacebookPlugin";

    private FacebookPlugin() {}

    public static boolean isLogin() {
        Calls.add(NAME, "isLogin");
        return Calls.loginAnswer;
    }

    public static void postStatus(int code, String name, String caption, String description,
                                  String link, String picture) {
        Calls.add(NAME, "postStatus", code, name, caption, description, link, picture);
    }

    public static void requestMyInfo(int code, String path, String extra) {
        Calls.add(NAME, "requestMyInfo", code, path, extra);
    }

    public static void requestFriendInfo(int code, String path, String extra) {
        Calls.add(NAME, "requestFriendInfo", code, path, extra);
    }

    public static void requestMyScore(int code, String path, String extra) {
        Calls.add(NAME, "requestMyScore", code, path, extra);
    }

    /** An answer of the plug-in (text may be null), delivered to the game's social client. */
    public static native void nativeCallback(int code, String text);
}
