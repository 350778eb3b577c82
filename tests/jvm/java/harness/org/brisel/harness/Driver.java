package org.brisel.harness;

import com.Velmora.tools.VelmoraJavaBridge;
import java.io.IOException;
import java.io.UncheckedIOException;
import java.lang.reflect.InvocationTargetException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Comparator;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.Objects;
import java.util.stream.Stream;

/**
 * Loads the game's native library into this VM and drives the game through real JNI: the game
 * calls the app's Java classes (here the harness's recording versions), and the app's Java
 * classes call the game's natives. Each argument names a check; every check runs on a freshly
 * launched game with a data folder of its own and prints PASS or FAIL with what went wrong.
 *
 * System properties: brisel.content (the content folder), brisel.storeLink and
 * brisel.leaderboards (classic, gem and hexagonal, comma-separated), brisel.makerWebAddress: the
 * game's build settings.
 */
public final class Driver {
    private static final int BACK_KEY = 6;
    private static final String SHARE_SENTENCE =
            " score in Rodaduz Edaze Dore <Quandrel>-->Google Play: ";
    private static final String PLUGIN = "FacebookPlugin";
    private static final String NO_SOCIAL_DATA = "me 0 \"\"; friends []; scores []";

    // Answers of the social plug-in, as the network's graph gives them. The friends' paging
    // address carries an access token, which must never reach the log.
    private static final String TOKEN = "EAAGm0PX4ZCpsBAKZBq7Yf";
    private static final String FRIENDS = "{\"data\":[{\"id\":\"101\",\"name\":\"Bo\"},"
            + "{\"id\":\"102\",\"name\":\"Zo\u00eb \uD83D\uDE00\"}],\"paging\":{\"next\":"
            + "\"https://graph.example/v2.8/100/friends?access_token=" + TOKEN + "&after=QVFIUj\"}}";
    private static final String FRIENDS_STATE = "friends [101 \"Bo\", 102 \"Zo\u00eb \uD83D\uDE00\"]";
    private static final String PROFILE = "{\"id\":\"100\",\"name\":\"Ann\"}";
    private static final String MY_SCORE =
            "{\"data\":[{\"score\":4000,\"user\":{\"id\":\"100\",\"name\":\"Ann\"}}]}";
    // The same friend twice, and an entry without its user.
    private static final String FRIEND_SCORES =
            "{\"data\":[{\"score\":300,\"user\":{\"id\":\"101\",\"name\":\"Bo\"}},"
            + "{\"score\":500,\"user\":{\"id\":\"101\",\"name\":\"Bob\"}},{\"score\":900}]}";

    private final List<String> failures = new ArrayList<>();
    private final String content = property("brisel.content");
    private final String storeLink = property("brisel.storeLink");
    private final String[] leaderboards = property("brisel.leaderboards").split(",");
    private final String makerWebAddress = property("brisel.makerWebAddress");
    private final PictureServer pictures = PictureServer.get();

    public static void main(String[] args) {
        System.loadLibrary("briselpuzzle_native");
        System.loadLibrary("briselpuzzle_jvm_harness");
        Calls.setGameThread(Thread.currentThread());

        int failed = 0;
        for (String name : args) {
            Driver driver = new Driver();
            Runnable check = driver.checks().get(name);
            if (check == null) {
                System.out.println("FAIL " + name + ": no such check; known: " + driver.checks().keySet());
                ++failed;
                continue;
            }
            try {
                driver.expect(Native.hasJavaVM(), "the game's JNI_OnLoad did not hand over the VM");
                check.run();
            } catch (Throwable thrown) {
                // A Java exception left pending by the game comes out of the native that returned.
                driver.failures.add("threw " + thrown);
            }
            for (String stray : Calls.takeStrayThreads()) driver.failures.add("called off the game's thread: " + stray);
            if (driver.failures.isEmpty()) {
                System.out.println("PASS " + name);
            } else {
                ++failed;
                System.out.println("FAIL " + name);
                for (String failure : driver.failures) System.out.println("  - " + failure);
            }
        }
        if (args.length == 0) System.out.println("FAIL: no check named");
        System.exit(failed == 0 && args.length > 0 ? 0 : 1);
    }

