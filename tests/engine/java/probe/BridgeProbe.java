// Loaded by the Java bridge test: a JVM loads the probe library, whose native method calls back
// into the static methods below through the bridge and reports what went wrong ("ok" if nothing).
import java.lang.ref.WeakReference;
import java.util.ArrayList;

public class BridgeProbe {
    static int recordedNumber = -1;
    static String recordedText = null;
    static ArrayList<WeakReference<String>> recorded = new ArrayList<>();

    static int add(int a, int b) { return a + b; }
    static boolean not(boolean value) { return !value; }
    static int codePointCount(String s) { return s.codePointCount(0, s.length()); }
    static int codePointAt(String s, int index) {
        return s.codePointAt(s.offsetByCodePoints(0, index));
    }
    static boolean equalsText(String a, String b) { return a.equals(b); }
    static void record(int number, String text) {
        recordedNumber = number;
        recordedText = text;
        recorded.add(new WeakReference<>(text));
    }
    static int recordedLength() { return recordedText == null ? -1 : recordedText.length(); }
    // Strings passed to record() that are still reachable after collecting: the native side
    // holding local references to them keeps them alive.
    static int recordedStillReachable() {
        recordedText = null;
        for (int i = 0; i < 3; ++i) System.gc();
        int alive = 0;
        for (WeakReference<String> text : recorded) {
            if (text.get() != null) ++alive;
        }
        return alive;
    }
    static void fail() { throw new IllegalStateException("probe failure on purpose"); }

    // sample: a text the native side must read back as plain UTF-8.
    private static native String runChecks(String sample);

    public static void main(String[] args) {
        System.loadLibrary("brisel_jni_probe");
        String report = runChecks("Zo\u00eb \u5f20 \ud83d\ude00");
        System.out.println("probe: " + report);
        System.exit(report.equals("ok") ? 0 : 1);
    }
}
