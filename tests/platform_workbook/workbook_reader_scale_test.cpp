// Workbooks large in the ways that once cost the reader time or left the window without its
// messages: merged areas on every row, many sheet entries, a long number format over many
// cells, and a reading pumped in every stage however its work is shaped. Time itself is
// measured in bench/, never here.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/core/cp932.h"
#include "platform/workbook/workbook_reader.h"
#include "platform/workbook/workbook_reader_formats.h"
#include "tests/platform_workbook/biff_writer.h"
#include "tests/platform_workbook/workbook_reader_fixtures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace zbq::workbook;
using namespace zbq::test::biff;
using zbq::test::TempDir;

// Every valued cell of the first sheet as "C12=text", row by row.
std::vector<std::string> valuedCells(const std::string& path) {
    ReadFailure failure;
    auto book = WorkbookReader::open(path, ReadStage::ListSheets, &failure);
    EXPECT_TRUE(book) << failure.detail;
    if (!book) return {};
    auto sheet = book->openSheet(0, ReadStage::ReadData, &failure);
    EXPECT_TRUE(sheet) << failure.detail;
    if (!sheet) return {};
    const uint32_t first = sheet->usedRange().firstColumn;
    std::vector<std::string> out;
    EXPECT_TRUE(sheet->readRows(
        1, 1048576, ReadStage::ReadData,
        [&](const RangeRow& row) {
            for (std::size_t c = 0; c < row.cells.size(); ++c)
                if (row.cells[c].kind != CellKind::Empty)
                    out.push_back(cellName(first + static_cast<uint32_t>(c), row.row) + "=" +
                                  row.cells[c].text);
            return true;
        },
        &failure))
        << failure.detail;
    return out;
}

// A merged area on every row, as business sheets have them, areas down a column beside them,
// and one block over the last rows: each reader leaves blank exactly the cells an area holds
// other than as its first, with the rows of a .xls in order or not.
TEST(WorkbookReaderScale, MergedAreasOnEveryRowLeaveTheCellsTheyCover) {
    constexpr uint32_t kRows = 1200, kColumns = 5;
    std::vector<SheetMerge> areas;  // firstColumn, firstRow, lastColumn, lastRow
    for (uint32_t r = 1; r <= kRows; ++r) {
        areas.push_back({2, r, 4, r});
        if (r % 7 == 0) areas.push_back({5, r, 5, r + 3});
    }
    areas.push_back({1, kRows - 20, 5, kRows});
    std::vector<std::string> expected;
    for (uint32_t r = 1; r <= kRows; ++r)
        for (uint32_t c = 1; c <= kColumns; ++c) {
            bool covered = false;
            for (const SheetMerge& m : areas)
                covered = covered || (c >= m.firstColumn && c <= m.lastColumn && r >= m.firstRow &&
                                      r <= m.lastRow && (c != m.firstColumn || r != m.firstRow));
            if (!covered) expected.push_back(cellName(c, r) + "=" + std::to_string(r * 10 + c));
        }

    TempDir dir;
    std::string mergeRecords;
    for (std::size_t i = 0; i < areas.size(); i += 1000) {
        const std::size_t n = std::min<std::size_t>(1000, areas.size() - i);
        std::string data = le16(static_cast<uint16_t>(n));
        for (std::size_t k = i; k < i + n; ++k)
            data += le16(static_cast<uint16_t>(areas[k].firstRow - 1)) +
                    le16(static_cast<uint16_t>(areas[k].lastRow - 1)) +
                    le16(static_cast<uint16_t>(areas[k].firstColumn - 1)) +
                    le16(static_cast<uint16_t>(areas[k].lastColumn - 1));
        mergeRecords += record(kMergedCells, data);
    }
    for (const bool ordered : {true, false}) {
        SCOPED_TRACE(ordered ? ".xls in order" : ".xls from the last row up");
        std::string cells;
        for (uint32_t i = 0; i < kRows; ++i) {
            const uint32_t r = ordered ? i + 1 : kRows - i;
            for (uint32_t c = 1; c <= kColumns; ++c)
                cells += record(kNumber,
                                cell(static_cast<uint16_t>(r - 1), static_cast<uint16_t>(c - 1)) +
                                    f64(r * 10 + c));
        }
        Book book;
        book.sheets = {{"S", cells + mergeRecords}};
        const std::string path = dir.file("m.xls");
        writeCompound(path, "Workbook", stream(book));
        EXPECT_EQ(valuedCells(path), expected);
    }
    {
        SCOPED_TRACE(".xlsx");
        std::string data, merges;
        for (uint32_t r = 1; r <= kRows; ++r) {
            data += "<row r=\"" + std::to_string(r) + "\">";
            for (uint32_t c = 1; c <= kColumns; ++c)
                data +=
                    "<c r=\"" + cellName(c, r) + "\"><v>" + std::to_string(r * 10 + c) + "</v></c>";
            data += "</row>";
        }
        for (const SheetMerge& m : areas)
            merges += "<mergeCell ref=\"" + cellName(m.firstColumn, m.firstRow) + ":" +
                      cellName(m.lastColumn, m.lastRow) + "\"/>";
        zbq::test::AssembledBook book;
        book.sheets.emplace_back(
            "S", zbq::test::sheetXml(data, "<mergeCells>" + merges + "</mergeCells>"));
        const std::string path = dir.file("m.xlsx");
        zbq::test::writeAssembledBook(path, book);
        EXPECT_EQ(valuedCells(path), expected);
    }
}