    private Map<String, Runnable> checks() {
        Map<String, Runnable> all = new LinkedHashMap<>();
        all.put("isZh", this::isZh);
        all.put("playAd", this::playAd);
        all.put("openURL", this::openURL);
        all.put("showExit", this::showExit);
        all.put("reportScore", this::reportScore);
        all.put("showFullAd", this::showFullAd);
        all.put("showLeaderboards", this::showLeaderboards);
        all.put("share", this::share);
        all.put("callFunctionQuit", this::callFunctionQuit);
        all.put("isLogin", this::isLogin);
        all.put("postStatus", this::postStatus);
        all.put("requests", this::requests);
        all.put("nativeCallback", this::nativeCallback);
        all.put("login", this::login);
        all.put("missingClass", this::missingClass);
        all.put("missingMethod", this::missingMethod);
        return all;
    }

    // ---- the checks -------------------------------------------------------------------------

    /** The launch asks isZh first, and its answer picks the language folder. */
    private void isZh() {
        record Case(int answer, String folder) {}
        for (Case c : List.of(new Case(0, "ui_en"), new Case(1, "ui_cn"), new Case(3, "ui_cn"))) {
            try (Game game = new Game(c.answer)) {
                List<Calls.Call> calls = Calls.take();
                expect(!calls.isEmpty() && calls.get(0).equals(utils("isZh")),
                        "isZh " + c.answer + ": the launch's first call is isZh(), calls were " + calls);
                expectEqual(c.folder, Native.languageFolder(), "isZh " + c.answer + ": language folder");
            }
        }
    }

    /** The menu hides the banner, every board shows it. */
    private void playAd() {
        record Case(String modeButton, String scene) {}
        for (Case c : List.of(new Case("btnMode0", "classic"), new Case("btnMode1", "gem"),
                new Case("btnMode2", "hex"))) {
            try (Game game = new Game(0)) {
                expectEqual(List.of(utils("isZh"), utils("playAd", false)), Calls.take(),
                        "calls of the launch to the menu");
                expect(Native.tap(c.modeButton) && Native.tap("btnPlay"), c.scene + ": menu buttons");
                Native.step(60);
                expectEqual(c.scene, Native.sceneName(), "scene after play");
                expectEqual(List.of(utils("playAd", true)), Calls.take(), c.scene + ": calls of the board");
            }
        }
    }

    /** The menu's rate button opens the store page. */
    private void openURL() {
        try (Game game = new Game(0)) {
            Calls.take();
            expect(Native.tap("btnRate"), "rate button");
            expectEqual(List.of(utils("openURL", storeLink)), Calls.take(), "calls of the rate button");
        }
    }

    /** The menu's back key hands over to the exit prompt; the game goes on. */
    private void showExit() {
        try (Game game = new Game(0)) {
            Calls.take();
            Native.key(BACK_KEY);
            expectEqual(List.of(utils("showExit")), Calls.take(), "calls of the back key");
            Native.step(10);
            expectEqual("menu", Native.sceneName(), "scene after the back key");
            expect(!Native.hasEnded(), "the back key alone ended the game");
        }
    }

    /** The new best is reported when it is recorded, then the game-over overlay reports all three. */
    private void reportScore() {
        try (Game game = new Game(0)) {
            List<Calls.Call> calls = playToGameOver(1234);
            expectEqual(List.of(report(0, 1234), report(0, 1234), report(1, 0), report(2, 0)),
                    only(calls, "reportScore"), "scores reported up to the overlay");
            expectEqual(1234, Native.classicBest(), "classic best");
        }
    }

    /** The game-over overlay asks for a full-screen advertisement as it opens, once. */
    private void showFullAd() {
        try (Game game = new Game(0)) {
            List<Calls.Call> calls = playToGameOver(900);
            expectEqual(List.of(utils("showFullAd")), only(calls, "showFullAd"), "advertisements");
            int ad = calls.indexOf(utils("showFullAd"));
            expect(ad >= 0 && calls.subList(ad + 1, calls.size()).equals(
                            List.of(report(0, 900), report(1, 0), report(2, 0))),
                    "the advertisement comes before the overlay's three reports: " + calls);
        }
    }

