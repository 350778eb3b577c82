package com.Velmora.tools;

import org.brisel.harness.Calls;

/**
 * A utility class that lacks what the game asks for: no isZh, reportScore, showFullAd,
 * showLeaderboards or openURL at all, playAd with another signature than the game's "(Z)V", and
 * a showExit that throws. Only share is as the game expects it.
 */
public final class utils {
    private static final String NAME = "utils";

    private utils() {}

    public static void playAd(int show) {
        Calls.add(NAME, "playAd", show);
    }

    public static void showExit() {
        Calls.add(NAME, "showExit");
        throw new IllegalStateException("no exit prompt today");
    }

    public static void share(String text) {
        Calls.add(NAME, "share", text);
    }
}
