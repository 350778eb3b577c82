/*
 * Checks how JSON layout text becomes a tree of widgets, what that tree draws, and how bad input
 * is handled. Tests write a layout into the fixture's content folder, load it by bare name and
 * inspect the nodes, the draw list or the captured log. Two kinds of failure are kept apart: a
 * fault in one child drops that child and logs it, while a fault in the header or the root makes
 * the whole load return null.
 */
#include <gtest/gtest.h>

#include "engine/render/DrawList.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/SceneTestSupport.h"

namespace eng {
namespace {

// The image sizes here are the source of many expected numbers below, since a widget without a
// size of its own takes its image's. mode.png exists only in the language folder, so finding it
// proves that the second search folder is used.
class LayoutReaderTest : public scene_testing::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        writePng("gameui/play.png", 100, 40, Color4B(0, 200, 0, 255));
        writePng("gameui/play_down.png", 100, 40, Color4B(0, 100, 0, 255));
        writePng("gameui/bg.png", 72, 128, Color4B(20, 20, 20, 255));
        writePng("ui_en/mode.png", 64, 32, Color4B(255, 255, 255, 255));
        writePng("gameui/digits.png", 50, 40, Color4B(255, 255, 255, 255));  // 5 x 2 cells
    }
};

// One screen shared by several tests. Beside valid widgets it holds an unsupported type, a
// position of the wrong type, an image with no file and a name used twice, so a single load covers
// both the good and the tolerated bad cases.
const char* kScreen = R"({
  "format": "brisel-layout", "version": 1, "size": [720, 1280],
  "root": {"type": "Node", "name": "root", "children": [
    {"type": "Panel", "name": "panel", "position": [60, 100], "size": [600, 800], "z": 2,
     "backgroundColor": [0, 0, 0, 128], "children": [
      {"type": "Button", "name": "btnPlay", "position": [300, 400], "tag": 7,
       "normal": "play.png", "pressed": "play_down.png"},
      {"type": "TextAtlas", "name": "curScore", "position": [300, 700], "anchor": [0, 0.5],
       "charMap": "digits.png", "itemWidth": 10, "itemHeight": 20, "text": "120"},
      {"type": "ImageView", "name": "Image_mode", "image": "mode.png", "visible": false,
       "rotation": 90, "scale": [2, 0.5], "opacity": 128, "color": [255, 0, 0]}
    ]},
    {"type": "Sprite", "name": "bg", "image": "bg.png", "position": [360, 640], "z": -1},
    {"type": "Slider", "name": "volume"},
    {"type": "Button", "name": "broken", "position": "left"},
    {"type": "ImageView", "name": "ghost", "image": "ghost.png", "size": [30, 30]},
    {"type": "Node", "name": "btnPlay", "z": 3}
  ]}
})";

