// Texts CP932 cannot hold, in both formats: every sheet is listed and every cell read, each
// character CP932 lacks as one "?", and the sheet entry or cell marked as changed, so that the
// import can ask before it keeps them. The .xlsx comes from libxlsxwriter, the .xls is made
// record by record (shared strings in one-byte and two-byte form, LABEL records, a formula's
// text result).
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <map>

#include "platform/core/cp932.h"
#include "platform/workbook/workbook_reader.h"
#include "tests/platform_workbook/biff_writer.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace zbq::workbook;
using zbq::cp932::literal;
using zbq::test::TempDir;

struct Listed {
    std::string name;  // CP932
    bool replaced;
    bool operator==(const Listed&) const = default;
    friend void PrintTo(const Listed& l, std::ostream* out) {
        *out << zbq::cp932::toUtf8(l.name) << (l.replaced ? " (replaced)" : "");
    }
};

struct Got {
    std::vector<Listed> sheets;
    std::map<std::string, ReadCell> cells;  // "sheet index!B2" -> valued cell
};

Got readAll(const std::string& path) {
    Got got;
    ReadFailure failure;
    auto book = WorkbookReader::open(path, ReadStage::ListSheets, &failure);
    EXPECT_TRUE(book) << failure.detail;
    if (!book) return got;
    for (std::size_t i = 0; i < book->sheets().size(); ++i) {
        got.sheets.push_back({book->sheets()[i].name, book->sheets()[i].replaced});
        auto sheet = book->openSheet(i, ReadStage::ReadData, &failure);
        EXPECT_TRUE(sheet) << failure.detail;
        if (!sheet) return got;
        const uint32_t first = sheet->usedRange().firstColumn;
        EXPECT_TRUE(sheet->readRows(
            1, 1048576, ReadStage::ReadData,
            [&](const RangeRow& row) {
                for (std::size_t c = 0; c < row.cells.size(); ++c)
                    if (row.cells[c].kind != CellKind::Empty)
                        got.cells[std::to_string(i) + "!" +
                                  cellName(first + static_cast<uint32_t>(c), row.row)] =
                            row.cells[c];
                return true;
            },
            &failure))
            << failure.detail;
    }
    return got;
}

// Sheet 0 "café": A1 café, A2 𠮷, A3 an emoji among letters, A4 a text CP932 holds, A5 a
// number; sheet 1 "表" with one text CP932 holds.
void writeXlsx(const std::string& path) {
    lxw_workbook* book = workbook_new(path.c_str());
    lxw_worksheet* s = workbook_add_worksheet(book, "café");
    worksheet_write_string(s, 0, 0, "café", nullptr);
    worksheet_write_string(s, 1, 0, "𠮷", nullptr);
    worksheet_write_string(s, 2, 0, "ok😀ok", nullptr);
    worksheet_write_string(s, 3, 0, "①～", nullptr);
    worksheet_write_number(s, 4, 0, 7, nullptr);
    lxw_worksheet* t = workbook_add_worksheet(book, "表");
    worksheet_write_string(t, 0, 0, "日本", nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

void writeXls(const std::string& path) {
    using namespace zbq::test::biff;
    Book book;
    // "café" in the table's one-byte form, 𠮷 and "日本" in its two-byte form.
    const std::vector<std::string> shared = {"café", "𠮷", "日本"};
    std::string sst = le32(3) + le32(3);
    for (const std::string& t : shared)
        sst += text16(t);
    book.globals = record(kSst, sst);
    std::string s;
    s += record(kLabelSst, cell(0, 0) + le32(0));
    s += record(kLabelSst, cell(1, 0) + le32(1));
    s += formulaSpecial(2, 0, 0) + record(kString, text16("ok😀ok"));
    s += record(kLabel, cell(3, 0) + text16("①～"));
    s += record(kNumber, cell(4, 0) + f64(7));
    book.sheets = {{"café", s}, {"表", record(kLabelSst, cell(0, 0) + le32(2))}};
    writeCompound(path, "Workbook", stream(book));
}

TEST(TextsCp932Lacks, ComeInWithAQuestionMarkForEachCharacterAndAreMarked) {
    TempDir dir;
    writeXlsx(dir.file("b.xlsx"));
    writeXls(dir.file("b.xls"));
    for (const char* file : {"b.xlsx", "b.xls"}) {
        SCOPED_TRACE(file);
        const Got got = readAll(dir.file(file));
        EXPECT_EQ(got.sheets, (std::vector<Listed>{{"caf?", true}, {literal("表"), false}}));
        struct Want {
            const char* cell;
            std::string text;  // CP932
            bool replaced;
        };
        const Want wants[] = {
            {"0!A1", "caf?", true},          {"0!A2", "?", true},  {"0!A3", "ok?ok", true},
            {"0!A4", literal("①～"), false}, {"0!A5", "7", false}, {"1!A1", literal("日本"), false},
        };
        for (const Want& w : wants) {
            const auto c = got.cells.find(w.cell);
            if (c == got.cells.end()) {
                ADD_FAILURE() << w.cell << " holds no value";
                continue;
            }
            EXPECT_EQ(c->second.text, w.text) << w.cell;
            EXPECT_EQ(c->second.replaced, w.replaced) << w.cell;
        }
        EXPECT_EQ(got.cells.size(), std::size(wants));
    }
}

// A changed cell's mark does not stay with the cells read after it in its column.
TEST(TextsCp932Lacks, TheMarkBelongsToTheChangedCellAlone) {
    TempDir dir;
    for (const char* file : {"m.xlsx", "m.xls"}) {
        SCOPED_TRACE(file);
        const std::string path = dir.file(file);
        if (std::string(file).ends_with("xlsx")) {
            lxw_workbook* book = workbook_new(path.c_str());
            lxw_worksheet* s = workbook_add_worksheet(book, "S");
            worksheet_write_string(s, 0, 0, "é", nullptr);
            worksheet_write_number(s, 1, 0, 1, nullptr);
            worksheet_write_string(s, 2, 0, "e", nullptr);
            ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
        } else {
            using namespace zbq::test::biff;
            Book book;
            book.sheets = {{"S", record(kLabel, cell(0, 0) + text16("é")) +
                                     record(kNumber, cell(1, 0) + f64(1)) +
                                     record(kLabel, cell(2, 0) + text16("e"))}};
            writeCompound(path, "Workbook", stream(book));
        }
        ReadFailure failure;
        auto book = WorkbookReader::open(path, ReadStage::ReadData, &failure);
        ASSERT_TRUE(book) << failure.detail;
        auto sheet = book->openSheet(0, ReadStage::ReadData, &failure);
        ASSERT_TRUE(sheet) << failure.detail;
        std::vector<bool> marks;
        ASSERT_TRUE(sheet->readRows(
            1, 3, ReadStage::ReadData,
            [&](const RangeRow& row) {
                marks.push_back(row.cells[0].replaced);
                return true;
            },
            &failure));
        EXPECT_EQ(marks, (std::vector<bool>{true, false, false}));
    }
}

}  // namespace
