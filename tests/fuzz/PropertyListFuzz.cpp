// Property-list reader: any bytes as a document, and what it reads asked for as the particle
// reader asks for it.

#include "engine/anim/PropertyList.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto doc = eng::parsePropertyList(fuzzsupport::textOf(data, size), &error);
    if (doc) {
        doc->numberFor("maxParticles", 1);
        doc->stringFor("textureFileName", "");
        doc->find("duration");
    }
    return 0;
}