TEST_F(LayoutReaderTest, BuildsTheTreeWithTypesNamesPlacesAndLooks) {
    writeText("gameui/start.csb", kScreen);
    RefPtr<Node> root = LayoutReader::load("start.csb");
    ASSERT_TRUE(root) << allLogs();
    EXPECT_EQ(root->getContentSize(), Size(720, 1280));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));

    // Children by z, equal z in file order: bg (-1), ghost (0), panel (2), the second btnPlay (3).
    const auto& kids = root->getChildren();
    // Six children are listed under the root but four remain: the Slider has an unknown type and
    // "broken" has a string for its position, and each is dropped without failing the load.
    ASSERT_EQ(kids.size(), 4u) << allLogs();
    EXPECT_EQ(kids[0]->getName(), "bg");
    EXPECT_EQ(kids[1]->getName(), "ghost");
    EXPECT_EQ(kids[2]->getName(), "panel");
    EXPECT_EQ(kids[3]->getName(), "btnPlay");

    auto* panel = dynamic_cast<ui::Panel*>(ui::findWidget(root, "panel"));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getContentSize(), Size(600, 800));
    EXPECT_EQ(panel->getLocalZOrder(), 2);
    ASSERT_TRUE(panel->getBackGroundColor());
    EXPECT_EQ(panel->getBackGroundColor()->a, 128);

    // Depth first: the button nested in the panel comes before the later top-level node of the
    // same name.
    auto* play = dynamic_cast<ui::Button*>(ui::findWidget(root, "btnPlay"));
    ASSERT_TRUE(play);
    EXPECT_EQ(play->getTag(), 7);
    EXPECT_EQ(play->getContentSize(), Size(100, 40)) << "size of the normal image";
    EXPECT_EQ(play->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_TRUE(play->isTouchEnabled());
    // The panel's corner (60, 100) plus the button's position (300, 400) puts its centre at (360,
    // 500). Half of 100 x 40 taken off gives the corner (310, 480).
    EXPECT_EQ(play->getWorldBoundingBox(), Rect(310, 480, 100, 40));

    auto* score = dynamic_cast<ui::TextAtlas*>(ui::findWidget(root, "curScore"));
    ASSERT_TRUE(score);
    EXPECT_EQ(score->getString(), "120");
    // The size follows the text: three characters of 10 x 20 make 30 x 20.
    EXPECT_EQ(score->getContentSize(), Size(30, 20));
    EXPECT_EQ(score->getAnchorPoint(), Vec2(0, 0.5f));

    auto* mode = dynamic_cast<ui::ImageView*>(ui::findWidget(root, "Image_mode"));
    ASSERT_TRUE(mode);
    EXPECT_FALSE(mode->isVisible());
    EXPECT_EQ(mode->getContentSize(), Size(64, 32)) << "found in the language folder";
    EXPECT_FLOAT_EQ(mode->getRotation(), 90);
    EXPECT_FLOAT_EQ(mode->getScaleX(), 2);
    EXPECT_FLOAT_EQ(mode->getScaleY(), 0.5f);
    EXPECT_EQ(mode->getOpacity(), 128);
    EXPECT_EQ(mode->getColor(), Color3B(255, 0, 0));
    // The layout gives this widget no position, so it rests at its parent's origin.
    EXPECT_EQ(mode->getPosition(), Vec2(0, 0));

    auto* bg = dynamic_cast<ui::ImageView*>(ui::findWidget(root, "bg"));
    ASSERT_TRUE(bg) << "a layout sprite is an image widget";
    EXPECT_EQ(bg->getContentSize(), Size(72, 128));

    // A missing image keeps the widget, its name and its size.
    auto* ghost = dynamic_cast<ui::ImageView*>(ui::findWidget(root, "ghost"));
    ASSERT_TRUE(ghost);
    EXPECT_EQ(ghost->getTexture(), nullptr);
    EXPECT_EQ(ghost->getContentSize(), Size(30, 30));

    EXPECT_EQ(ui::findWidget(root, "volume"), nullptr);
    EXPECT_EQ(ui::findWidget(root, "nothing"), nullptr);
    // A null root is accepted and finds nothing, so a caller may search the result of a failed
    // load.
    EXPECT_EQ(ui::findWidget(nullptr, "btnPlay"), nullptr);
    // What was dropped or could not be shown must leave a trace in the log, as the loaded tree
    // alone does not reveal it.
    EXPECT_TRUE(logged("start.csb", "Slider")) << allLogs();
    EXPECT_TRUE(logged("start.csb", "'broken'")) << allLogs();
    EXPECT_TRUE(logged("ghost.png")) << allLogs();
}

// What building a layout would decode, for decoding it ahead: every widget's images, nested
// ones too, each once; nothing from a file that is not a layout.
TEST_F(LayoutReaderTest, ImageNamesAreWhatItsWidgetsShow) {
    writeText("gameui/start.csb", kScreen);
    // The order is that of the file, depth first, and not by z: bg.png comes after the panel's
    // images although it is drawn first. Hidden widgets count too (mode.png), as do images whose
    // file is missing (ghost.png).
    const std::vector<std::string> expected{"play.png", "play_down.png", "digits.png",
                                            "mode.png", "bg.png",        "ghost.png"};
    EXPECT_EQ(LayoutReader::imageNames("start.csb"), expected);
    // Has a root with an image in it, so only the check of the format can keep x.png out of the
    // result.
    writeText("gameui/notes.csb", R"({"format": "notes", "root": {"image": "x.png"}})");
    EXPECT_TRUE(LayoutReader::imageNames("notes.csb").empty());
    EXPECT_TRUE(LayoutReader::imageNames("missing.csb").empty());
}

TEST_F(LayoutReaderTest, DrawsPanelImagesAndOneQuadPerKnownCharacter) {
    writeText("gameui/start.csb", kScreen);
    RefPtr<Node> root = LayoutReader::load("start.csb");
    ASSERT_TRUE(root);
    auto* score = dynamic_cast<ui::TextAtlas*>(ui::findWidget(root, "curScore"));
    ASSERT_TRUE(score);
    // Mixes known characters with an unknown one, and takes one from each row of the map, so that
    // both the column and the row arithmetic are exercised.
    score->setString("7x0");

    DrawList list;
    // Visiting the label alone still gives positions in the world, because its transform includes
    // the panel above it.
    score->visit(list);
    ASSERT_EQ(list.size(), 2u) << "'x' is not in the map: a blank cell";
    // Panel at (60, 100); label's left middle at (300, 700) in it: bottom left (360, 790).
    EXPECT_EQ(list.quads()[0].transform.apply(Vec2(0, 0)), Vec2(360, 790));
    // The 50 x 40 map has five cells of 10 x 20 in a row. '7' is 1 * 5 + 2, so its cell starts at
    // x 2 * 10 and y 1 * 20.
    EXPECT_EQ(list.quads()[0].textureRect, Rect(20, 20, 10, 20)) << "'7': column 2, row 1";
    // The blank 'x' still takes up its cell: '0' starts two widths on, at 360 + 2 * 10 = 380, and
    // the content stays 30 wide.
    EXPECT_EQ(list.quads()[1].transform.apply(Vec2(0, 0)), Vec2(380, 790)) << "third cell";
    EXPECT_EQ(list.quads()[1].textureRect, Rect(0, 0, 10, 20));
    EXPECT_EQ(score->getContentSize(), Size(30, 20));

    // visit() appends, so the label's two quads have to go before the whole tree is counted.
    list.clear();
    root->visit(list);
    // bg, ghost (no image: nothing), panel colour, button, two digits; the image view is hidden.
    ASSERT_EQ(list.size(), 5u);
    // Quads come in drawing order, so bg with its z of -1 is at index 0 and the panel follows. A
    // plain colour is a quad without a texture.
    EXPECT_EQ(list.quads()[1].texture, nullptr) << "the panel's colour";
    EXPECT_EQ(list.quads()[1].color.a, 128);
}

