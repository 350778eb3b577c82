// A long unattended game: the random player (--autoplay) plays every board in turn, headless,
// for BRISEL_SOAK_FRAMES frames (default ten minutes of game time, three in the sanitizer build;
// scripts/reliability --full plays 216000, an hour). The program ends normally; in the sanitizer
// build the leak checker then finds nothing (it would end the program with an error), and in the
// normal build the resident memory does not creep up after the warm-up. The warm-up is the first
// minute of game time, or the first third of the run when that is longer: the first cleared
// lines and finished games (in minutes 1 to 3 of the default run) load their sounds and
// animations once. A screen left behind takes its images with it before the next is built, so
// memory goes up and down with the screen shown (about 36 to 41 MB in the default run, the lowest
// in the moment between two screens); what a leak raises is the floor it comes back to. The
// program itself writes its resident memory into the trace every 120 frames, so every machine,
// fast or loaded, sees the same samples of the same run. The floor of a half is its fifth-lowest
// sample, so that a few samples caught between two screens do not make it: the floor of the last
// half after the warm-up may not be 5 % or more above that of the first half.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>
#include <vector>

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
    // Every two seconds of game time: about 300 samples in the default run, on any machine.
    o.memoryEvery = kSanitized ? 0 : 120;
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
    // Each sample knows the frame the game was at from the trace being written. The shut-down
    // (at the last frame) only gives memory back: its samples are left out.
    const unsigned warmUp = std::max(kMinute, frames / 3);
    const int middle = static_cast<int>(warmUp + (frames - warmUp) / 2);
    ASSERT_FALSE(r.memory.empty()) << "the trace has no memory samples";
    long early = r.memory.front().residentKb;
    std::vector<long> firstHalf, lastHalf;
    for (const auto& s : r.memory) {
        if (s.frame >= 0 && s.frame <= static_cast<int>(kMinute)) early = s.residentKb;
        if (s.frame < static_cast<int>(warmUp) || s.frame >= static_cast<int>(frames) - 1) continue;
        (s.frame < middle ? firstHalf : lastHalf).push_back(s.residentKb);
    }
    constexpr std::size_t kFloorRank = 5;
    ASSERT_GE(firstHalf.size(), kFloorRank) << "too few memory samples in the first half";
    ASSERT_GE(lastHalf.size(), kFloorRank) << "too few memory samples in the last half";
    auto floorOf = [](std::vector<long>& samples) {
        std::nth_element(samples.begin(), samples.begin() + (kFloorRank - 1), samples.end());
        return samples[kFloorRank - 1];
    };
    const long firstFloor = floorOf(firstHalf);
    const long lastFloor = floorOf(lastHalf);
    const double growth =
        100.0 * static_cast<double>(lastFloor - firstFloor) / static_cast<double>(firstFloor);
    std::cout << "; resident memory " << early / 1024 << " MB at the first minute; after the "
              << "warm-up (" << warmUp / 60 << " s) at least " << firstFloor / 1024
              << " MB in the first half, " << lastFloor / 1024 << " MB in the last (+" << growth
              << " %), " << r.memory.size() << " samples\n";
    EXPECT_LT(growth, 5.0);
}

}  // namespace