    /** The overlay's leaderboard button reports the three bests again, then opens the boards. */
    private void showLeaderboards() {
        try (Game game = new Game(0)) {
            playToGameOver(1500);
            expect(Native.tap("btnrank"), "leaderboard button");
            expectEqual(List.of(report(0, 1500), report(1, 0), report(2, 0), utils("showLeaderboards")),
                    Calls.take(), "calls of the leaderboard button");
        }
    }

    /** The overlay's share button writes the screenshot, then sends the exact sentence. */
    private void share() {
        try (Game game = new Game(0)) {
            playToGameOver(1234);
            expect(Native.tap("btnshare"), "share button");
            Native.step(2);
            expectEqual(List.of(utils("share", "I got 1234" + SHARE_SENTENCE + storeLink)), Calls.take(),
                    "calls of the share button");
            Path picture = game.data.resolve("share.jpg");
            expect(isJpeg(picture), "share.jpg written before the share: " + picture);
        }
    }

    /** The Java part's quit call ends the director: called on a board in play, and from inside
     *  the exit prompt that the menu's back key opens (native code calling Java calling native). */
    private void callFunctionQuit() {
        try (Game game = new Game(0)) {
            expect(Native.tap("btnPlay"), "play button");
            Native.step(60);
            expectEqual("classic", Native.sceneName(), "scene before the quit");
            expect(!Native.hasEnded(), "ended before the quit");
            VelmoraJavaBridge.callFunctionQuit();
            expect(Native.hasEnded(), "the quit call on the board did not end the director");
            Native.step(5);
            expect(Native.hasEnded(), "the director came back after the quit");
        }
        try (Game game = new Game(0)) {
            Calls.take();
            Calls.quitOnExit = true;
            Native.key(BACK_KEY);
            Calls.quitOnExit = false;
            expectEqual(List.of(utils("showExit")), Calls.take(), "calls of the back key");
            expect(Native.hasEnded(), "the quit call from the exit prompt did not end the director");
        }
    }

    /** The plug-in's status request (1) asks isLogin, and only a player logged in posts. */
    private void isLogin() {
        record Case(boolean login, List<String> methods) {}
        for (Case c : List.of(new Case(false, List.of("isLogin")),
                new Case(true, List.of("isLogin", "postStatus")))) {
            try (Game game = new Game(0)) {
                Calls.take();
                Calls.loginAnswer = c.login;
                answer(1, null);
                expectEqual(c.methods, Calls.take().stream().map(Calls.Call::method).toList(),
                        "isLogin answering " + c.login + ": the plug-in's methods called on the status request");
                expectEqual("1", Native.takeSocialEvents(), "isLogin answering " + c.login + ": codes told");
            }
        }
    }

    /** The status post sends the code 5 and the five texts; the plug-in's answer 5 is only told. */
    private void postStatus() {
        try (Game game = new Game(0)) {
            Calls.take();
            Calls.loginAnswer = true;
            answer(1, null);
            expectEqual(List.of(plugin("isLogin"),
                            plugin("postStatus", 5, "Name", "Caption", "Desc", makerWebAddress, "")),
                    Calls.take(), "calls of the status request");
            answer(5, "{\"id\":\"100_5551\"}");
            expectEqual(List.of(), Calls.take(), "calls of the answer 5");
            expectEqual("1 5", Native.takeSocialEvents(), "codes told");
            expectEqual(NO_SOCIAL_DATA, Native.socialState(), "social data after the status post");
        }
    }

