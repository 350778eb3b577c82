#pragma once
// Screen layouts: "game.csb", "start.csb", … are JSON documents of our own (described in
// docs/content-formats.md) from which a tree of widgets is built. Widgets are then looked up by
// name anywhere in the tree.

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

namespace eng {

class Node;

class LayoutReader {
public:
    // The root of the layout (auto-released), its content size the layout's size; null with a
    // log line naming the file and the problem when the file is missing or broken. A broken
    // child is left out (with a log line) and the rest is built.
    static Node* load(const std::string& name);
    // The same from text already read; `name` is only used in log lines.
    static Node* loadFromText(const std::string& text, const std::string& name);
    // The images the layout's widgets show (sprites, image views, panels, buttons' states, digit
    // maps), each once, in file order: what building it would decode, so that it can be decoded
    // ahead. Empty (with a log line naming the file) when it is missing or not a layout.
    static std::vector<std::string> imageNames(const std::string& name);
};

namespace ui {

using eng::LayoutReader;

// The first widget of that name in the subtree, depth first (the root itself included); null
// when there is none.
Widget* findWidget(Node* root, const std::string& name);

}  // namespace ui
}  // namespace eng
