/*
 * Builds a widget tree from a JSON layout, and separately lists the images such a layout names.
 * Loading goes from file text to parsed document, through checks of the header members, and into a
 * recursive builder that validates a node completely before creating its widget and then its
 * children. Problems travel upwards as a path plus a message: a broken root fails the whole load,
 * while a broken child is logged by its parent and skipped. The image listing walks the same JSON
 * on its own and creates no widgets. A small search function finds widgets in a finished tree by
 * name.
 */
#include "engine/ui/LayoutReader.h"

#include <algorithm>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/json/JsonFields.h"

namespace eng {

namespace {

// Deeper trees than this are broken files; refusing them keeps the reader off the stack's edge.
constexpr int kMaxDepth = 64;

// Why a node could not be built, handed back to whoever asked for it. The caller decides what it
// means: a parent logs it and goes on, loadFromText gives up.
struct Problem {
    std::string where;
    std::string what;
};

// Extends the parent's path by one step for log lines. An unnamed node is shown by its position,
// so the third child of a node named "box" without a name of its own reads "'box' > children[2]".
std::string describe(const JsonValue& node, const std::string& parentPath, size_t index) {
    std::string name = node.getString("name");
    std::string self = name.empty() ? "children[" + std::to_string(index) + "]" : "'" + name + "'";
    return parentPath.empty() ? self : parentPath + " > " + self;
}

// Creates the widget for a type and applies the members only that type has; buildNode applies the
// common ones afterwards. On null, a failed `f` carries the message, while an `f` that is still ok
// means that creation itself failed, and buildNode words its problem accordingly.
ui::Widget* makeWidget(const std::string& type, JsonFields& f, const std::string& name) {
    if (type == "Node") return ui::Widget::create();
    if (type == "Sprite" || type == "ImageView") {
        std::string image;
        f.string("image", image);
        auto* view = ui::ImageView::create();
        if (view) {
            // The name goes in before the image, here and in the branches below, so that a log
            // line about an image that cannot be loaded can name the widget. TextAtlas, for one,
            // reads getName() while it loads its map.
            view->setName(name);
            view->loadTexture(image);
        }
        return view;
    }
    if (type == "Button") {
        std::string normal, pressed, disabled;
        bool enabled = true, touchEnabled = true;
        float zoom = 0.1f;
        f.string("normal", normal);
        f.string("pressed", pressed);
        f.string("disabled", disabled);
        f.boolean("enabled", enabled);
        f.boolean("touchEnabled", touchEnabled);
        f.number("zoomScale", zoom);
        if (!f.ok()) return nullptr;
        auto* button = ui::Button::create();
        if (button) {
            button->setName(name);
            button->loadTextures(normal, pressed, disabled);
            button->setZoomScale(zoom);
            button->setEnabled(enabled);
            button->setTouchEnabled(touchEnabled);
        }
        return button;
    }
    if (type == "TextAtlas") {
        std::string charMap, startChar = "0", text;
        int itemWidth = 0, itemHeight = 0;
        f.string("charMap", charMap, true);
        f.integer("itemWidth", itemWidth, true);
        f.integer("itemHeight", itemHeight, true);
        f.string("startChar", startChar);
        f.string("text", text);
        if (!f.ok()) return nullptr;
        // The size is counted in bytes, so a character that takes several bytes in UTF-8 is
        // refused too. TextAtlas keeps just the first byte as the code of its first cell.
        if (startChar.size() != 1) {
            f.fail("\"startChar\" should be one character");
            return nullptr;
        }
        auto* label = ui::TextAtlas::create();
        if (label) {
            label->setName(name);
            label->setProperty(text, charMap, itemWidth, itemHeight, startChar);
        }
        return label;
    }
    if (type == "Panel") {
        std::string image;
        uint8_t color[4] = {0, 0, 0, 255};
        f.string("image", image);
        bool hasColor = f.color("backgroundColor", color, true);
        if (!f.ok()) return nullptr;
        auto* panel = ui::Panel::create();
        if (panel) {
            panel->setName(name);
            panel->setBackGroundImage(image);
            // A panel tells "no colour" apart from any colour, black included, so the setter is
            // called only when the layout gives one.
            if (hasColor)
                panel->setBackGroundColor(Color4B(color[0], color[1], color[2], color[3]));
        }
        return panel;
    }
    f.fail("unknown type \"" + type + "\"");
    return nullptr;
}

// Builds one node and its children; null with `problem` set when this node cannot be built.
// Broken children are logged and left out.
ui::Widget* buildNode(const JsonValue& j, const std::string& path, const std::string& file,
                      int depth, Problem& problem) {
    // Set before the first check, so that every early return below already says where the problem
    // is.
    problem.where = path;
    if (!j.isObject()) {
        problem.what = "a node should be a JSON object";
        return nullptr;
    }
    // The root has depth 0, so depth 64 is still built and depth 65 is refused. The refused node
    // is dropped by its parent like any other broken child, and the levels above it stay.
    if (depth > kMaxDepth) {
        problem.what = "nested too deeply";
        return nullptr;
    }
    JsonFields f(j);
    std::string type, name;
    f.string("type", type, true);
    f.string("name", name);
    if (!f.ok()) {
        problem.what = f.error();
        return nullptr;
    }

    // Read and check every common member before building anything.
    int tag = -1, z = 0, opacity = 255;
    float x = 0, y = 0, sx = 1, sy = 1, rotation = 0, w = 0, h = 0, ax = 0, ay = 0;
    bool visible = true;
    uint8_t color[4] = {255, 255, 255, 255};
    f.integer("tag", tag);
    f.integer("z", z);
    f.integer("opacity", opacity);
    f.pair("position", x, y);
    f.pair("scale", sx, sy);
    f.number("rotation", rotation);
    f.pair("size", w, h);
    f.pair("anchor", ax, ay);
    f.boolean("visible", visible);
    bool hasColor = f.color("color", color, false);
    // The checks from here on run only while nothing has failed yet, so the first problem found is
    // the one reported.
    if (f.ok() && (opacity < 0 || opacity > 255)) f.fail("\"opacity\" should be 0 to 255");
    if (f.ok() && (w < 0 || h < 0)) f.fail("\"size\" should not be negative");
    std::optional<JsonValue> children = j.member("children");
    if (f.ok() && children && !children->isArray()) f.fail("\"children\" should be an array");
    if (!f.ok()) {
        problem.what = f.error();
        return nullptr;
    }

    ui::Widget* node = makeWidget(type, f, name);
    if (!node) {
        // An `f` that is still ok has no message to pass on, so one is made up from the type.
        problem.what = f.ok() ? "cannot create a " + type : f.error();
        return nullptr;
    }
    // For a plain "Node" this is the only place the name is set; the other types already have it.
    node->setName(name);
    node->setTag(tag);
    // Size and anchor are applied only when the layout has them, since a type may bring its own. A
    // TextAtlas of five characters in cells 20 wide has already measured itself as 100 wide and
    // anchored itself at its middle; the defaults of 0 would wipe that out. For the same reason
    // this must come after makeWidget.
    if (f.has("size")) node->setContentSize(Size(w, h));
    if (f.has("anchor")) node->setAnchorPoint(Vec2(ax, ay));
    node->setPosition(Vec2(x, y));
    node->setScale(sx, sy);
    node->setRotation(rotation);
    // The range check above keeps this cast from wrapping: 256 would otherwise turn into 0 and
    // hide the node.
    node->setOpacity(static_cast<uint8_t>(opacity));
    node->setVisible(visible);
    node->setLocalZOrder(z);
    if (hasColor) node->setColor(Color3B(color[0], color[1], color[2]));

    if (children) {
        size_t i = 0;
        for (const JsonValue& c : *children) {
            Problem childProblem;
            // The index advances for broken children as well, so "children[3]" in a log line is
            // the position in the file, not among the children that were built.
            ui::Widget* child = buildNode(c, describe(c, path, i++), file, depth + 1, childProblem);
            if (!child) {
                log("LayoutReader: %s: %s: %s; left out", file.c_str(), childProblem.where.c_str(),
                    childProblem.what.c_str());
                continue;
            }
            // The child's own "z" was stored while it was built; passing it on keeps that order
            // among its siblings.
            node->addChild(child, child->getLocalZOrder());
        }
    }
    return node;
}

}  // namespace

Node* LayoutReader::load(const std::string& name) {
    auto text = FileUtils::instance().readFile(name);
    if (!text) {
        log("LayoutReader: cannot load %s: file not found or unreadable", name.c_str());
        return nullptr;
    }
    return loadFromText(*text, name);
}

Node* LayoutReader::loadFromText(const std::string& text, const std::string& name) {
    std::string error;
    std::optional<JsonValue> doc = JsonDocument::parseQuietly(text, error);
    if (!doc) {
        log("LayoutReader: cannot load %s: not JSON: %s", name.c_str(), error.c_str());
        return nullptr;
    }
    // Logs the reason and yields null, so that each check below can refuse the document in one
    // statement.
    auto fail = [&](const std::string& what) -> Node* {
        log("LayoutReader: cannot load %s: %s", name.c_str(), what.c_str());
        return nullptr;
    };
    if (!doc->isObject()) return fail("the document is not a JSON object");
    JsonFields f(*doc);
    std::string format;
    int version = 0;
    float w = 0, h = 0;
    f.string("format", format, true);
    f.integer("version", version, true);
    f.pair("size", w, h, true);
    if (!f.ok()) return fail(f.error());
    if (format != "brisel-layout")
        return fail("\"format\" is \"" + format + "\", not \"brisel-layout\"");
    if (version != 1) return fail("unsupported version " + std::to_string(version));
    if (w < 0 || h < 0) return fail("\"size\" should not be negative");
    std::optional<JsonValue> root = doc->member("root");
    if (!root) return fail("missing \"root\"");

    Problem problem;
    ui::Widget* node = buildNode(*root, describe(*root, "", 0), name, 0, problem);
    if (!node) return fail("root " + problem.where + ": " + problem.what);
    // The layout's size is a fallback: a root with a "size" of its own keeps that one, already set
    // by buildNode.
    if (!root->hasMember("size")) node->setContentSize(Size(w, h));
    return node;
}

// Walks the JSON with an explicit stack instead of recursion. It looks for image keys without
// regard to a node's type, so a widget type that reads its image from another key needs that key
// added to the list in the loop.
std::vector<std::string> LayoutReader::imageNames(const std::string& name) {
    std::vector<std::string> images;
    auto text = FileUtils::instance().readFile(name);
    if (!text) {
        log("LayoutReader: cannot load %s: file not found or unreadable", name.c_str());
        return images;
    }
    std::string error;
    std::optional<JsonValue> doc = JsonDocument::parseQuietly(*text, error);
    // A failed parse and a document that is not an object both end up as no root, and the next
    // test then stops before it touches `doc`.
    std::optional<JsonValue> root = doc && doc->isObject() ? doc->member("root") : std::nullopt;
    if (!root || doc->getString("format") != "brisel-layout") {
        log("LayoutReader: cannot load %s: not a layout", name.c_str());
        return images;
    }
    // Depth first, no deeper than a layout may be built.
    std::vector<std::pair<JsonValue, int>> pending{{*root, 0}};
    while (!pending.empty()) {
        // The entry is copied out, because pop_back destroys the one on the stack.
        auto [node, depth] = pending.back();
        pending.pop_back();
        if (!node.isObject()) continue;
        for (const char* key : {"image", "normal", "pressed", "disabled", "charMap"}) {
            std::string image = node.getString(key);
            if (!image.empty() && std::find(images.begin(), images.end(), image) == images.end())
                images.push_back(image);
        }
        std::optional<JsonValue> children = node.member("children");
        if (!children || !children->isArray() || depth + 1 >= kMaxDepth) continue;
        // Pushed last to first, so that the first child is on top: for children A, B, C the stack
        // pops A, then everything below A, and only then B. This gives the file order.
        for (std::size_t i = children->size(); i-- > 0;) {
            if (auto child = children->at(i)) pending.emplace_back(*child, depth + 1);
        }
    }
    return images;
}

namespace ui {

// Checks a node before its children and the children in their stored order. A node that has the
// name but is not a Widget does not end the search; its subtree is still looked through.
Widget* findWidget(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) {
        if (auto* widget = dynamic_cast<Widget*>(root)) return widget;
    }
    for (Node* child : root->getChildren())
        if (Widget* found = findWidget(child, name)) return found;
    return nullptr;
}

}  // namespace ui
}  // namespace eng