// The workbook stream of `book` with the sheet entries after the first `sheets` pointed at
// those sheets' BOFs in turn, as a generated or damaged workbook may have them.
std::string pointedAtFirstSheets(const Book& book, std::size_t sheets) {
    std::string s = stream(book);
    std::vector<std::size_t> entries;
    for (std::size_t at = 0; at + 4 <= s.size();) {
        const uint16_t type = static_cast<uint16_t>(static_cast<unsigned char>(s[at]) |
                                                    static_cast<unsigned char>(s[at + 1]) << 8);
        const std::size_t size = static_cast<unsigned char>(s[at + 2]) |
                                 static_cast<std::size_t>(static_cast<unsigned char>(s[at + 3]))
                                     << 8;
        if (type == 0x0085) entries.push_back(at + 4);
        if (type == kEof) break;
        at += 4 + size;
    }
    for (std::size_t i = sheets; i < entries.size(); ++i)
        s.replace(entries[i], 4, s.substr(entries[i % sheets], 4));
    return s;
}

// Thousands of entries at a few sheets, the first sheet's cells behind many records: every
// entry listed as its sheet says (a dialog sheet and a chart left out), in entry order; past as
// many entries as a workbook holds, the workbook is refused before it costs the session.
TEST(WorkbookReaderScale, ListsManyEntriesAtOneSheetAsTheyStand) {
    TempDir dir;
    Book book;
    std::string padding;
    for (int i = 0; i < 20000; ++i)
        padding += record(0x0000, "");
    book.sheets.push_back({"first", padding + record(kNumber, cell(0, 0) + f64(1))});
    book.sheets.push_back({"dialog", record(0x0081, le16(0x0010))});
    book.sheets.push_back({"chart", "", 0, 2, 0x0020});
    constexpr int kEntries = 3000;
    for (int i = 0; i < kEntries; ++i)
        book.sheets.push_back({"e" + std::to_string(i), "", static_cast<uint8_t>(i % 5 == 0)});
    const std::string path = dir.file("entries.xls");
    writeCompound(path, "Workbook", pointedAtFirstSheets(book, 3));
    ReadFailure failure;
    auto wb = WorkbookReader::open(path, ReadStage::ListSheets, &failure);
    ASSERT_TRUE(wb) << failure.detail;
    std::vector<std::string> want = {"first"};
    std::vector<bool> hidden = {false};
    for (int i = 0; i < kEntries; ++i)
        if (i % 3 == 0) {  // entries 3, 6, ... of the book, at "first"
            want.push_back("e" + std::to_string(i));
            hidden.push_back(i % 5 == 0);
        }
    ASSERT_EQ(wb->sheets().size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(wb->sheets()[i].name, want[i]);
        EXPECT_EQ(wb->sheets()[i].hidden, hidden[i]) << want[i];
    }
    auto sheet = wb->openSheet(want.size() - 1, ReadStage::ReadItems, &failure);
    ASSERT_TRUE(sheet) << failure.detail;
    EXPECT_EQ(sheet->usedRange(), (UsedRange{1, 1, 1, 1}));

    for (const std::size_t entries : {std::size_t{10000}, std::size_t{10001}}) {
        Book many;
        many.sheets.push_back({"first", record(kNumber, cell(0, 0) + f64(1))});
        for (std::size_t i = 1; i < entries; ++i)
            many.sheets.push_back({"e", ""});
        writeCompound(path, "Workbook", pointedAtFirstSheets(many, 1));
        wb = WorkbookReader::open(path, ReadStage::ListSheets, &failure);
        if (entries == 10000) {
            ASSERT_TRUE(wb) << failure.detail;
            EXPECT_EQ(wb->sheets().size(), entries);
        } else {
            EXPECT_FALSE(wb);
            EXPECT_EQ(failure.error, ReadError::TooLarge) << failure.detail;
        }
    }
}

