// Damaged content never stops the game. For each file of the content pack in turn, the file is
// removed, cut to half its size, or replaced by random bytes of its size, and the real program
// plays a scripted tour over that content: the menu, each board (on the classic one a placement
// that clears a row), the pause panel, leaving. The tour must run to its last frame and end with
// status 0, and a file the tour opens, once removed or randomised, must be named in a log line
// (a halved file may still be whole enough: a sound plays shorter, a JPEG shows its upper half).
//
// BRISEL_SWEEP_CASES (default 12; 0 for every file in every way), BRISEL_SWEEP_SEED (default 1)
// and BRISEL_SWEEP_JOBS (programs run at once, default 2) choose the sample; with
// BRISEL_SWEEP_TABLE=FILE the results are also written there as a table. scripts/reliability
// --full runs them all.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scenarios/ProgramRunner.h"
#include "tests/support/ClassicSavedGame.h"

namespace {

namespace fs = std::filesystem;

enum class Damage { Removed, Halved, Random };
const char* nameOf(Damage d) {
    switch (d) {
        case Damage::Removed:
            return "removed";
        case Damage::Halved:
            return "halved";
        case Damage::Random:
            return "random bytes";
    }
    return "";
}

constexpr int kTourFrames = 820;

// Press = down and up two frames later; drag = down, two moves, up.
std::vector<std::string> tour() {
    std::vector<std::string> lines;
    auto press = [&](int f, int x, int y) {
        lines.push_back(std::to_string(f) + " down " + std::to_string(x) + " " + std::to_string(y));
        lines.push_back(std::to_string(f + 2) + " up " + std::to_string(x) + " " +
                        std::to_string(y));
    };
    auto drag = [&](int f, double x0, double y0, double x1, double y1) {
        lines.push_back(std::to_string(f) + " down " + std::to_string(x0) + " " +
                        std::to_string(y0));
        lines.push_back(std::to_string(f + 3) + " move " + std::to_string((x0 + x1) / 2) + " " +
                        std::to_string((y0 + y1) / 2));
        lines.push_back(std::to_string(f + 6) + " move " + std::to_string(x1) + " " +
                        std::to_string(y1));
        lines.push_back(std::to_string(f + 8) + " up " + std::to_string(x1) + " " +
                        std::to_string(y1));
    };
    // Menu: the classic mode, play.
    press(20, 156, 630);
    press(40, 360, 390);
    // Classic: the single piece of the left slot into the gap of row 4, which clears it; the
    // pause panel (board's top right button), back to the game, then the menu button.
    drag(110, 115, 265.5, 535, 642.5);
    press(200, 656, 1214);
    press(230, 360, 800);
    press(260, 64, 1214);
    // Gem: its how-to page closed, the middle piece onto the board, back to the menu.
    press(320, 360, 630);
    press(340, 360, 390);
    press(400, 666, 1094);
    drag(430, 360, 265.5, 360, 700);
    press(480, 64, 1214);
    // Hexagonal: the same, then leaving through the pause panel.
    press(540, 564, 630);
    press(560, 360, 390);
    press(620, 666, 1094);
    drag(650, 360, 250, 360, 700);
    press(700, 656, 1214);
    press(730, 360, 544);
    return lines;
}

unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return fallback;
    return static_cast<unsigned>(std::strtoul(text, nullptr, 10));
}