    /** A login reported on the main menu sends the three requests, friends first; a board does
     *  not listen, and the menu made again does, once. */
    private void requests() {
        try (Game game = new Game(0)) {
            Calls.take();
            answer(0, null);
            expectEqual(loginRequests(), Calls.take(), "requests of a login on the menu");
            expectEqual(1, Native.socialListeners(), "social listeners on the menu");
            // The gem board: no how-to page opens over it.
            expect(Native.tap("btnMode1") && Native.tap("btnPlay"), "menu buttons");
            Native.step(60);
            expectEqual("gem", Native.sceneName(), "scene after play");
            Calls.take();
            answer(0, null);
            expectEqual(List.of(), Calls.take(), "calls of a login on the board");
            expectEqual(0, Native.socialListeners(), "social listeners on the board (the menu that went)");
            expect(Native.tap("btnreplay"), "the board's menu button");
            for (int frame = 0; frame < 120 && !Native.sceneName().equals("menu"); frame += 10) Native.step(10);
            expectEqual("menu", Native.sceneName(), "scene after the board's menu button");
            Calls.take();
            answer(0, null);
            expectEqual(loginRequests(), Calls.take(), "requests of a login on the menu made again");
            expectEqual(1, Native.socialListeners(), "social listeners on the menu made again");
            expectEqual("0 0 0", Native.takeSocialEvents(), "codes told");
        }
    }

    /** The plug-in's native callback hands its code and text to the social client: a JSON text is
     *  read, a null or unreadable one changes nothing, and every code is told, on the game's thread. */
    private void nativeCallback() {
        record Answer(int code, String text, String state) {}
        String friends = "me 0 \"\"; " + FRIENDS_STATE + "; scores []";
        List<Answer> answers = List.of(
                new Answer(8, FRIENDS, friends),
                new Answer(8, null, friends),
                new Answer(8, "{\"data\":[{\"id\":\"103\"", friends),
                new Answer(10, FRIEND_SCORES, "me 0 \"\"; " + FRIENDS_STATE + "; scores [101 \"Bo\" 500]"),
                new Answer(3, null, "me 0 \"\"; " + FRIENDS_STATE + "; scores [101 \"Bo\" 500]"));
        try (Game game = new Game(0)) {
            Calls.take();
            for (Answer a : answers) {
                String what = "answer " + a.code + (a.text == null ? " with a null text" : " " + a.text);
                answer(a.code, a.text);
                expectEqual(String.valueOf(a.code), Native.takeSocialEvents(), what + ": codes told");
                expectEqual(a.state, Native.socialState(), what + ": social data");
            }
            expectEqual(List.of(), Calls.take(), "calls of the answers");
            // The friends' pictures are fetched as the first friends answer is read.
            expect(Native.awaitTransfers(), "picture downloads unfinished");
            expectEqual("9 9", Native.takeSocialEvents(), "codes told for the friends' pictures");
            String logs = game.logs();
            expect(logs.contains("FacebookMgr::OnGetResponse 8 [NULL]"),
                    "the null text did not come as none:\n" + logs);
            expect(!logs.contains(TOKEN), "the access token logged:\n" + logs);
        }
    }

    /** The whole flow: the plug-in reports a login, the menu's requests are answered, and the
     *  social client keeps the player, the friends, the score (a new classic best, reported) and
     *  the pictures, fetched once. */
    private void login() {
        record Round(String name, List<Calls.Call> calls, String told, List<String> pictures) {}
        List<Round> rounds = List.of(
                new Round("first login", List.of(report(0, 4000)), "0 8 7 11 9 9 9", List.of(
                        "/100/picture?type=square", "/101/picture?type=square", "/102/picture?type=square")),
                new Round("second login", List.of(), "0 8 7 11", List.of()));
        try (Game game = new Game(0)) {
            Calls.take();
            pictures.take();
            for (Round round : rounds) {
                answer(0, null);
                List<Calls.Call> requests = Calls.take();
                expectEqual(loginRequests(), requests, round.name + ": requests");
                // The plug-in answers each request with its code and the graph's answer to its path.
                for (Calls.Call request : requests) {
                    answer((Integer) request.args().get(0), graphAnswer((String) request.args().get(1)));
                }
                expect(Native.awaitTransfers(), round.name + ": picture downloads unfinished");
                expectEqual(round.calls, Calls.take(), round.name + ": calls of the answers");
                expectEqual(round.told, Native.takeSocialEvents(), round.name + ": codes told");
                expectEqual(round.pictures, pictures.take().stream().sorted().toList(),
                        round.name + ": pictures asked for");
                expectEqual("me 100 \"Ann\"; " + FRIENDS_STATE + "; scores [100 \"Ann\" 4000]",
                        Native.socialState(), round.name + ": social data");
                expectEqual(4000, Native.classicBest(), round.name + ": classic best");
                for (long id : new long[] {100, 101, 102}) {
                    Path picture = game.data.resolve(id + ".jpg");
                    expect(Arrays.equals(PictureServer.picture(id), readOrNull(picture)),
                            round.name + ": picture not stored as served: " + picture);
                }
            }
        }
    }

