// Particle reader: any bytes as a particle property list, loaded as the game loads "lizi_1.plist",
// then the system run for a second of frames and drawn.

#include "engine/anim/ParticleSystem.h"
#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpEngine();
    std::string path = fuzzsupport::writeInput("fuzz_particles.plist", data, size);
    {
        eng::RefPtr<eng::ParticleSystem> system(eng::ParticleSystem::create(path));
        if (system) {
            for (int frame = 0; frame < 60; ++frame) {
                system->update(1.0f / 60.0f);
                if (frame % 20 == 19) {
                    eng::DrawList list;
                    system->visit(list);
                }
            }
        }
    }
    fuzzsupport::endFrame();
    return 0;
}
