package org.brisel.harness;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.stream.Collectors;

/**
 * What the app's Java classes were called with by the game, in order. The harness's own versions
 * of those classes (com.Velmora.tools.utils, org.Plugin.Facebook.FacebookPlugin) record every call
 * here and answer with the values set here.
 */
public final class Calls {
    /** One call: the class's simple name, the method and its arguments (Boolean, Integer, String). */
    public record Call(String owner, String method, List<Object> args) {
        @Override
        public String toString() {
            return owner + "." + method + args.stream().map(Calls::describe)
                    .collect(Collectors.joining(", ", "(", ")"));
        }
    }

    /** What utils.isZh answers. */
    public static volatile int zhAnswer = 0;
    /** Whether utils.showExit answers as the exit prompt does when the player confirms: with the
     *  quit call, before it returns to the game. */
    public static volatile boolean quitOnExit = false;
    /** What FacebookPlugin.isLogin answers. */
    public static volatile boolean loginAnswer = false;

    private static final List<Call> calls = new ArrayList<>();
    private static final List<String> strayThreads = new ArrayList<>();
    private static Thread gameThread = null;

    private Calls() {}

    /** The thread the game runs on: every call must come on it. */
    public static synchronized void setGameThread(Thread thread) {
        gameThread = thread;
    }

    public static synchronized void add(String owner, String method, Object... args) {
        Call call = new Call(owner, method, Arrays.asList(args));
        calls.add(call);
        if (gameThread != null && Thread.currentThread() != gameThread) {
            strayThreads.add(call + " on the thread " + Thread.currentThread().getName());
        }
    }

    /** The calls since the last take, oldest first. */
    public static synchronized List<Call> take() {
        List<Call> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    /** Calls that came on another thread than the game's. */
    public static synchronized List<String> takeStrayThreads() {
        List<String> taken = new ArrayList<>(strayThreads);
        strayThreads.clear();
        return taken;
    }

    public static Call call(String owner, String method, Object... args) {
        return new Call(owner, method, Arrays.asList(args));
    }

    static String describe(Object value) {
        return value instanceof String text ? '"' + text + '"' : String.valueOf(value);
    }
}