    /** Without the utility class at all the game plays on, quietly: a missing part is not an error. */
    private void missingClass() {
        expect(!classExists("com.Velmora.tools.utils"), "run with the utility class on the class path");
        try (Game game = new Game(0)) {
            expectEqual("ui_cn", Native.languageFolder(), "language folder without isZh");
            playAroundTheMissingParts();
            expectEqual(List.of(), Calls.take(), "calls recorded");
            String logs = game.logs();
            expect(!logs.contains("com/Velmora/tools/utils"), "a missing class logged:\n" + logs);
        }
    }

    /** With methods missing, of another signature or throwing, the game plays on; what is there is called. */
    private void missingMethod() {
        expect(classExists("com.Velmora.tools.utils"), "run without the partial utility class");
        try (Game game = new Game(0)) {
            expectEqual("ui_cn", Native.languageFolder(), "language folder without isZh");
            List<Calls.Call> calls = playAroundTheMissingParts();
            expectEqual(List.of(utils("showExit"), utils("share", "I got 1234" + SHARE_SENTENCE + storeLink)),
                    calls, "calls that reached the methods there are");
            String logs = game.logs();
            for (String method : List.of("isZh", "playAd", "openURL", "reportScore", "showFullAd", "showLeaderboards")) {
                expect(!logs.contains("utils." + method), "the missing method " + method + " logged:\n" + logs);
            }
            expect(logs.contains("JavaBridge: com/Velmora/tools/utils.showExit()V threw "
                            + "java.lang.IllegalStateException: no exit prompt today"),
                    "the exception of showExit logged:\n" + logs);
        }
    }

    // ---- shared steps -----------------------------------------------------------------------

    /** Plays a stuck classic game until its game-over overlay opens; the calls made on the way. */
    private List<Calls.Call> playToGameOver(int score) {
        Native.saveStuckClassicGame(score);
        Calls.take();
        expect(Native.tap("btnPlay"), "play button");
        for (int frame = 0; frame < 600 && !Native.overlays().contains("over"); frame += 10) Native.step(10);
        expectEqual("classic", Native.sceneName(), "scene of the stuck game");
        expect(Native.overlays().contains("over"), "the game-over overlay did not open");
        // Its panel comes in before its buttons take touches.
        Native.step(60);
        return Calls.take();
    }

    /** Every path of the game into the utility class, with the game still running after each. */
    private List<Calls.Call> playAroundTheMissingParts() {
        List<Calls.Call> calls = new ArrayList<>(Calls.take());
        Native.key(BACK_KEY);
        expect(Native.tap("btnRate"), "rate button");
        expectEqual("menu", Native.sceneName(), "scene after the back key and the rate button");
        calls.addAll(Calls.take());
        calls.addAll(playToGameOver(1234));
        expect(Native.tap("btnshare"), "share button");
        Native.step(2);
        expect(Native.tap("btnrank"), "leaderboard button");
        expect(Native.tap("btnplay"), "play-again button");
        Native.step(30);
        expectEqual("classic", Native.sceneName(), "scene after playing again");
        expectEqual("", Native.overlays(), "overlays after playing again");
        expect(!Native.hasEnded(), "the game ended");
        calls.addAll(Calls.take());
        return calls;
    }

