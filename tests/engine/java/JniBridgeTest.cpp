// The bridge over real JNI: compile the probe class with javac, start a JVM that loads the probe
// library (built by CMake from probe/BridgeProbeLibrary.cc and the bridge's sources), and let the
// library call Java back through the bridge. The programs are the ones the build found (in a
// cross build the target's java, started through qemu); skipped only when it found none.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/storage/TestSupport.h"
#include "support/ChildExit.h"

using testing_support::readBytes;
using testing_support::TempDir;

namespace {

struct Outcome {
    int exitCode = -1;   // -1 when killed or not started
    std::string output;  // standard output and error together
};

// Runs argv with output into a file; killed when it runs past the limit.
Outcome run(const std::vector<std::string>& argv, const std::string& outputFile,
            std::chrono::seconds limit) {
    Outcome outcome;
    pid_t child = fork();
    if (child < 0) return outcome;
    if (child == 0) {
        int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (!testing_support::awaitChildExit(child, std::chrono::steady_clock::now() + limit, status)) {
        testing_support::killAndReap(child);
        outcome.output = readBytes(outputFile) + "\n(killed: ran past the time limit)";
        return outcome;
    }
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    outcome.output = readBytes(outputFile);
    return outcome;
}

}  // namespace

TEST(JniBridge, NativeCodeCallsJavaBackThroughTheBridge) {
    const std::string javac = BRISEL_JAVAC_PROGRAM;
    const std::string java = BRISEL_JAVA_PROGRAM;
    if (javac.empty() || java.empty()) {
        GTEST_SKIP() << "the build found no javac, or no java for this processor";
    }

    TempDir dir;
    Outcome compiled = run({javac, "-d", dir.path(), BRISEL_JNI_PROBE_SOURCE},
                           dir.file("javac.txt"), std::chrono::seconds(120));
    ASSERT_EQ(compiled.exitCode, 0) << compiled.output;

    // -Xcheck:jni makes the VM report leaked local references, unchecked exceptions and calls
    // of the wrong kind.
    Outcome ran = run({java, "-Xcheck:jni", "-Djava.library.path=" BRISEL_JNI_PROBE_DIR, "-cp",
                       dir.path(), "BridgeProbe"},
                      dir.file("java.txt"), std::chrono::seconds(120));
    EXPECT_EQ(ran.exitCode, 0) << ran.output;
    EXPECT_NE(ran.output.find("probe: ok"), std::string::npos) << ran.output;
    EXPECT_EQ(ran.output.find("WARNING in native method"), std::string::npos) << ran.output;
    EXPECT_EQ(ran.output.find("FATAL ERROR"), std::string::npos) << ran.output;
}
