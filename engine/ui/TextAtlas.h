#pragma once
// A label drawn from a character-map image: equal cells of itemWidth x itemHeight pixels, left
// to right then top to bottom, in character-code order from startChar. One quad a character;
// characters outside the map leave a blank cell. Anchor (0.5, 0.5).

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace eng::ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& text, const std::string& charMap, int itemWidth,
                             int itemHeight, const std::string& startChar);
    bool init() override;
    bool init(const std::string& text, const std::string& charMap, int itemWidth, int itemHeight,
              const std::string& startChar);

    // An unreadable map or a cell size of 0 or less leaves the label blank (logged); its text is
    // still kept and measured.
    void setProperty(const std::string& text, const std::string& charMap, int itemWidth,
                     int itemHeight, const std::string& startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    int getItemWidth() const { return itemWidth_; }
    int getItemHeight() const { return itemHeight_; }

    // Cell of the map for a character, in texture pixels; false for a blank cell.
    bool cellFor(unsigned char c, Rect& cell) const;

    void draw(DrawList& list, const AffineTransform& world, uint8_t opacity) override;

private:
    void adaptSize();

    RefPtr<Texture> map_;
    std::string text_;
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    unsigned char startChar_ = '0';
};

}  // namespace eng::ui