    /** What the main menu asks the plug-in on a login, in order. */
    private static List<Calls.Call> loginRequests() {
        return List.of(plugin("requestFriendInfo", 8, "/me/friends", "user_friends"),
                plugin("requestMyInfo", 7, "/me/", ""), plugin("requestMyScore", 11, "/me/scores", ""));
    }

    /** The graph's answer to a request's path. */
    private static String graphAnswer(String path) {
        return switch (path) {
            case "/me/friends" -> FRIENDS;
            case "/me/" -> PROFILE;
            case "/me/scores" -> MY_SCORE;
            default -> throw new IllegalArgumentException("no graph answer for " + path);
        };
    }

    /** An answer of the social plug-in, delivered as the app's plug-in does: through its native
     *  callback (the class is the app's, so it is reached by name). */
    private static void answer(int code, String text) {
        try {
            Class.forName("org.Plugin.Facebook.FacebookPlugin")
                    .getMethod("nativeCallback", int.class, String.class).invoke(null, code, text);
        } catch (InvocationTargetException thrown) {
            throw new IllegalStateException("nativeCallback(" + code + ") threw " + thrown.getCause(),
                    thrown.getCause());
        } catch (ReflectiveOperationException missing) {
            throw new IllegalStateException("no FacebookPlugin.nativeCallback(int, String) on the class path", missing);
        }
    }

    private static Calls.Call plugin(String method, Object... args) {
        return Calls.call(PLUGIN, method, args);
    }

    private Calls.Call utils(String method, Object... args) {
        return Calls.call("utils", method, args);
    }

    /** reportScore to the leaderboard of board 0 (classic), 1 (gem) or 2 (hexagonal). */
    private Calls.Call report(int board, int score) {
        return utils("reportScore", leaderboards[board], score);
    }

    private static List<Calls.Call> only(List<Calls.Call> calls, String method) {
        return calls.stream().filter(c -> c.method().equals(method)).toList();
    }

    private static boolean classExists(String name) {
        try {
            Class.forName(name);
            return true;
        } catch (ClassNotFoundException missing) {
            return false;
        }
    }

    private static boolean isJpeg(Path file) {
        byte[] bytes = readOrNull(file);
        return bytes != null && bytes.length > 3 && (bytes[0] & 0xff) == 0xff && (bytes[1] & 0xff) == 0xd8;
    }

    private static byte[] readOrNull(Path file) {
        try {
            return Files.readAllBytes(file);
        } catch (IOException unreadable) {
            return null;
        }
    }

    private void expect(boolean ok, String what) {
        if (!ok) failures.add(what);
    }

    private void expectEqual(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            failures.add(what + ":\n      expected " + expected + "\n      got      " + actual);
        }
    }

    private static String property(String name) {
        String value = System.getProperty(name);
        if (value == null || value.isEmpty()) throw new IllegalStateException("-D" + name + " is not set");
        return value;
    }

    /** A game launched on a 1080 x 1920 frame with a fresh data folder, its social client fetching
     *  pictures from the driver's server and isLogin answering false; closing shuts it down. */
    private final class Game implements AutoCloseable {
        final Path data;
        private final StringBuilder logs = new StringBuilder();

        Game(int zh) {
            Calls.zhAnswer = zh;
            Calls.loginAnswer = false;
            Calls.take();
            try {
                data = Files.createTempDirectory("brisel-jvm-");
            } catch (IOException e) {
                throw new UncheckedIOException(e);
            }
            expect(Native.launch(content, data.toString(), 1080, 1920), "launch");
            Native.setGraphEndpoint(pictures.endpoint());
            Native.step(2);
            expectEqual("menu", Native.sceneName(), "first scene");
        }

        /** Every log line of the game since its launch. */
        String logs() {
            logs.append(Native.takeLogs());
            return logs.toString();
        }

        @Override
        public void close() {
            Native.shutdown();
            try (Stream<Path> files = Files.walk(data)) {
                files.sorted(Comparator.reverseOrder()).forEach(p -> p.toFile().delete());
            } catch (IOException ignored) {
                // a temporary folder left behind
            }
        }
    }
}
