// Animation reader: any bytes as "fuzzarm.ExportJson", loaded as the game loads its animations,
// then every movement played (once and looped) for a while so that the poses are computed at
// whole and fractional frames, and drawn; the parsed tracks are also asked for poses at frames
// outside their movement.

#include <algorithm>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureData.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "fuzz/FuzzSupport.h"

namespace {

constexpr int kMaxMovements = 8;
constexpr int kFramesPerMovement = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpEngine();
    fuzzsupport::writeInput("fuzzarm.ExportJson", data, size);
    eng::ArmatureDataManager::instance().clear();
    {
        eng::RefPtr<eng::Armature> armature(eng::Armature::create("fuzzarm"));
        if (armature) {
            const eng::ArmatureData* parsed = armature->getArmatureData();
            int movements = parsed ? static_cast<int>(parsed->movements.size()) : 1;
            for (int m = 0; m < std::min(movements, kMaxMovements); ++m) {
                for (int loop : {0, 1}) {
                    armature->getAnimation()->playWithIndex(m, -1, loop);
                    for (int f = 0; f < kFramesPerMovement; ++f) {
                        // Mostly whole frames, now and then a long or a fractional step.
                        float dt = f % 7 == 3 ? 0.37f : 1.0f / 60.0f;
                        armature->update(dt);
                    }
                    eng::DrawList list;
                    armature->visit(list);
                    if (parsed) {
                        for (const auto& bone : parsed->bones) {
                            armature->getBoneTransform(bone.name);
                            armature->getBoneOpacity(bone.name);
                        }
                    }
                }
            }
            if (parsed) {
                for (const auto& movement : parsed->movements) {
                    for (const auto& track : movement.tracks) {
                        for (float frame : {-1.0f, 0.0f, 0.5f, float(movement.duration),
                                            float(movement.duration) + 3.5f, 1e9f}) {
                            track.poseAt(frame);
                        }
                    }
                }
            }
        }
    }
    fuzzsupport::endFrame();
    return 0;
}
