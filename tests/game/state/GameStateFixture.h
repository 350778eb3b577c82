#pragma once
// A fresh key-value store in a temporary directory per test, and a game state (GameManage) at
// its program-load values over it, so tests never see each other's records.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/storage/KeyValueStore.h"
#include "state/GameManage.h"

class GameStateFixture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "brisel-state-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        eng::FileUtils::instance().setWritablePath(dir_);
        ASSERT_TRUE(eng::KeyValueStore::instance().open(storePath()));
        resetGameState();
    }

    void TearDown() override {
        auto& store = eng::KeyValueStore::instance();
        store.setFlushListener(nullptr);
        store.close();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

    // The game state back at its program-load values (what a new launch starts from); the same
    // object, so references to it and its records stay good.
    void resetGameState() {
        if (!game_) game_ = std::make_unique<GameManage>(eng::KeyValueStore::instance());
        GameManage& g = *game_;
        g.SoundOn = true;
        g.MusicOn = true;
        g.gameMode = 0;
        g.TotalScore = 0;
        g.PlayTimes = 0;
        g.playerData = initialPlayerRecord();
        g.playerMatrixData = initialMatrixRecord();
        g.playerGemMatrixData = initialGemMatrixRecord();
    }

    GameManage& game() { return *game_; }

    // An empty store again, in a new file of the test's directory.
    void reopenFresh() {
        auto& store = eng::KeyValueStore::instance();
        store.close();
        ASSERT_TRUE(store.open(dir_ + "/store-" + std::to_string(++generation_) + ".sqlite"));
    }

    std::string storePath() const { return dir_ + "/store.sqlite"; }
    const std::string& dir() const { return dir_; }

    // What a later launch would read: the store closed and opened again from its file.
    static void reopenStore(const std::string& path) {
        auto& store = eng::KeyValueStore::instance();
        store.close();
        ASSERT_TRUE(store.open(path));
    }

    static std::vector<uint8_t> bytesOf(const void* data, size_t size) {
        auto* p = static_cast<const uint8_t*>(data);
        return std::vector<uint8_t>(p, p + size);
    }

    template <typename Record>
    static std::vector<uint8_t> bytesOf(const Record& record) {
        return bytesOf(record.data(), sizeof(Record));
    }

private:
    std::unique_ptr<GameManage> game_;
    std::string dir_;
    int generation_ = 0;
};
