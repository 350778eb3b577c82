// Layout reader: any bytes as a layout document; what it builds is drawn and searched as the
// screens do.

#include "engine/base/RefPtr.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutReader.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::setUpEngine();
    {
        eng::RefPtr<eng::Node> root(eng::LayoutReader::loadFromText(
            std::string(fuzzsupport::textOf(data, size)), "fuzz.csb"));
        if (root) {
            eng::DrawList list;
            root->visit(list);
            eng::ui::findWidget(root.get(), "root");
            eng::ui::findWidget(root.get(), "btnplay");
            root->getBoundingBox();
        }
    }
    fuzzsupport::endFrame();
    return 0;
}
