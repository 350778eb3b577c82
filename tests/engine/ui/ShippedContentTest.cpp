// The engine's readers against the content pack as committed: every layout, skeletal animation
// and particle file loads in both languages with every image it names found, and nothing
// logged. Catches the generator, the format notes and the readers drifting apart.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/anim/Armature.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/render/DrawList.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/SceneTestSupport.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

class ShippedContentTest : public scene_testing::SceneFixture {};

// Collects the file names once, then loads each of them under both languages with the captured log
// emptied before every file. A failed ASSERT ends the whole test and leaves later files unchecked,
// while a failed EXPECT lets the loop go on.
TEST_F(ShippedContentTest, EveryLayoutAnimationAndParticleFileLoadsCleanlyInBothLanguages) {
    const fs::path content = BRISEL_CONTENT_DIR;
    if (!fs::is_directory(content)) GTEST_SKIP() << "no content pack at " << content;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        std::string ext = entry.path().extension().string();
        // Only the bare file name is kept, so every load below has to find its file through the
        // search folders.
        if (ext == ".csb" || ext == ".ExportJson" || ext == ".plist")
            files.push_back(entry.path().filename().string());
    }
    if (files.empty()) GTEST_SKIP() << "the content pack has no layouts or animations yet";

    for (const char* language : {"ui_en", "ui_cn"}) {
        SCOPED_TRACE(language);
        // Replaces the root and folders that the fixture set; between the two passes only the last
        // search folder changes.
        FileUtils::instance().setContentRoot(content.string());
        FileUtils::instance().setSearchPaths(
            {"data", "gameui", "sound", "snd", "loading", "rate", "common", language});
        // Both caches outlive a pass, so without clearing them the second language could be served
        // what the first one loaded.
        TextureCache::instance().removeAllTextures();
        ArmatureDataManager::instance().clear();
        for (const auto& file : files) {
            clearLogs();
            std::string ext = fs::path(file).extension().string();
            DrawList list;
            if (ext == ".csb") {
                RefPtr<Node> root = LayoutReader::load(file);
                ASSERT_TRUE(root) << file << "\n" << allLogs();
                EXPECT_GT(root->getContentSize().width, 0) << file;
            } else if (ext == ".ExportJson") {
                RefPtr<Armature> armature =
                    Armature::create(ArmatureDataManager::armatureNameOf(file));
                // Both are checked because the armature and its data can be missing separately,
                // and the movements are read from the data.
                ASSERT_TRUE(armature && armature->getArmatureData()) << file << "\n" << allLogs();
                // Play every movement to its end, drawing as it goes: images load when drawn.
                const auto& movements = armature->getArmatureData()->movements;
                for (size_t m = 0; m < movements.size(); ++m) {
                    armature->getAnimation()->playWithIndex(static_cast<int>(m), 0, 0);
                    // Each step advances five frames, 5 / frameRate seconds. The loop includes the
                    // duration itself, so a movement of 12 frames gets steps at 0, 5 and 10, which
                    // is 15 frames and past its end.
                    for (int f = 0; f <= movements[m].duration; f += 5) {
                        armature->update(5.0f / armature->getArmatureData()->frameRate);
                        armature->visit(list);
                    }
                }
            } else {
                RefPtr<ParticleSystem> particles = ParticleSystem::create(file);
                ASSERT_TRUE(particles) << file << "\n" << allLogs();
                // Half a second passes before the single draw, giving the system time to emit
                // something.
                particles->update(0.5f);
                particles->visit(list);
            }
            // Compared with an empty log, so any line at all fails the file, even when it loaded.
            EXPECT_EQ(allLogs(), "") << file;
        }
    }
}

}  // namespace
}  // namespace eng
