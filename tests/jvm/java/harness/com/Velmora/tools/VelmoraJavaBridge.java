package com.Velmora.tools;

/** The app's class whose native method quits the game (after the exit prompt). */
public final class VelmoraJavaBridge {
    private VelmoraJavaBridge() {}

    /** Ends the game's scene director. */
    public static native void callFunctionQuit();
}