// A cell names its number format: every cell of a long format names the one copy the workbook
// holds, which the cells reach after they are copied out and their sheet's reader is gone.
TEST(WorkbookReaderScale, CellsNameTheOneCopyOfTheirFormat) {
    const std::string code = "0.00\"" + std::string(4000, 'x') + "\"";
    TempDir dir;
    Book xls;
    xls.xfFormats = {0, 164};
    xls.globals = record(kFormat, le16(164) + text16(code));
    std::string cells;
    for (uint16_t r = 0; r < 50; ++r)
        for (uint16_t c = 0; c < 4; ++c)
            cells += record(kNumber, cell(r, c, 1) + f64(r + c));
    xls.sheets = {{"S", cells}};
    writeCompound(dir.file("f.xls"), "Workbook", stream(xls));

    std::string data;
    for (int r = 1; r <= 50; ++r) {
        data += "<row r=\"" + std::to_string(r) + "\">";
        for (uint32_t c = 1; c <= 4; ++c)
            data +=
                "<c r=\"" + cellName(c, r) + "\" s=\"1\"><v>" + std::to_string(r + c) + "</v></c>";
        data += "</row>";
    }
    zbq::test::AssembledBook xlsx;
    xlsx.sheets.emplace_back("S", zbq::test::sheetXml(data));
    xlsx.styles =
        R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
        R"(<numFmts count="1"><numFmt numFmtId="164" formatCode=")" +
        std::string("0.00&quot;") + std::string(4000, 'x') +
        R"(&quot;"/></numFmts><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="164"/>)"
        R"(</cellXfs></styleSheet>)";
    zbq::test::writeAssembledBook(dir.file("f.xlsx"), xlsx);

    for (const char* name : {"f.xls", "f.xlsx"}) {
        SCOPED_TRACE(name);
        ReadFailure failure;
        auto book = WorkbookReader::open(dir.file(name), ReadStage::ListSheets, &failure);
        ASSERT_TRUE(book) << failure.detail;
        std::vector<ReadCell> kept;
        {
            auto sheet = book->openSheet(0, ReadStage::ReadData, &failure);
            ASSERT_TRUE(sheet) << failure.detail;
            ASSERT_TRUE(sheet->readRows(
                1, 1048576, ReadStage::ReadData,
                [&](const RangeRow& row) {
                    kept.insert(kept.end(), row.cells.begin(), row.cells.end());
                    return true;
                },
                &failure))
                << failure.detail;
        }
        ASSERT_EQ(kept.size(), 200u);
        std::set<const char*> copies;
        for (const ReadCell& c : kept) {
            EXPECT_EQ(c.formatCode, code);
            copies.insert(c.formatCode.data());
        }
        EXPECT_EQ(copies.size(), 1u);
        EXPECT_EQ(proposeTypeChoice(kept.front()), 1);  // a point in the format: 浮動小数
    }
}

