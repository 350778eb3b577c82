package com.Velmora.tools;

import org.brisel.harness.Calls;

/**
 * The harness's version of the app's utility class: every method the game calls, with the exact
 * signature the game looks up, records its call; isZh answers what the driver chose, and the exit
 * prompt may confirm at once.
 */
public final class utils {
    private static final String NAME = "utils";

    private utils() {}

    public static int isZh() {
        Calls.add(NAME, "isZh");
        return Calls.zhAnswer;
    }

    public static void playAd(boolean show) {
        Calls.add(NAME, "playAd", show);
    }

    public static void showLeaderboards() {
        Calls.add(NAME, "showLeaderboards");
    }

    public static void reportScore(String leaderboard, int score) {
        Calls.add(NAME, "reportScore", leaderboard, score);
    }

    public static void showFullAd() {
        Calls.add(NAME, "showFullAd");
    }

    public static void showExit() {
        Calls.add(NAME, "showExit");
        if (Calls.quitOnExit) VelmoraJavaBridge.callFunctionQuit();
    }

    public static void share(String text) {
        Calls.add(NAME, "share", text);
    }

    public static void openURL(String address) {
        Calls.add(NAME, "openURL", address);
    }
}