// `inLog` is a piece of text that the log must hold along with the file name, so that each case
// fails for its own reason and not for some other one.
TEST_F(LayoutReaderTest, BrokenLayoutsGiveNullAndALogLineNamingTheFile) {
    struct Case {
        const char* label;
        const char* text;  // null: no file at all
        const char* inLog;
    };
    // Each layout from "other format" on is valid JSON with one fault. An unknown type is fatal
    // here because it is the root's; as a child, like the Slider above, it would only be skipped.
    const Case cases[] = {
        {"missing file", nullptr, "not found"},
        {"not JSON", "{\"format\": \"brisel-layout\",", "not JSON"},
        {"not an object", "[]", "not a JSON object"},
        {"other format",
         R"({"format": "brisel-armature", "version": 1, "size": [1, 1], "root": {"type": "Node"}})",
         "format"},
        {"future version",
         R"({"format": "brisel-layout", "version": 9, "size": [1, 1], "root": {"type": "Node"}})",
         "version"},
        {"size of the wrong type",
         R"({"format": "brisel-layout", "version": 1, "size": "big", "root": {"type": "Node"}})",
         "\"size\""},
        {"no root", R"({"format": "brisel-layout", "version": 1, "size": [1, 1]})", "root"},
        {"root of unknown type",
         R"({"format": "brisel-layout", "version": 1, "size": [1, 1], "root": {"type": "Grid"}})",
         "Grid"},
        {"root type not a string",
         R"({"format": "brisel-layout", "version": 1, "size": [1, 1], "root": {"type": 3}})",
         "\"type\""},
        {"opacity out of range",
         R"({"format": "brisel-layout", "version": 1, "size": [1, 1],
             "root": {"type": "Node", "opacity": 300}})",
         "opacity"},
        {"children not an array",
         R"({"format": "brisel-layout", "version": 1, "size": [1, 1],
             "root": {"type": "Node", "children": {}}})",
         "children"},
        {"atlas without its map",
         R"({"format": "brisel-layout", "version": 1, "size": [1, 1],
             "root": {"type": "TextAtlas", "itemWidth": 1, "itemHeight": 1}})",
         "charMap"},
    };
    for (const auto& c : cases) {
        // All cases share one file name, so a line left over from the previous case could satisfy
        // this one's check if it stayed.
        clearLogs();
        if (c.text)
            writeText("gameui/bad.csb", c.text);
        else
            std::filesystem::remove(path("gameui/bad.csb"));
        // A null result alone would not tell the cases apart, so the log is checked as well.
        EXPECT_EQ(LayoutReader::load("bad.csb"), nullptr) << c.label;
        EXPECT_TRUE(logged("bad.csb", c.inLog)) << c.label << ":\n" << allLogs();
    }
}

TEST_F(LayoutReaderTest, DeeplyNestedLayoutIsRefusedNotOverflowed) {
    std::string node = R"({"type": "Node"})";
    // Each turn wraps the node so far in another parent, giving 201 nested levels after 200 turns.
    // A reader that recursed without a limit would use stack in proportion to the input.
    for (int i = 0; i < 200; ++i) node = R"({"type": "Node", "children": [)" + node + "]}";
    std::string text =
        R"({"format": "brisel-layout", "version": 1, "size": [1, 1], "root": )" + node + "}";
    // Loads from memory, with no file written; the second argument is the name that the log lines
    // use.
    RefPtr<Node> root = LayoutReader::loadFromText(text, "deep.csb");
    // Unlike the broken layouts above, too much depth does not give null: the upper levels are
    // kept and the cut is logged.
    ASSERT_TRUE(root) << "the layout loads, without its too-deep part";
    EXPECT_TRUE(logged("deep.csb", "deeply"));
}

}  // namespace
}  // namespace eng
