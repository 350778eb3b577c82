#pragma once
// The committed content pack under the game's search folders, for one language at a time, with
// captured log lines (loading content the game names must not log anything), and the audio
// engine and texture cache as new for every test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "support/EngineReset.h"
#include "support/EngineTestEnvironment.h"

namespace content_testing {

inline std::vector<std::string> searchPathsFor(const std::string& languageFolder) {
    return {"data", "gameui", "sound", "snd", "loading", "rate", "common", languageFolder};
}

class ContentFixture : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        environment_.enter(BRISEL_CONTENT_DIR, searchPathsFor(language()));
        resetServices();
    }

    void TearDown() override {
        resetServices();
        environment_.leave();
    }

    // "ui_en" or "ui_cn"; tests that do not depend on the language run with "ui_en".
    std::string language() const {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return info->value_param() ? GetParam() : std::string("ui_en");
    }

    std::string takeLogs() { return environment_.takeLogs(); }

private:
    // A sound that failed once is logged only once per engine, and a listener or a request left
    // behind would call into a test that is gone.
    static void resetServices() { testing_support::resetEngine({eng::EngineService::FileUtils}); }

    testing_support::EngineTestEnvironment environment_;
};

// Content names written as string literals in the game's sources. Literals that are only an
// ending or a tail ("_beautiful.mp3", ".png") belong to names built at run time, which the
// manifest lists; files the game writes itself are not content. A "%d" pattern must be listed
// in `patterns` with its range, so that every name it can form is checked.
struct SourceScan {
    std::set<std::string> names;
    std::vector<std::string> unknownPatterns;
};

inline SourceScan scanGameSources() {
    static const std::set<std::string> written = {"share.jpg", "%lld.jpg"};
    static const std::vector<std::tuple<std::string, int, int>> patterns = {
        {"fk_%d.png", 2, 5},           {"fk_%d_beautiful.mp3", 2, 5}, {"ui_yj%d.mp3", 1, 12},
        {"Explode%d.mp3", 1, 5},       {"modewz0%d.png", 1, 3},       {"modebutton0%d_c.png", 1, 3},
        {"modebutton0%d_n.png", 1, 3},
    };
    SourceScan scan;
    const std::regex literal(R"re("([^"\\\n]*\.(png|jpg|mp3|csb|ExportJson|plist))")re");
    const std::filesystem::path src = std::filesystem::path(BRISEL_SOURCE_DIR) / "src";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal);
             it != std::sregex_iterator(); ++it) {
            const std::string name = (*it)[1];
            if (name.empty() || name[0] == '.' || name[0] == '_' || written.count(name)) continue;
            if (name.find('%') == std::string::npos) {
                scan.names.insert(name);
                continue;
            }
            bool known = false;
            for (const auto& [pattern, first, last] : patterns) {
                if (pattern != name) continue;
                known = true;
                const auto at = pattern.find("%d");
                for (int i = first; i <= last; ++i)
                    scan.names.insert(pattern.substr(0, at) + std::to_string(i) +
                                      pattern.substr(at + 2));
            }
            if (!known) scan.unknownPatterns.push_back(name + " in " + entry.path().string());
        }
    }
    return scan;
}

inline bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace content_testing