// Content files, relative to the content folder, in name order.
std::vector<std::string> contentFiles() {
    std::vector<std::string> files;
    const fs::path root = scenario::ProgramRunner::contentDir();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// The content pack with one file damaged, in `dir`.
void damagedCopy(const std::string& dir, const std::string& file, Damage damage, unsigned seed) {
    const fs::path root = scenario::ProgramRunner::contentDir();
    fs::copy(root, dir, fs::copy_options::recursive);
    const fs::path target = fs::path(dir) / file;
    std::string bytes = scenario::readWholeFile(target.string());
    fs::remove(target);
    if (damage == Damage::Removed) return;
    if (damage == Damage::Halved) {
        bytes.resize(bytes.size() / 2);
    } else {
        std::mt19937 random(seed);
        for (char& b : bytes) b = static_cast<char>(random() & 0xff);
    }
    std::ofstream(target, std::ios::binary) << bytes;
}

// The files the tour opens (ContentTourFiles.txt, beside this source): only these can be noticed.
std::set<std::string> filesTheTourOpens() {
    std::set<std::string> files;
    std::ifstream in(std::string(BRISEL_SOURCE_DIR) + "/tests/reliability/ContentTourFiles.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] != '#') files.insert(line);
    }
    return files;
}

struct Outcome {
    std::string file;
    Damage damage = Damage::Removed;
    bool ranToEnd = false;
    bool logged = false;
    std::string describe;
};

class ContentSweepTest : public ::testing::Test {};

TEST_F(ContentSweepTest, EveryFileRemovedHalvedOrRandomisedLeavesTheTourPlayableAndIsLogged) {
    const unsigned wanted = fromEnvironment("BRISEL_SWEEP_CASES", 12);
    const unsigned seed = fromEnvironment("BRISEL_SWEEP_SEED", 1);
    const unsigned jobs = std::max(1u, fromEnvironment("BRISEL_SWEEP_JOBS", 2));
    const std::vector<std::string> input = tour();
    const std::set<std::string> opened = filesTheTourOpens();
    ASSERT_FALSE(opened.empty()) << "ContentTourFiles.txt is missing";
    const std::vector<std::string> files = contentFiles();
    for (const std::string& file : opened) {
        EXPECT_TRUE(std::count(files.begin(), files.end(), file)) << file << " is not in the pack";
    }

    // The store every case starts from: how-to page of the classic board seen, and a saved
    // classic game whose row 4 lacks one cell, with single pieces waiting.
    scenario::ProgramRunner start;
    scenario::RunResult made = start.run({.frames = 40, .args = {"--start", "classic"}});
    ASSERT_TRUE(made.ok()) << made.describe();
    std::vector<int32_t> matrix(195, -1);
    for (int i = 181; i < 195; ++i) matrix[i] = 0;
    classictest::writeClassicGame(matrix, classictest::rowsExcept({4}, {{4, 7}}),
                                  {classictest::Shape{0, 0}, {0, 0}, {0, 0}}, 30);
    ASSERT_TRUE(start.writeStoreBlob("matrixdata", matrix));
    ASSERT_TRUE(start.writeStoreBlob("data", {0, 0, 0, 0, 0}));

    // The tour over the intact pack does what it says: every board, and the row cleared.
    {
        scenario::ProgramRunner intact;
        scenario::ProgramRunner::copyStoreFiles(start.dataDir(), intact.dataDir());
        scenario::RunResult r =
            intact.run({.frames = kTourFrames, .input = input, .args = {"--seed", "5"}});
        ASSERT_TRUE(r.ok()) << r.describe();
        EXPECT_EQ(r.sceneChanges(), (std::vector<std::string>{"menu", "classic", "menu", "gem",
                                                              "menu", "hex", "menu"}));
        bool cleared = false;
        for (const auto& e : r.traceEvents("sound"))
            cleared = cleared || e["file"] == "Explode1.mp3";
        EXPECT_TRUE(cleared) << "the classic placement cleared no row";
    }

    struct Case {
        std::string file;
        Damage damage;
    };
    std::vector<Case> cases;
    for (const std::string& file : files) {
        for (Damage d : {Damage::Removed, Damage::Halved, Damage::Random})
            cases.push_back({file, d});
    }
    const size_t all = cases.size();
    if (wanted != 0 && wanted < cases.size()) {
        std::mt19937 random(seed);
        std::shuffle(cases.begin(), cases.end(), random);
        cases.resize(wanted);
    }

    std::vector<Outcome> outcomes(cases.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < cases.size(); i = next++) {
            const Case& c = cases[i];
            scenario::ProgramRunner runner;
            scenario::ProgramRunner::copyStoreFiles(start.dataDir(), runner.dataDir());
            const std::string content = runner.pathFor("content");
            damagedCopy(content, c.file, c.damage, seed * 7919 + static_cast<unsigned>(i));
            scenario::RunResult r = runner.run({.frames = kTourFrames,
                                                .input = input,
                                                .args = {"--seed", "5", "--content", content},
                                                .content = false});
            Outcome& o = outcomes[i];
            o.file = c.file;
            o.damage = c.damage;
            o.ranToEnd = r.ok() && r.dump.is_object() && r.dump["frame"] == kTourFrames;
            o.logged = r.logged(fs::path(c.file).filename().string());
            o.describe = r.describe();
        }
    };
    std::vector<std::thread> workers;
    for (unsigned j = 0; j < jobs; ++j) workers.emplace_back(work);
    for (auto& w : workers) w.join();

    int ran = 0;
    int logged = 0;
    for (const Outcome& o : outcomes) {
        SCOPED_TRACE(o.file + " " + nameOf(o.damage));
        ran += o.ranToEnd;
        logged += o.logged;
        EXPECT_TRUE(o.ranToEnd) << o.describe;
        if (o.damage != Damage::Halved && opened.count(o.file)) {
            EXPECT_TRUE(o.logged) << "no log line names " << o.file;
        }
    }
    std::cout << "content sweep: " << outcomes.size() << " of " << all << " cases (seed " << seed
              << "): " << ran << " ran the tour to its end, " << logged
              << " named the file in the log\n";

    if (const char* table = std::getenv("BRISEL_SWEEP_TABLE"); table && *table) {
        std::map<std::string, std::map<Damage, const Outcome*>> byFile;
        for (const Outcome& o : outcomes) byFile[o.file][o.damage] = &o;
        std::ofstream out(table);
        out << "| file | removed | halved | random bytes |\n|---|---|---|---|\n";
        for (const auto& [file, row] : byFile) {
            out << "| " << file;
            for (Damage d : {Damage::Removed, Damage::Halved, Damage::Random}) {
                auto it = row.find(d);
                out << " | "
                    << (it == row.end()         ? "–"
                        : !it->second->ranToEnd ? "**failed**"
                        : it->second->logged    ? "played, logged"
                                                : "played");
            }
            out << " |\n";
        }
    }
}

}  // namespace
