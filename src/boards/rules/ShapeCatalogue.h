#pragma once
// A board's piece catalogue: its shapes in groups, looked up by (group, variant), and the last
// step of every board's random draw, a variant of the group the board's own rule picked. Built
// from a table of shapes by build(); the boards differ in their tables and in how they pick the
// group.

#include <utility>
#include <vector>

#include "boards/Random.h"

template <class Shape>
class ShapeCatalogue {
public:
    ShapeCatalogue() = default;  // empty until built
    virtual ~ShapeCatalogue() = default;
    ShapeCatalogue(const ShapeCatalogue&) = delete;
    ShapeCatalogue& operator=(const ShapeCatalogue&) = delete;

    // The record at (group, variant), or null when either is out of range.
    const Shape* getTiles(int group, int variant) const {
        if (variant < 0 || variant >= variantCount(group)) return nullptr;
        return &groups_[group][variant];
    }

    int groupCount() const { return static_cast<int>(groups_.size()); }
    int variantCount(int group) const {
        if (group < 0 || group >= groupCount()) return 0;
        return static_cast<int>(groups_[group].size());
    }

protected:
    // Rebuilds the table from `table`, a list of groups each a list of shapes; fill(shape, mask)
    // writes one shape's cells into a zeroed mask. Groups and variants are numbered in order.
    template <class Table, class Fill>
    void build(const Table& table, Fill fill) {
        groups_.clear();
        int group = 0;
        for (const auto& shapes : table) {
            std::vector<Shape> records;
            int variant = 0;
            for (const auto& shape : shapes) {
                int mask[Shape::kSize][Shape::kSize] = {};
                fill(shape, mask);
                Shape tile;
                tile.init(mask);
                tile.group = group;
                tile.variant = variant++;
                records.push_back(tile);
            }
            groups_.push_back(std::move(records));
            ++group;
        }
    }

    // A variant of the group, from the next number; null when the group has none.
    const Shape* variantOf(int group, RandomSource& random) const {
        const int n = variantCount(group);
        if (n == 0) return nullptr;
        return &groups_[group][random.next() % n];
    }

private:
    std::vector<std::vector<Shape>> groups_;
};
