// A long unattended game: the random player (--autoplay) plays every board in turn, headless,
// for BRISEL_SOAK_FRAMES frames (default ten minutes of game time, three in the sanitizer build;
// scripts/reliability --full plays 216000, an hour). The program ends normally; in the sanitizer
// build the leak checker then finds nothing (it would end the program with an error), and in the
// normal build the resident memory after the warm-up never grows by 5 % or more. The warm-up is
// the first minute of game time, or the first third of the run when that is longer: the first
// cleared lines and finished games (in minutes 1 to 3 of the default run) load their sounds,
// images and animations once, about 8 % more, and from then on memory stays flat.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

#include "scenarios/ProgramRunner.h"

namespace {

unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

#ifdef BRISEL_PROGRAM_SANITIZED
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(SoakTest, AutoplayOnEveryBoardLeaksNothingAndMemoryStaysFlat) {
    const unsigned frames = fromEnvironment("BRISEL_SOAK_FRAMES", kSanitized ? 10800 : 36000);
    const unsigned seed = fromEnvironment("BRISEL_SOAK_SEED", 1);
    constexpr unsigned kMinute = 3600;
    ASSERT_GT(frames, kMinute * 2) << "the soak needs more than two minutes of game time";

    scenario::ProgramRunner runner;
    scenario::RunOptions o;
    o.frames = static_cast<int>(frames);
    o.args = {"--autoplay", std::to_string(seed), "--seed", std::to_string(seed)};
    o.sampleMemory = !kSanitized;
    o.timeLimit = std::chrono::seconds(120 + frames / 40);
    scenario::RunResult r = runner.run(o);
    ASSERT_TRUE(r.ok()) << r.describe();
    EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.describe();

    // The player got round: every board opened, and drops taken.
    std::set<std::string> scenes;
    for (const std::string& s : r.sceneChanges()) scenes.insert(s);
    EXPECT_EQ(scenes, (std::set<std::string>{"menu", "classic", "gem", "hex"}));
    int boards = 0;
    int drags = 0;
    int taken = 0;
    for (const auto& e : r.traceEvents("log")) {
        std::sscanf(e["text"].get<std::string>().c_str(),
                    "autoplay: %d boards opened, %d drags, %d taken", &boards, &drags, &taken);
    }
    EXPECT_GE(boards, 3);
    EXPECT_GT(taken, 0);

    std::cout << "soak: " << frames << " frames (" << frames / kMinute << " min of game time), "
              << boards << " boards opened, " << drags << " drags, " << taken << " taken";
    if (kSanitized) {
        std::cout << "; no leak reported\n";
        return;
    }
    // Each sample knows the frame the game was at from the trace being written.
    const unsigned warmUp = std::max(kMinute, frames / 3);
    auto after = std::find_if(r.memory.begin(), r.memory.end(),
                              [&](const auto& s) { return s.frame >= static_cast<int>(warmUp); });
    ASSERT_NE(after, r.memory.end()) << "no memory sample after the warm-up";
    long early = r.memory.front().residentKb;
    for (const auto& s : r.memory) {
        if (s.frame >= 0 && s.frame <= static_cast<int>(kMinute)) early = s.residentKb;
    }
    const long base = after->residentKb;
    long peak = base;
    // The last samples may fall in the shut-down, which only gives memory back.
    for (auto it = after; it != r.memory.end(); ++it) peak = std::max(peak, it->residentKb);
    const double growth = 100.0 * static_cast<double>(peak - base) / static_cast<double>(base);
    std::cout << "; resident memory " << early / 1024 << " MB at the first minute, " << base / 1024
              << " MB after the warm-up (" << warmUp / 60 << " s), at most " << peak / 1024
              << " MB later (+" << growth << " %), " << r.memory.size() << " samples\n";
    EXPECT_LT(growth, 5.0);
}

}  // namespace
