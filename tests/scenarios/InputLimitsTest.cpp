// An input file that is not one (a line longer than any event line, a NUL or a terminal escape
// in a line, /dev/zero, a file without end) stops the run before frame 0 with status 2 and the
// line, as a malformed line does, after reading no more of it than that line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenarios/ProgramRunner.h"
#include "scenarios/StartedProgram.h"

namespace {

namespace fs = std::filesystem;
using scenario::ProgramRunner;
using scenario::RunResult;

TEST(InputLimits, ALineNoInputFileHasStopsTheRunAtItsLine) {
    struct Case {
        const char* what;
        std::string badLine;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {"a comment longer than any line", "# " + std::string(5000, 'x'), "longer than 1024 bytes"},
        {"a NUL byte", std::string("# fine until here\0", 18), "0x00 (NUL)"},
        {"a terminal escape", "5 quit\x1b[2J", "0x1b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRunner runner;
        RunResult r = runner.run({.frames = 5, .input = {"0 down 10 10", c.badLine, "3 up 10 10"}});
        EXPECT_EQ(r.exitStatus, 2) << r.describe();
        EXPECT_NE(r.err.find(".input:2: "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "an escape reached the terminal";
        EXPECT_TRUE(r.trace.empty());
        EXPECT_TRUE(r.dump.is_null());
    }
}

TEST(InputLimits, AFileWithoutEndIsNotReadWhole) {
    ProgramRunner runner;
    // /dev/zero is one endless line. Under a limit of its address space that a run before
    // frame 0 keeps well within, the program reading it whole would end in bad_alloc.
    scenario::StartOptions zero{
        .args = {"--frames", "5", "--input", "/dev/zero"}, .trace = false, .dumpState = false};
#if !defined(__SANITIZE_ADDRESS__)
    // (The address sanitizer's shadow memory alone is larger than any such limit.)
    zero.addressSpaceLimit = 512ul << 20;
#endif
    scenario::StartedProgram program(runner, "zero", zero);
    RunResult r = program.finish();
    EXPECT_EQ(r.exitStatus, 2) << r.describe();
    EXPECT_NE(r.err.find("/dev/zero:1: the line is longer than 1024 bytes"), std::string::npos)
        << r.err;

    // Many short lines: a file of comments past the largest input file stops at that size.
    const std::string endless = runner.pathFor("endless.input");
    {
        std::ofstream out(endless, std::ios::binary);
        const std::string line = "# " + std::string(97, '-') + "\n";
        for (size_t written = 0; written <= (17u << 20); written += line.size()) out << line;
    }
    RunResult big = runner.run({.frames = 5, .args = {"--input", endless}});
    EXPECT_EQ(big.exitStatus, 2) << big.describe();
    EXPECT_NE(big.err.find("longer than 16 MiB"), std::string::npos) << big.err;
}

}  // namespace
