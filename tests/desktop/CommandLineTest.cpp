/*
 * Feeds argument lists to the command line parser and checks the ParseResult that comes back,
 * either filled options or an error text. Accepted input is checked field by field, in both
 * spellings of an option and against the defaults. Refused input is checked by looking for the
 * offending word in the error. The tests share no state, since each call starts from its own
 * argument list, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "desktop/CommandLine.h"

namespace desktop {
namespace {

// An empty list is valid input. The options checked with EXPECT_FALSE here and compared with a
// value further down must be able to say "not given": a seed of 0, for instance, is a real choice
// and differs from no seed at all.
TEST(CommandLine, DefaultsWithoutArguments) {
    ParseResult r = parseCommandLine({});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.frames);
    EXPECT_EQ(r.options.width, 540);
    EXPECT_EQ(r.options.height, 960);
    EXPECT_FALSE(r.options.lang);
    EXPECT_FALSE(r.options.seed);
    EXPECT_FALSE(r.options.start);
    EXPECT_FALSE(r.options.autoplay);
    EXPECT_EQ(r.options.renderer, eng::RendererPreference::Auto);
}

// The same settings are written once as option and value in two arguments and once joined by an
// equals sign, and both lists must give identical options. An option added to one list belongs in
// the other too, because a single set of checks serves both.
TEST(CommandLine, EveryOptionInBothSpellings) {
    // Values are picked to differ from the defaults, so an option that is parsed but never stored
    // fails: the size 1080x2248, for example, stands against the default 540 by 960. The seed
    // 4294967295 is the largest 32-bit unsigned number and would not survive a detour through a
    // signed int.
    const std::vector<std::string> separate{"--headless",
                                            "--frames",
                                            "120",
                                            "--size",
                                            "1080x2248",
                                            "--lang",
                                            "zh",
                                            "--data-dir",
                                            "/tmp/d",
                                            "--content",
                                            "/c",
                                            "--seed",
                                            "4294967295",
                                            "--input",
                                            "in.txt",
                                            "--trace",
                                            "t.log",
                                            "--dump-state",
                                            "out.json",
                                            "--screenshot",
                                            "s.png",
                                            "--start",
                                            "hex",
                                            "--social-fixture",
                                            "/fx",
                                            "--social-endpoint",
                                            "http://127.0.0.1:8080/",
                                            "--autoplay",
                                            "7",
                                            "--renderer",
                                            "software",
                                            "--trace-memory",
                                            "60",
                                            "--trace-frame-cpu",
                                            "--draw-in-full"};
    // The options that take no value, such as --headless and --trace-frame-cpu, look the same here
    // as in the list above, because an equals sign after --headless is an error.
    const std::vector<std::string> joined{
        "--headless",           "--frames=120",
        "--size=1080x2248",     "--lang=zh",
        "--data-dir=/tmp/d",    "--content=/c",
        "--seed=4294967295",    "--input=in.txt",
        "--trace=t.log",        "--dump-state=out.json",
        "--screenshot=s.png",   "--start=hex",
        "--social-fixture=/fx", "--social-endpoint=http://127.0.0.1:8080/",
        "--autoplay=7",         "--renderer=software",
        "--trace-memory=60",    "--trace-frame-cpu",
        "--draw-in-full"};
    for (const auto& args : {separate, joined}) {
        ParseResult r = parseCommandLine(args);
        ASSERT_TRUE(r.ok()) << r.error;
        const Options& o = r.options;
        EXPECT_TRUE(o.headless);
        EXPECT_EQ(o.frames, 120);
        EXPECT_EQ(o.width, 1080);
        EXPECT_EQ(o.height, 2248);
        EXPECT_EQ(o.lang, "zh");
        EXPECT_EQ(o.dataDir, "/tmp/d");
        EXPECT_EQ(o.contentDir, "/c");
        EXPECT_EQ(o.seed, 4294967295u);
        EXPECT_EQ(o.inputFile, "in.txt");
        EXPECT_EQ(o.traceFile, "t.log");
        EXPECT_EQ(o.dumpStateFile, "out.json");
        EXPECT_EQ(o.screenshotFile, "s.png");
        EXPECT_EQ(o.start, BoardChoice::Hex);
        EXPECT_EQ(o.socialFixture, "/fx");
        // The argument ends in a slash and the stored endpoint does not: the parser drops it, so
        // that appending a path that begins with a slash does not give a double one.
        EXPECT_EQ(o.socialEndpoint, "http://127.0.0.1:8080") << "the picture path is appended";
        EXPECT_EQ(o.autoplay, 7u);
        EXPECT_EQ(o.renderer, eng::RendererPreference::Software);
        // Accepted only because --trace is in the same list; the memory and frame CPU options are
        // refused without a trace file.
        EXPECT_EQ(o.traceMemoryEvery, 60);
        EXPECT_TRUE(o.traceFrameCpu);
        EXPECT_TRUE(o.drawInFull);
    }
}

TEST(CommandLine, RendererChoices) {
    struct Case {
        // The word as typed on the command line. Matching is case-sensitive: "Software" is among
        // the refused values further down.
        const char* value;
        eng::RendererPreference preference;
    };
    // Auto is also the default, so its case proves something only because "software" is given
    // first and has to be replaced. The software case starts from "accelerated" instead, as
    // starting from its own value would hide an ignored second option.
    for (const Case& c : {Case{"auto", eng::RendererPreference::Auto},
                          Case{"software", eng::RendererPreference::Software},
                          Case{"accelerated", eng::RendererPreference::Accelerated}}) {
        // After another value, so that a choice left at its default is caught too.
        ParseResult r = parseCommandLine(
            {"--renderer",
             c.preference == eng::RendererPreference::Software ? "accelerated" : "software",
             "--renderer", c.value});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.renderer, c.preference) << c.value;
    }
}

TEST(CommandLine, BlendWidths) {
    using Lanes = eng::SoftBlend::Lanes;
#if defined(__aarch64__) || defined(__ARM_NEON)
    // The value "128" names a width, not an instruction set, so the lanes it must select depend on
    // the processor the test is built for.
    const Lanes lanes128 = Lanes::Neon;
#else
    const Lanes lanes128 = Lanes::Sse2;
#endif
    struct Case {
        const char* value;
        Lanes lanes;
    };
    // "256" must give Avx2 in every build, ARM included: parsing only records the choice, so this
    // test does not depend on what the processor can run.
    for (const Case& c : {Case{"widest", Lanes::Widest}, Case{"pixel", Lanes::OnePixel},
                          Case{"128", lanes128}, Case{"256", Lanes::Avx2}}) {
        // After another value, so that a choice left at its default is caught too.
        ParseResult r =
            parseCommandLine({"--blend-width", c.lanes == Lanes::OnePixel ? "256" : "pixel",
                              "--blend-width", c.value});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.blendLanes, c.lanes) << c.value;
    }
    // With no option the widest blend is chosen, which is why the "widest" case above first sets
    // "pixel".
    EXPECT_EQ(parseCommandLine({}).options.blendLanes, Lanes::Widest);
    // 64 is a well-formed number but not one of the offered widths. The error has to name the
    // option, since a bare "64" would not tell the user which argument was wrong.
    ParseResult bad = parseCommandLine({"--blend-width", "64"});
    EXPECT_FALSE(bad.ok());
    EXPECT_NE(bad.error.find("--blend-width"), std::string::npos) << bad.error;
}

// Follows each board from its name to the enum value, then to the mode number and back to the same
// name, so the parser and the two lookup functions cannot drift apart.
TEST(CommandLine, BoardChoices) {
    struct Case {
        const char* name;
        BoardChoice choice;
        int mode;
    };
    for (const Case& c : {Case{"classic", BoardChoice::Classic, 0},
                          Case{"gem", BoardChoice::Gem, 1}, Case{"hex", BoardChoice::Hex, 2}}) {
        ParseResult r = parseCommandLine({"--start", c.name});
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.start, c.choice);
        EXPECT_EQ(boardMode(c.choice), c.mode);
        EXPECT_STREQ(boardName(c.choice), c.name);
    }
}

TEST(CommandLine, HelpAndVersion) {
    EXPECT_TRUE(parseCommandLine({"--help"}).options.help);
    EXPECT_TRUE(parseCommandLine({"-h"}).options.help);
    EXPECT_TRUE(parseCommandLine({"--version"}).options.version);
    // The program name is passed in by the caller. The options are then looked up in the text one
    // by one, so a failure says which of them the help leaves out.
    std::string usage = usageText("briselpuzzle");
    for (const char* option :
         {"--headless", "--frames", "--size", "--lang", "--data-dir", "--content", "--seed",
          "--input", "--trace", "--dump-state", "--screenshot", "--start", "--autoplay", "--help",
          "--version", "--social-fixture", "--social-endpoint", "--renderer", "--trace-memory"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option << " missing from --help";
    }
}

// Each case must fail, and the error must contain the word the user has to correct: the value when
// it is malformed or out of range, the option when its value is missing or not allowed.
TEST(CommandLine, BadArgumentsAreNamedInTheError) {
    struct Case {
        // Must hold at least one argument, because the failure message below reads the first.
        std::vector<std::string> args;
        const char* mustMention;
    };
    // Several cases sit just past a limit: 4294967296 is one more than the largest seed accepted
    // above, and 99999999999 does not fit a 32-bit int. "0x960" is read as width 0 by height 960,
    // not as a hexadecimal number. "12x" starts with valid digits, so the whole text must be
    // consumed. The bad --trace-memory values come with a --trace file, so that the value itself
    // is what gets refused.
    const Case cases[] = {
        {{"--fullscreen"}, "--fullscreen"},
        {{"stray"}, "stray"},
        {{"--frames"}, "--frames"},
        {{"--frames", "-1"}, "-1"},
        {{"--frames", "ten"}, "ten"},
        {{"--frames", "12x"}, "12x"},
        {{"--frames", "99999999999"}, "99999999999"},
        {{"--size", "540"}, "540"},
        {{"--size", "0x960"}, "0x960"},
        {{"--size", "540x-960"}, "540x-960"},
        {{"--size", "99999x960"}, "99999x960"},
        {{"--size", "8193x960"}, "8193x960"},
        {{"--lang", "fr"}, "fr"},
        {{"--seed", "-3"}, "-3"},
        {{"--seed", "4294967296"}, "4294967296"},
        {{"--start", "tetris"}, "tetris"},
        {{"--renderer", "opengl"}, "opengl"},
        {{"--renderer", "Software"}, "Software"},
        {{"--renderer="}, "--renderer"},
        {{"--renderer"}, "--renderer"},
        {{"--autoplay", "-1"}, "-1"},
        {{"--autoplay", "x"}, "x"},
        {{"--autoplay"}, "--autoplay"},
        {{"--headless=yes"}, "--headless"},
        {{"--trace="}, "--trace"},
        {{"--social-fixture="}, "--social-fixture"},
        {{"--social-endpoint", "ftp://pictures.example"}, "ftp://pictures.example"},
        {{"--social-endpoint", "file:///etc"}, "file:///etc"},
        {{"--social-endpoint", "http://"}, "http://"},
        {{"--social-endpoint", "http:///x"}, "http:///x"},
        {{"--social-endpoint", "https://a b"}, "https://a b"},
        // A forgotten value must not swallow the next option as a file name.
        {{"--input", "--trace", "t.log"}, "--input"},
        {{"--trace", "t.log", "--trace-memory", "0"}, "0"},
        {{"--trace", "t.log", "--trace-memory", "often"}, "often"},
        {{"--trace-memory", "60"}, "--trace"},
        {{"--trace-frame-cpu"}, "--trace"},
    };
    // Uses EXPECT rather than ASSERT, so one wrongly accepted case does not keep the rest from
    // being checked.
    for (const Case& c : cases) {
        ParseResult r = parseCommandLine(c.args);
        EXPECT_FALSE(r.ok()) << "accepted: " << c.args[0];
        EXPECT_NE(r.error.find(c.mustMention), std::string::npos)
            << "error '" << r.error << "' does not name " << c.mustMention;
    }
}

// The repeated --frames mixes the two spellings, 5 as a separate argument and then 7 joined, so
// the order counts and not the form.
TEST(CommandLine, LaterOptionWins) {
    ParseResult r =
        parseCommandLine({"--frames", "5", "--frames=7", "--lang", "zh", "--lang", "en"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.frames, 7);
    EXPECT_EQ(r.options.lang, "en");
}

// A lone --autoplay 7 also sets the seed to 7, which makes a random run repeatable from one
// number. An explicit --seed takes precedence wherever it stands.
TEST(CommandLine, TheRandomPlayersSeedDealsThePiecesUnlessASeedIsGiven) {
    struct Case {
        std::vector<std::string> args;
        unsigned seed;
    };
    // The second and third cases swap the order, so the seed cannot simply be overwritten when
    // --autoplay is read. The last one gives 0 explicitly, which must not be taken for a missing
    // seed and replaced by 7.
    const Case cases[] = {
        {{"--autoplay", "7"}, 7u},
        {{"--autoplay", "7", "--seed", "3"}, 3u},
        {{"--seed", "3", "--autoplay", "7"}, 3u},
        {{"--seed", "0", "--autoplay", "7"}, 0u},
    };
    for (const Case& c : cases) {
        ParseResult r = parseCommandLine(c.args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.options.seed, c.seed) << c.args.size() << " arguments";
        // The explicit seed changes only the pieces; the random player keeps its own 7.
        EXPECT_EQ(r.options.autoplay, 7u);
    }
}

}  // namespace
}  // namespace desktop