int pumped = 0;

struct CountingPump {
    CountingPump() {
        pumped = 0;
        setReadingPump([] { ++pumped; });
    }
    ~CountingPump() { setReadingPump(nullptr); }
    int take() { return std::exchange(pumped, 0); }
};

// However a workbook's work is shaped (records by the million, long runs of CONTINUE records,
// rows of blank cells), each stage of a reading lets the windows' messages through at least
// once per so much of it: once per megabyte of records and once per 65,536 cells handed out,
// well within 100 ms at the reader's speed.
TEST(WorkbookReaderScale, EveryStageOfAReadingPumpsAsItsWorkGoes) {
    constexpr std::size_t kBytesPerPump = std::size_t{1} << 20;
    constexpr std::size_t kCellsPerPump = 65536;
    TempDir dir;
    CountingPump pump;

    // .xls: a shared string table run on through empty CONTINUE records, sheet entries at one
    // sheet, long records before its first cell, and a last cell far below and to the right.
    Book book;
    std::string sst = record(kSst, le32(1) + le32(1) + text16("a"));
    for (int i = 0; i < 500000; ++i)
        sst += record(kContinue, "");
    book.globals = sst;
    std::string records;
    for (int i = 0; i < 500; ++i)
        records += record(0x0000, std::string(8000, '\0'));
    records += record(kLabelSst, cell(0, 0) + le32(0)) + record(kNumber, cell(19999, 255) + f64(2));
    book.sheets.push_back({"S", records});
    for (int i = 0; i < 1000; ++i)
        book.sheets.push_back({"e" + std::to_string(i), ""});
    const std::string xlsStream = pointedAtFirstSheets(book, 1);
    writeCompound(dir.file("p.xls"), "Workbook", xlsStream);
    const std::size_t globalsBytes = 500000 * 4 + 1000 * 12;
    const std::size_t sheetBytes = 500 * 8004;
    const std::size_t cells = 20000 * 256;

    // .xlsx: a first cell and a last one far below it.
    zbq::test::AssembledBook xlsx;
    xlsx.sheets.emplace_back(
        "S", zbq::test::sheetXml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"
                                 R"(<row r="200000"><c r="E200000"><v>2</v></c></row>)"));
    zbq::test::writeAssembledBook(dir.file("p.xlsx"), xlsx);
    const std::size_t xlsxCells = 200000 * 5;

    struct Stage {
        const char* file;
        std::size_t listWork, itemWork, dataCells;  // bytes, bytes, cells
    };
    for (const Stage& s :
         {Stage{"p.xls", globalsBytes, sheetBytes, cells}, Stage{"p.xlsx", 0, 0, xlsxCells}}) {
        SCOPED_TRACE(s.file);
        ReadFailure failure;
        auto wb = WorkbookReader::open(dir.file(s.file), ReadStage::ListSheets, &failure);
        ASSERT_TRUE(wb) << failure.detail;
        EXPECT_GE(pump.take(), static_cast<int>(s.listWork / kBytesPerPump)) << "sheet list";
        auto sheet = wb->openSheet(0, ReadStage::ReadItems, &failure);
        ASSERT_TRUE(sheet) << failure.detail;
        const UsedRange range = sheet->usedRange();
        ASSERT_TRUE(sheet->readRows(
            range.firstRow, range.firstRow + 1, ReadStage::ReadItems,
            [](const RangeRow&) { return true; }, &failure));
        EXPECT_GE(pump.take(), static_cast<int>(s.itemWork / kBytesPerPump)) << "item information";
        std::size_t handed = 0;
        ASSERT_TRUE(sheet->readRows(
            1, 1048576, ReadStage::ReadData,
            [&](const RangeRow& row) {
                handed += row.cells.size();
                return true;
            },
            &failure))
            << failure.detail;
        EXPECT_EQ(handed, s.dataCells);
        EXPECT_GE(pump.take(), static_cast<int>(s.dataCells / kCellsPerPump)) << "data";
    }
}

}  // namespace
