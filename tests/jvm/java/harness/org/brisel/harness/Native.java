package org.brisel.harness;

/**
 * The harness's natives (tests/jvm/native/HarnessNatives.cpp, in libbriselpuzzle_jvm_harness.so):
 * they run the game as the app's glue would, headless, and hand it input. All on the thread that
 * calls them, which is the game's thread.
 */
final class Native {
    private Native() {}

    /** Whether the game's library was handed the VM when it was loaded. */
    static native boolean hasJavaVM();

    /** Creates the application object and launches it on a frame of width x height pixels. */
    static native boolean launch(String contentDir, String dataDir, int width, int height);

    /** Runs frames of 1/60 s each (none once the director has ended). */
    static native void step(int frames);

    /** Taps the named widget of the running scene; false when it has none shown. */
    static native boolean tap(String widget);

    /** Presses and releases a key: 6 is the back key. */
    static native void key(int code);

    /** Name of the running scene: "menu", "classic", "gem", "hex", or "none". */
    static native String sceneName();

    /** The overlays open on the running screen, space-separated: "pause", "over", ... */
    static native String overlays();

    static native boolean hasEnded();

    /** The last search folder the launch set, the language's: "ui_en" or "ui_cn". */
    static native String languageFolder();

    /** Saves a classic game that is over as soon as it is shown, with that score (and marks the
     *  how-to page seen, so it does not open over the board). */
    static native void saveStuckClassicGame(int score);

    static native int classicBest();

    /** Points the social client's picture downloads at that address instead of the network's. */
    static native void setGraphEndpoint(String endpoint);

    /** Waits for the HTTP transfers under way, then runs a frame that hands their answers over;
     *  false when one was left unfinished. */
    static native boolean awaitTransfers();

    /** The codes the social client told its listeners since the last call, space-separated:
     *  "0 8 7"; one told off the game's thread is marked so. */
    static native String takeSocialEvents();

    /** What the social client keeps: {@code me 100 "Ann"; friends [101 "Bo"]; scores [100 "Ann" 40]}. */
    static native String socialState();

    /** How many listeners the social client has besides the harness's own: the screens listening. */
    static native int socialListeners();

    /** The log lines written since the last call. */
    static native String takeLogs();

    /** The app's shutdown sequence; the application object goes. */
    static native void shutdown();
}
