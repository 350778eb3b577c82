#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/DataFolderLock.h"
#include "engine/storage/TestSupport.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;

class DataFolderLockTest : public ::testing::Test {
protected:
    testing_support::TempDir temp_;
    fs::path dir_ = temp_.path();
};

// flock belongs to the open file, not the process: two locks in one process meet as two
// programs do.
TEST_F(DataFolderLockTest, OneHolderAtATimeAndTheSecondLearnsWhoHoldsIt) {
    DataFolderLock first;
    DataFolderLock second;
    ASSERT_EQ(first.acquire(dir_.string()), DataFolderLock::Outcome::Held) << first.reason();
    EXPECT_EQ(second.acquire(dir_.string()), DataFolderLock::Outcome::InUse);
    EXPECT_EQ(second.holder(), static_cast<long>(getpid()));
    first.release();
    EXPECT_EQ(second.acquire(dir_.string()), DataFolderLock::Outcome::Held) << second.reason();
    EXPECT_EQ(first.acquire(dir_.string()), DataFolderLock::Outcome::InUse);
}

// A link or a FIFO planted in place of the lock file is neither followed nor waited on.
TEST_F(DataFolderLockTest, WhatIsNotARegularFileIsRefusedAndLeftAlone) {
    const fs::path lock = dir_ / kLockFileName;
    const fs::path victim = dir_ / "victim";
    std::ofstream(victim) << "victim";
    fs::create_symlink(victim, lock);
    DataFolderLock viaLink;
    EXPECT_EQ(viaLink.acquire(dir_.string()), DataFolderLock::Outcome::Failed);
    EXPECT_NE(viaLink.reason().find("link"), std::string::npos) << viaLink.reason();
    std::stringstream text;
    text << std::ifstream(victim).rdbuf();
    EXPECT_EQ(text.str(), "victim");

    fs::remove(lock);
    ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0);
    DataFolderLock viaFifo;
    EXPECT_EQ(viaFifo.acquire(dir_.string()), DataFolderLock::Outcome::Failed);
    EXPECT_NE(viaFifo.reason().find("not a regular file"), std::string::npos) << viaFifo.reason();
    EXPECT_TRUE(fs::is_fifo(lock));
}

}  // namespace
}  // namespace desktop
