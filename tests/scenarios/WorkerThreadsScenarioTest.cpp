// The program with its worker queues on the main thread (--no-worker-threads, as the browser
// page runs) plays the same game as with threads: the same scenes, sounds, state and pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenarios/ProgramRunner.h"

namespace {

using nlohmann::json;

struct Played {
    json dump;
    std::vector<std::string> scenes;
    std::vector<json> sounds;
    std::string screenshot;
};

Played play(const std::vector<std::string>& extra, const std::vector<std::string>& input,
            const std::vector<std::string>& boardArgs) {
    scenario::ProgramRunner runner;  // each run its own fresh store
    std::vector<std::string> args = {"--seed", "7"};
    args.insert(args.end(), boardArgs.begin(), boardArgs.end());
    args.insert(args.end(), extra.begin(), extra.end());
    scenario::RunResult r =
        runner.run({.frames = 110, .input = input, .args = args, .screenshot = "last.png"});
    EXPECT_TRUE(r.ok()) << r.describe();
    Played p{r.dump, r.sceneChanges(), r.traceEvents("sound"),
             scenario::readWholeFile(r.screenshotPath)};
    // Their order; the frame of one may follow when a load on a thread finished.
    for (json& s : p.sounds) s.erase("frame");
    return p;
}

TEST(WorkerThreadsScenario, EachBoardPlaysTheSameWithItsWorkOnTheMainThread) {
    // A drag of the left waiting piece up onto the board, after the board's opening fade; on the
    // gem and hexagonal boards of this seed it lands and scores.
    const std::vector<std::string> drag = {"50 down 115 265", "53 move 200 400", "56 move 300 500",
                                           "58 move 340 560", "62 up 340 560"};
    const struct {
        const char* board;
        bool places;
    } kBoards[] = {{"classic", false}, {"gem", true}, {"hex", true}};
    for (const auto& [board, places] : kBoards) {
        SCOPED_TRACE(board);
        const std::vector<std::string> start = {"--start", board};
        Played threaded = play({}, drag, start);
        Played inlined = play({"--no-worker-threads"}, drag, start);
        ASSERT_TRUE(inlined.dump.is_object());
        EXPECT_EQ(inlined.dump["scene"], board);
        if (places) {
            EXPECT_GT(inlined.dump["board"]["score"].get<int>(), 0);
        }
        EXPECT_EQ(inlined.dump, threaded.dump);
        EXPECT_EQ(inlined.scenes, threaded.scenes);
        EXPECT_EQ(inlined.sounds, threaded.sounds);
        ASSERT_FALSE(inlined.screenshot.empty());
        EXPECT_TRUE(inlined.screenshot == threaded.screenshot) << "the last frames differ";
    }
}

}  // namespace
