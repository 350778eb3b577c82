/*
 * Draws a string as a row of equal cells cut from one image. Setting the properties or the string
 * stores the values and recomputes the content size, which is therefore always text length times
 * cell width. Drawing asks for the map cell of each character in turn and adds a quad for those
 * that have one.
 */
#include "engine/ui/TextAtlas.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace eng::ui {

TextAtlas* TextAtlas::create() {
    return createObject<TextAtlas>();
}

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMap, int itemWidth,
                             int itemHeight, const std::string& startChar) {
    return createObject<TextAtlas>(text, charMap, itemWidth, itemHeight, startChar);
}

bool TextAtlas::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool TextAtlas::init(const std::string& text, const std::string& charMap, int itemWidth,
                     int itemHeight, const std::string& startChar) {
    // The base setup and anchor come first, then the properties; the qualified name picks the
    // overload without arguments.
    if (!TextAtlas::init()) return false;
    setProperty(text, charMap, itemWidth, itemHeight, startChar);
    return true;
}

void TextAtlas::setProperty(const std::string& text, const std::string& charMap, int itemWidth,
                            int itemHeight, const std::string& startChar) {
    map_ = loadImage(charMap, "TextAtlas", getName());
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("TextAtlas '%s': character cells of %d x %d for '%s'; nothing is drawn",
            getName().c_str(), itemWidth, itemHeight, charMap.c_str());
        // Negative sizes are raised to 0 so that adaptSize cannot produce a negative content size.
        itemWidth = std::max(itemWidth, 0);
        itemHeight = std::max(itemHeight, 0);
        map_ = nullptr;
    }
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startChar_ = startChar.empty() ? static_cast<unsigned char>('0')
                                   : static_cast<unsigned char>(startChar[0]);
    text_ = text;
    adaptSize();
}

void TextAtlas::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    adaptSize();
}

// Counts bytes, not characters: five digits in cells 20 x 30 give 100 x 30.
void TextAtlas::adaptSize() {
    setContentSize(Size(static_cast<float>(itemWidth_) * static_cast<float>(text_.size()),
                        static_cast<float>(itemHeight_)));
}

// The character's distance from startChar_ is its cell number. With an 80 x 40 map, cells of 16 x
// 20 and '0' as start, there are 5 columns and 2 rows; '7' is number 7, so column 2, row 1, and
// its cell starts at (32, 20). Leftover pixels at the right or bottom edge that do not fill a cell
// are not counted.
bool TextAtlas::cellFor(unsigned char c, Rect& cell) const {
    if (!map_ || c < startChar_ || itemWidth_ <= 0 || itemHeight_ <= 0) return false;
    int columns = map_->getWidth() / itemWidth_;
    int rows = map_->getHeight() / itemHeight_;
    int index = c - startChar_;
    if (columns <= 0 || index >= columns * rows) return false;
    const int column = index % columns, row = index / columns;  // whole cells
    cell = Rect(static_cast<float>(column * itemWidth_), static_cast<float>(row * itemHeight_),
                static_cast<float>(itemWidth_), static_cast<float>(itemHeight_));
    return true;
}

void TextAtlas::draw(DrawList& list, const AffineTransform& world, uint8_t opacity) {
    if (!map_ || opacity == 0) return;
    const Color3B& c = getDisplayedColor();
    for (size_t i = 0; i < text_.size(); ++i) {
        Rect cell;
        // The cast keeps bytes above 127 from becoming negative codes. A skipped character still
        // uses up its place, because the offset below comes from `i`.
        if (!cellFor(static_cast<unsigned char>(text_[i]), cell)) continue;
        DrawQuad quad;
        quad.texture = map_.get();
        quad.transform =
            AffineTransform::translation(static_cast<float>(i) * itemWidth_, 0).concat(world);
        quad.size = cell.size;
        quad.textureRect = cell;
        quad.color = Color4B(c.r, c.g, c.b, opacity);
        list.add(quad);
    }
}

}  // namespace eng::ui
