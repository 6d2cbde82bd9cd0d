// The merged-area lookup both readers share, against the plain rule it replaces: a cell is left
// empty when some area holds it other than as that area's first cell.
#include "platform/workbook/merged_areas.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace zbq::workbook;
using zbq::workbook::detail::MergedAreas;
using zbq::workbook::detail::XlsMerge;

bool coveredByScan(const std::vector<SheetMerge>& areas, uint32_t column, uint32_t row) {
    for (const SheetMerge& m : areas)
        if (column >= m.firstColumn && column <= m.lastColumn && row >= m.firstRow &&
            row <= m.lastRow && (column != m.firstColumn || row != m.firstRow))
            return true;
    return false;
}

// Every cell of rows `first`..`last` and columns 1..`columns`, looked up by one sweep.
void expectSameAnswers(const std::vector<SheetMerge>& areas, uint32_t first, uint32_t last,
                       uint32_t columns, const char* what) {
    const MergedAreas<SheetMerge> merged(areas);
    MergedAreas<SheetMerge>::Sweep sweep(merged);
    int wrong = 0;
    for (uint32_t row = first; row <= last; ++row)
        for (uint32_t column = 1; column <= columns; ++column)
            if (sweep.covered(column, row) != coveredByScan(areas, column, row) && ++wrong < 5)
                ADD_FAILURE() << what << ": " << column << "," << row;
    EXPECT_EQ(wrong, 0) << what;
}

TEST(MergedAreas, LeaveTheCellsThePlainRuleLeaves) {
    struct Case {
        const char* what;
        std::vector<SheetMerge> areas;  // firstColumn, firstRow, lastColumn, lastRow
    };
    const Case cases[] = {
        {"none", {}},
        {"one area", {{2, 2, 4, 5}}},
        {"one row, one column", {{1, 3, 6, 3}, {5, 1, 5, 8}}},
        {"the first cell of one inside another", {{1, 1, 4, 4}, {2, 2, 3, 3}}},
        {"the same area twice", {{2, 2, 3, 3}, {2, 2, 3, 3}}},
        {"overlapping, listed bottom up", {{3, 6, 5, 9}, {1, 4, 4, 7}, {2, 1, 6, 5}}},
        {"first past last covers nothing", {{4, 2, 2, 5}, {2, 5, 4, 2}}},
        {"a single cell", {{3, 3, 3, 3}}},
        {"past the last column", {{16380, 2, 20000, 3}, {30000, 1, 30001, 9}}},
    };
    for (const Case& c : cases)
        expectSameAnswers(c.areas, 1, 10, 8, c.what);
    expectSameAnswers({{16380, 2, 20000, 3}}, 1, 4, 16384, "the last columns");
}

TEST(MergedAreas, AgreeOnRandomSheetsWhereverTheSweepStarts) {
    std::mt19937 random(54);
    for (int round = 0; round < 40; ++round) {
        std::vector<SheetMerge> areas;
        const int n = 1 + static_cast<int>(random() % 30);
        for (int i = 0; i < n; ++i) {
            const auto c = static_cast<uint32_t>(1 + random() % 12);
            const auto r = static_cast<uint32_t>(1 + random() % 40);
            areas.push_back({c, r, static_cast<uint32_t>(c + random() % 4),
                             static_cast<uint32_t>(r + random() % 6)});
        }
        const uint32_t from = 1 + random() % 30;
        expectSameAnswers(areas, from, 48, 16, "random");
    }
}

// The rows asked need not follow one another: a row skipped, asked again, or above the last
// asked (which starts the sweep over) reads the same.
TEST(MergedAreas, AnswerRowsAskedOutOfTurn) {
    const std::vector<SheetMerge> areas = {{1, 2, 3, 4}, {2, 6, 2, 9}, {1, 20, 5, 20}};
    const MergedAreas<SheetMerge> merged(areas);
    MergedAreas<SheetMerge>::Sweep sweep(merged);
    for (uint32_t row : {3u, 3u, 8u, 20u, 2u, 7u, 4u, 21u})
        for (uint32_t column = 1; column <= 6; ++column)
            EXPECT_EQ(sweep.covered(column, row), coveredByScan(areas, column, row))
                << column << "," << row;
}

// A .xls area as its record holds it: 0-based, and the same answers.
TEST(MergedAreas, ReadXlsAreasAsTheirRecordsHoldThem) {
    const std::vector<XlsMerge> xls = {{0, 2, 1, 3}, {4, 4, 0, 255}, {9, 65535, 7, 7}};
    std::vector<SheetMerge> areas;
    for (const XlsMerge& m : xls)
        areas.push_back({m.firstColumn + 1u, m.firstRow + 1u, m.lastColumn + 1u, m.lastRow + 1u});
    const MergedAreas<XlsMerge> merged(xls);
    MergedAreas<XlsMerge>::Sweep sweep(merged);
    for (uint32_t row : {1u, 2u, 3u, 4u, 5u, 6u, 10u, 11u, 65536u})
        for (uint32_t column = 1; column <= 256; ++column)
            EXPECT_EQ(sweep.covered(column, row), coveredByScan(areas, column, row))
                << column << "," << row;
}

}  // namespace
