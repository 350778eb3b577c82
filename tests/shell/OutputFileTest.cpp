#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/storage/TestSupport.h"
#include "shell/OutputFile.h"

namespace shell {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static std::string read(const std::string& file) {
        std::stringstream text;
        text << std::ifstream(file).rdbuf();
        return text.str();
    }
    testing_support::TempDir temp_;
    fs::path dir_ = temp_.path();
};

// A file being written is a new one under a fresh name until it is published: the old file is
// whole until then, and a published one (the trace) is the new file at once.
TEST_F(OutputFileTest, TheOldFileStaysWholeUntilTheNewOneIsPublished) {
    std::ofstream(path("out")) << "old";
    OutputFile out;
    std::string problem;
    ASSERT_TRUE(out.open(path("out"), problem)) << problem;
    ASSERT_TRUE(out.write("new"));
    EXPECT_EQ(read(path("out")), "old");
    ASSERT_TRUE(out.publish(problem)) << problem;
    EXPECT_EQ(read(path("out")), "new");
    ASSERT_TRUE(out.write(" and more"));
    ASSERT_TRUE(out.finish(problem)) << problem;
    EXPECT_EQ(read(path("out")), "new and more");

    // Given up before publishing: the old file as it was, and nothing beside it.
    OutputFile dropped;
    ASSERT_TRUE(dropped.open(path("out"), problem)) << problem;
    ASSERT_TRUE(dropped.write("lost"));
    dropped.abandon();
    EXPECT_EQ(read(path("out")), "new and more");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

// A FIFO with no reader is an error at once, where opening it to write would wait for ever.
TEST_F(OutputFileTest, AFifoNobodyReadsFailsAtOnceAndStaysAFifo) {
    ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
    std::string problem;
    EXPECT_FALSE(writeOutputFile(path("fifo"), "{}", problem));
    EXPECT_NE(problem.find("no program is reading"), std::string::npos) << problem;
    EXPECT_TRUE(fs::is_fifo(path("fifo")));
}

TEST_F(OutputFileTest, ADescriptorNamedByPathIsWrittenWhereItStands) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::string problem;
    ASSERT_TRUE(writeOutputFile("/dev/fd/" + std::to_string(ends[1]), "through", problem))
        << problem;
    char got[16] = {};
    EXPECT_EQ(::read(ends[0], got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    // The reading end cannot take an output.
    OutputPlan plan = planOutput("/proc/self/fd/" + std::to_string(ends[0]));
    EXPECT_EQ(plan.way, OutputWay::Refused);
    EXPECT_NE(plan.problem.find("reading only"), std::string::npos) << plan.problem;
    close(ends[0]);
    close(ends[1]);
}

}  // namespace
}  // namespace shell
