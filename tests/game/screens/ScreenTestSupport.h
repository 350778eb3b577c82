#pragma once
// What the screen tests share: a finger that presses widgets where they are drawn (real touches
// through the event dispatcher), the audio engine's reports, the Java calls of one method, and a
// live classic board with the stand-in Java class and the audio log around it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/events/EventDispatcher.h"
#include "engine/scene/events/KeyCode.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "game/classic/ClassicBoardFixture.h"
#include "game/platform/JavaUtilsHost.h"
#include "tests/support/Frames.h"

namespace screentest {

inline eng::Director& director() {
    return eng::Director::instance();
}

inline void frames(int n = 1) {
    testframes::stepFrames(n);
}

inline void seconds(float s) {
    testframes::stepSeconds(s);
}

inline std::string sceneName() {
    eng::Scene* scene = director().getRunningScene();
    return scene != nullptr ? scene->getName() : std::string("(none)");
}

inline eng::ui::Widget* widget(eng::Node* root, const std::string& name) {
    return root != nullptr ? eng::ui::findWidget(root, name) : nullptr;
}

using testframes::tap;

// Taps the named widget under root at the centre of where it is drawn. False when there is no
// such widget.
inline bool press(eng::Node* root, const std::string& name) {
    eng::ui::Widget* w = widget(root, name);
    if (w == nullptr) {
        ADD_FAILURE() << "no widget \"" << name << "\"";
        return false;
    }
    eng::Rect box = w->getWorldBoundingBox();
    tap(eng::Vec2(box.getMidX(), box.getMidY()));
    return true;
}

inline void key(int code, bool pressed) {
    director().getEventDispatcher().queueKey(static_cast<eng::KeyCode>(code), pressed);
    frames();
}

// The file name of what the button shows now ("" without a texture).
inline std::string skinOf(eng::Node* root, const std::string& name) {
    auto* button = dynamic_cast<eng::ui::Button*>(widget(root, name));
    if (button == nullptr || button->getCurrentTexture() == nullptr) return "";
    return std::filesystem::path(button->getCurrentTexture()->getPath()).filename().string();
}

inline std::string imageOf(eng::Node* root, const std::string& name) {
    auto* image = dynamic_cast<eng::ui::ImageView*>(widget(root, name));
    return image != nullptr ? image->getTextureFile() : "";
}

inline std::string textOf(eng::Node* root, const std::string& name) {
    auto* label = dynamic_cast<eng::ui::TextAtlas*>(widget(root, name));
    return label != nullptr ? label->getString() : "(no label)";
}

inline std::vector<RecordedJavaCall> callsTo(const JavaUtilsHost& host, const std::string& method) {
    std::vector<RecordedJavaCall> found;
    for (const auto& call : host.calls) {
        if (call.method == method) found.push_back(call);
    }
    return found;
}

// What is in the store's file, read through a second store: a value only set, not flushed, is
// not there.
inline int onDisk(const std::string& key, int absent = -999) {
    eng::KeyValueStore other;
    EXPECT_TRUE(other.open(eng::KeyValueStore::instance().path()));
    return other.getIntegerForKey(key, absent);
}

// Every report of the audio engine while it lives; the engine is left silent, at full volumes
// and without a listener.
class AudioLog {
public:
    AudioLog() {
        eng::AudioEngine::instance().setListener(
            [this](const eng::AudioEvent& e) { events.push_back(e); });
    }
    ~AudioLog() {
        auto& audio = eng::AudioEngine::instance();
        audio.setListener(nullptr);
        audio.stopBackgroundMusic();
        audio.stopAllEffects();
        audio.setEffectsVolume(1.0f);
        audio.setBackgroundMusicVolume(1.0f);
    }
    AudioLog(const AudioLog&) = delete;
    AudioLog& operator=(const AudioLog&) = delete;

    std::vector<eng::AudioEvent> of(eng::AudioEventKind kind) const {
        std::vector<eng::AudioEvent> found;
        for (const auto& e : events) {
            if (e.kind == kind) found.push_back(e);
        }
        return found;
    }
    int effects(const std::string& file) const {
        auto all = of(eng::AudioEventKind::Effect);
        return static_cast<int>(std::count_if(
            all.begin(), all.end(), [&](const eng::AudioEvent& e) { return e.file == file; }));
    }
    void clear() { events.clear(); }

    std::vector<eng::AudioEvent> events;
};

// The state of a classic game: what the board holds, or what a saved record holds.
struct ClassicGame {
    std::vector<int> cells;  // 10 r + c
    int score = 0;
    std::vector<PieceId> pieces;
    bool operator==(const ClassicGame&) const = default;

    static ClassicGame of(const SquareBoard& board) {
        ClassicGame g;
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) g.cells.push_back(board.cell(r, c));
        }
        g.score = board.score();
        g.pieces = board.pieces();
        return g;
    }
    static ClassicGame of(const MatrixRecord& record) {
        ClassicGame g;
        for (int i = 0; i < MatrixSlot::kClassicCellCount; ++i) {
            g.cells.push_back(record[MatrixSlot::kClassicCells + i]);
        }
        g.score = record[MatrixSlot::kClassicScore];
        for (int k = 0; k < 3; ++k) {
            g.pieces.push_back({record[MatrixSlot::kClassicPieces + 2 * k],
                                record[MatrixSlot::kClassicPieces + 2 * k + 1]});
        }
        return g;
    }
};

inline std::ostream& operator<<(std::ostream& out, const ClassicGame& g) {
    int filled = 0;
    for (int v : g.cells) filled += v >= 0 ? 1 : 0;
    out << "{" << filled << " cells filled, score " << g.score << ", pieces";
    for (const PieceId& p : g.pieces) out << " (" << p.group << ", " << p.variant << ")";
    return out << "}";
}

}  // namespace screentest

// A classic board as in ClassicBoardFixture, with the stand-in Java class and the audio log.
class ScreenBoardFixture : public ClassicBoardFixture {
protected:
    void SetUp() override {
        ClassicBoardFixture::SetUp();
        host_ = std::make_unique<JavaUtilsHost>(0);
        audio_ = std::make_unique<screentest::AudioLog>();
    }
    void TearDown() override {
        audio_.reset();
        ClassicBoardFixture::TearDown();
        host_.reset();
    }

    JavaUtilsHost& javaHost() { return *host_; }
    screentest::AudioLog& audio() { return *audio_; }

    // A saved game where nothing fits: only (0, 0) is free and no piece is a single cell.
    void saveStuckGame(int score) {
        saveGame(rowsExcept({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {{0, 0}}),
                 {Shape{8, 0}, Shape{6, 0}, Shape{1, 1}}, score);
    }

    // A stuck saved game with this score resumed on a new board (any earlier board goes), and
    // played until its game-over overlay is shown. Null when it never is.
    eng::Node* playToGameOver(int score) {
        setUpDirector();
        saveStuckGame(score);
        board_ = openBoard();
        for (int i = 0; i < 600 && board_->getChildByName("over") == nullptr; ++i) step();
        eng::Node* over = board_->getChildByName("over");
        EXPECT_NE(over, nullptr) << "no game-over overlay";
        return over;
    }

    BriselPuzzleGameLayer* board_ = nullptr;

private:
    std::unique_ptr<JavaUtilsHost> host_;
    std::unique_ptr<screentest::AudioLog> audio_;
};
