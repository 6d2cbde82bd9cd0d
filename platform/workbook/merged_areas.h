// Which cells of a sheet its merged areas cover, for cells met row by row, as both workbook
// readers leave them: a cell inside an area other than its first (top-left) one is left empty,
// as a copy of the range leaves it.
//
// The areas are sorted by their first row once (a counting sort, in place); a sweep down the
// rows takes each area into a tree over the columns as the rows pass its first one, so that a
// lookup costs the depth of that tree, never a pass over the areas: reading a sheet costs its
// cells and its areas, not the one times the other. No Qt; one sweep per reading.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/workbook/workbook_reader_formats.h"

namespace zbq::workbook::detail {

// A merged area of a .xls sheet as its record holds it: 0-based rows and columns, 16 bits each,
// half the room of a SheetMerge.
struct XlsMerge {
    uint16_t firstRow, lastRow, firstColumn, lastColumn;
};

inline SheetMerge boundsOf(const SheetMerge& m) {
    return m;
}
inline SheetMerge boundsOf(const XlsMerge& m) {
    return SheetMerge{m.firstColumn + 1u, m.firstRow + 1u, m.lastColumn + 1u, m.lastRow + 1u};
}

template <typename Area>
class MergedAreas {
public:
    MergedAreas() = default;
    // `areas` in any order; an area whose first row or column lies past its last covers nothing.
    explicit MergedAreas(std::vector<Area> areas) : areas_(std::move(areas)) { sortByFirstRow(); }

    bool empty() const { return areas_.empty(); }
    // Sorted by first row.
    const std::vector<Area>& areas() const { return areas_; }

    // Looks cells up for one reading, rows ascending (a row lower than the last one asked
    // starts the sweep over).
    class Sweep {
    public:
        explicit Sweep(const MergedAreas& areas) : areas_(areas.areas_) {
            uint32_t columns = 0;
            for (const Area& a : areas_) {
                columns = std::max(columns, std::min(boundsOf(a).lastColumn, kMaxColumn));
                ticker_.tick(1);
            }
            while (size_ < columns)
                size_ *= 2;
            if (!areas_.empty()) reset();
        }

        // Whether the cell at `column`, `row` (1-based) lies in an area other than as its
        // first cell.
        bool covered(uint32_t column, uint32_t row) {
            if (areas_.empty() || column < 1 || column > size_) return false;
            if (row != row_) moveTo(row);
            // Areas begun above this row cover their columns down to their last row; areas
            // begun on it every column but their first.
            return deepest(reach_, column) >= row || deepest(begun_, column) == row;
        }

    private:
        void reset() {
            reach_.assign(2 * size_, 0);
            begun_.assign(2 * size_, 0);
            next_ = 0;
            row_ = 0;
        }
        void moveTo(uint32_t row) {
            if (row < row_) reset();
            row_ = row;
            for (; next_ < areas_.size(); ++next_) {
                const SheetMerge m = boundsOf(areas_[next_]);
                if (m.firstRow >= row) break;
                if (m.lastRow >= row) raise(reach_, m.firstColumn, m.lastColumn, m.lastRow);
                ticker_.tick(kAreaCost);
            }
            for (std::size_t i = next_; i < areas_.size(); ++i) {
                const SheetMerge m = boundsOf(areas_[i]);
                if (m.firstRow != row) break;
                if (m.lastRow >= row) raise(begun_, m.firstColumn + 1, m.lastColumn, row);
                ticker_.tick(kAreaCost);
            }
        }
        // Every column from `first` to `last` (1-based) raised to at least `value`.
        void raise(std::vector<uint32_t>& tree, uint32_t first, uint32_t last, uint32_t value) {
            last = std::min<uint32_t>(last, size_);
            if (first < 1 || first > last) return;
            for (std::size_t l = first - 1 + size_, r = last + size_; l < r; l /= 2, r /= 2) {
                if (l & 1) {
                    tree[l] = std::max(tree[l], value);
                    ++l;
                }
                if (r & 1) {
                    --r;
                    tree[r] = std::max(tree[r], value);
                }
            }
        }
        uint32_t deepest(const std::vector<uint32_t>& tree, uint32_t column) const {
            uint32_t value = 0;
            for (std::size_t i = column - 1 + size_; i >= 1; i /= 2)
                value = std::max(value, tree[i]);
            return value;
        }

        static constexpr std::size_t kAreaCost = 64;
        const std::vector<Area>& areas_;
        uint32_t size_ = 1;            // leaves of the trees: columns, rounded up
        std::vector<uint32_t> reach_;  // the last row an area reaches, in each column
        std::vector<uint32_t> begun_;  // the row an area begins on, past its first column
        std::size_t next_ = 0;         // the first area not yet in reach_
        uint32_t row_ = 0;
        PumpTicker ticker_;
    };

private:
    // In place, by a counting sort on the first row: linear in the areas, pumped as it goes.
    void sortByFirstRow() {
        if (areas_.size() < 2) return;
        PumpTicker ticker;
        uint32_t rows = 0;
        for (const Area& a : areas_) {
            rows = std::max(rows, boundsOf(a).firstRow);
            ticker.tick(1);
        }
        std::vector<uint32_t> next(std::size_t{rows} + 2, 0);
        for (const Area& a : areas_) {
            ++next[boundsOf(a).firstRow + 1];
            ticker.tick(1);
        }
        for (std::size_t r = 1; r < next.size(); ++r)
            next[r] += next[r - 1];
        const std::vector<uint32_t> end(next.begin() + 1, next.end());
        for (uint32_t r = 0; r <= rows; ++r) {
            while (next[r] < end[r]) {
                Area a = areas_[next[r]];
                for (uint32_t home; (home = boundsOf(a).firstRow) != r; ticker.tick(16))
                    std::swap(a, areas_[next[home]++]);
                areas_[next[r]++] = a;
            }
        }
    }

    std::vector<Area> areas_;
};

}  // namespace zbq::workbook::detail
