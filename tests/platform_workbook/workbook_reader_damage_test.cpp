// Damaged and hostile workbooks: each is refused with its stage's message, at the step that
// meets the damage, without touching the file; texts CP932 cannot hold are named by sheet and
// cell.
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "platform/core/cp932.h"
#include "platform/workbook/workbook_reader.h"
#include "platform/workbook/xml_pull_scanner.h"
#include "platform/workbook/zip_package.h"
#include "tests/platform_workbook/workbook_reader_fixtures.h"
#include "tests/platform_workbook/workbook_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace zbq::workbook;
using zbq::cp932::literal;
using zbq::test::AssembledBook;
using zbq::test::sheetXml;
using zbq::test::TempDir;

// Names the step at which readThrough stopped; the tests cast it to int before comparing it with a
// case's expected step.
enum class FailsAt { Open, OpenSheet, ReadRows };

// Opens the workbook, its first sheet and reads all its rows, stopping at the first failure.
FailsAt readThrough(const std::string& path, ReadStage stage, ReadFailure& failure) {
    // The same stage goes to every call, so each step's failure records it. The test checks that
    // failure.stage equals the stage passed in. A null result means the failure was filled and
    // reading stops here.
    auto book = WorkbookReader::open(path, stage, &failure);
    if (!book) return FailsAt::Open;
    auto sheet = book->openSheet(0, stage, &failure);
    if (!sheet) return FailsAt::OpenSheet;
    // Rows 1 to 1048576 cover every row a sheet may have. The callback keeps nothing and returns
    // true on each row, so any refusal comes from the reader itself and not from the caller
    // stopping early.
    if (!sheet->readRows(
            1, 1048576, stage, [](const RangeRow&) { return true; }, &failure))
        return FailsAt::ReadRows;
    // Getting here means the damage went unnoticed. The case is reported as a test failure even
    // when its expected step is ReadRows, so a book that reads cleanly can never pass.
    ADD_FAILURE() << "read without a failure";
    return FailsAt::ReadRows;
}

// A book of one sheet named "S", holding the given sheet XML.
AssembledBook oneSheet(const std::string& sheet) {
    AssembledBook book;
    book.sheets.emplace_back("S", sheet);
    return book;
}

// The parts of the assembled book less the one named, so the rest of the package still refers to a
// part it no longer holds.
std::vector<std::pair<std::string, std::string>> partsWithout(const AssembledBook& book,
                                                              const std::string& part) {
    auto parts = zbq::test::assembledParts(book);
    std::erase_if(parts, [&](const auto& p) { return p.first == part; });
    return parts;
}

// One row with a single numeric cell A1 of 1. Most damage cases start from it or cut it.
std::string goodSheet() {
    return sheetXml(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
}

// Writes good.xlsx beside the workbook under test, in the same TempDir. It exists before the test
// counts the folder's entries, so it does not change that count.
std::string bytesOfGoodBook(const TempDir& dir) {
    const std::string p = dir.file("good.xlsx");
    zbq::test::writeAssembledBook(p, oneSheet(goodSheet()));
    return zbq::test::readFile(p);
}

// The book's parts stored uncompressed with true sizes and checksums, to be damaged one by one.
std::vector<zbq::test::RawZipEntry> storedEntries(const AssembledBook& book) {
    std::vector<zbq::test::RawZipEntry> entries;
    for (const auto& [name, data] : zbq::test::assembledParts(book))
        entries.push_back(
            {name, data, false, static_cast<uint32_t>(data.size()),
             static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()),
                                         static_cast<uInt>(data.size())))});
    return entries;
}

// The sheet with `unit` repeated over `mebibytes` MiB just before `before`, in a package of
// stored parts; the flood alone is deflated, so the file stays small.
void writeFlooded(const std::string& path, const std::string& sheet, const std::string& before,
                  const std::string& unit, std::size_t mebibytes) {
    // The marker must occur in the sheet. The sheet is split there: the text before it, the
    // repeated unit, then the marker and everything after it.
    const std::size_t at = sheet.find(before);
    auto entries = storedEntries(oneSheet(sheet));
    // Only the sheet part is swapped for the flooded entry; every other part stays stored as
    // storedEntries made it.
    for (auto& e : entries)
        if (e.name == "xl/worksheets/sheet1.xml")
            e = zbq::test::repeatedEntry(e.name, sheet.substr(0, at), unit, mebibytes,
                                         sheet.substr(at));
    zbq::test::writeFile(path, zbq::test::rawZip(entries));
}

// The book's parts deflated with true sizes and checksums, one of them then changed by `damage`.
std::string deflatedBook(const AssembledBook& book, const std::string& part,
                         const std::function<void(zbq::test::RawZipEntry&)>& damage) {
    // Damage is applied as soon as the named part's entry is built, so it starts from true sizes
    // and checksum, and every other part stays intact.
    std::vector<zbq::test::RawZipEntry> entries;
    for (const auto& [name, data] : zbq::test::assembledParts(book)) {
        entries.push_back(zbq::test::deflatedEntry(name, data));
        if (name == part) damage(entries.back());
    }
    return zbq::test::rawZip(entries);
}

// A sheet of many good rows, then `tail` in its last row (row `rows` + 1). Below 1 MiB, as the
// default makes it, a sheet is inflated as it is read; larger ones by a worker ahead of it.
constexpr int kRowsInflatedAhead = 60000;
// Row 1 takes 39 bytes and row 20000 takes 51, so the default 20000 rows come to about 1 MB. That
// is the only size these cases need. With 60000 rows the sheet is roughly three times as large and
// goes the inflate-ahead way.
std::string longSheet(const std::string& tail, int rows = 20000) {
    std::string data;
    for (int r = 1; r <= rows; ++r)
        data += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\"><v>" +
                std::to_string(r) + "</v></c></row>";
    // The tail sits in row rows + 1. Callers that give it cells name that row, as with B20001 and
    // B60001.
    return sheetXml(data + "<row r=\"" + std::to_string(rows + 1) + "\">" + tail + "</row>");
}

// The book's parts, each encrypted with a password, as zip archivers write them.
void writeEncryptedParts(const std::string& path, const AssembledBook& book) {
    int err = 0;
    // ZIP_TRUNCATE empties any file already at the path before the parts are added.
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    // The archive reads the parts' bytes only when it is closed.
    const auto parts = zbq::test::assembledParts(book);
    for (const auto& [name, data] : parts) {
        // A freep of 0 leaves the buffer with the caller. `parts` must therefore outlive
        // zip_close, which is when the archive reads the bytes.
        zip_source_t* src = zip_source_buffer(za, data.data(), data.size(), 0);
        const zip_int64_t index = zip_file_add(za, name.c_str(), src, ZIP_FL_OVERWRITE);
        ASSERT_GE(index, 0);
        ASSERT_EQ(
            zip_file_set_encryption(za, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, "secret"),
            0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// A damage case: `what` labels the trace, `make` writes the file at `path` or leaves it absent,
// and `at` and `error` are the step and error the reader must stop with.
struct Damage {
    const char* what;
    std::function<void(const std::string& path, const TempDir& dir)> make;
    FailsAt at;
    ReadError error;
};

// Writes a one-sheet book around the given sheet XML, whether or not that XML is well formed.
void assembled(const std::string& path, const std::string& sheet) {
    zbq::test::writeAssembledBook(path, oneSheet(sheet));
}

// Each case runs in a fresh TempDir, so no case depends on another's file or on the order of the
// list.
std::vector<Damage> damages() {
    using zbq::test::writeFile;
    // Captured by value by the cases that build a first row around damaged cells.
    const std::string row1 = R"(<row r="1">)";
    // The first three cases write no package at all: no file, an empty file and plain text. A
    // missing file gives CannotOpen; the other two give NotWorkbook.
    return {
        {"no file", [](const std::string&, const TempDir&) {}, FailsAt::Open,
         ReadError::CannotOpen},
        {"an empty file", [](const std::string& p, const TempDir&) { writeFile(p, ""); },
         FailsAt::Open, ReadError::NotWorkbook},
        {"a text file",
         [](const std::string& p, const TempDir&) { writeFile(p, "a\tb\r\n1\t2\r\n"); },
         FailsAt::Open, ReadError::NotWorkbook},
        {"a truncated package",
         [](const std::string& p, const TempDir& d) {
             const std::string good = bytesOfGoodBook(d);
             // Half of a good package's bytes. The expected error is Damaged, not NotWorkbook, so
             // the leading bytes are still taken as a package's.
             writeFile(p, good.substr(0, good.size() / 2));
         },
         FailsAt::Open, ReadError::Damaged},
        {"a zip package that holds no workbook",
         [](const std::string& p, const TempDir&) {
             // A well-formed zip with no workbook parts is refused as NotWorkbook. This differs
             // from the next case, where other workbook parts are present and the refusal is
             // Damaged.
             zbq::test::writeParts(p, {{"a.txt", "hello"}});
         },
         FailsAt::Open, ReadError::NotWorkbook},
        {"the workbook part missing",
         [](const std::string& p, const TempDir&) {
             zbq::test::writeParts(p, partsWithout(oneSheet(goodSheet()), "xl/workbook.xml"));
         },
         FailsAt::Open, ReadError::Damaged},
        {"a sheet part missing",
         [](const std::string& p, const TempDir&) {
             // The reader must fail at Open, not at openSheet, so a sheet whose part is absent is
             // found missing while the book is opened.
             zbq::test::writeParts(p,
                                   partsWithout(oneSheet(goodSheet()), "xl/worksheets/sheet1.xml"));
         },
         FailsAt::Open, ReadError::Damaged},
        {"the workbook part not XML",
         [](const std::string& p, const TempDir&) {
             // Halving workbook.xml leaves its root element unclosed.
             auto parts = zbq::test::assembledParts(oneSheet(goodSheet()));
             for (auto& [name, data] : parts)
                 if (name == "xl/workbook.xml") data.resize(data.size() / 2);
             zbq::test::writeParts(p, parts);
         },
         FailsAt::Open, ReadError::Damaged},
        {"more parts than a workbook has",
         [](const std::string& p, const TempDir&) {
             // One entry past ZipPackage::kMaxEntries is enough for TooLarge at Open.
             writeFile(p, zbq::test::manyPartsZip(ZipPackage::kMaxEntries + 1));
         },
         FailsAt::Open, ReadError::TooLarge},
        {"an encrypted package",
         [](const std::string& p, const TempDir&) {
             // Eight signature bytes, then zeros out to 1024 bytes.
             std::string cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
             cfb.resize(1024, '\0');
             const std::string name = "EncryptedPackage";
             // The name follows with a zero byte after each character, and the file is padded to
             // 4096 bytes. A file of this shape holding this name must be refused as Encrypted.
             for (char c : name)
                 cfb += std::string{c, '\0'};
             cfb.resize(4096, '\0');
             writeFile(p, cfb);
         },
         FailsAt::Open, ReadError::Encrypted},
        {"a package of encrypted parts",
         [](const std::string& p, const TempDir&) {
             // A zip whose parts each carry AES encryption must be refused as Encrypted too, not
             // as Damaged.
             writeEncryptedParts(p, oneSheet(goodSheet()));
         },
         FailsAt::Open, ReadError::Encrypted},
        {"a compound file that is no workbook",
         [](const std::string& p, const TempDir&) {
             std::string cfb("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
             // The same eight leading bytes, then filler with no stream name in it. The expected
             // result is Damaged, not NotWorkbook or Encrypted.
             cfb.resize(4096, '\x5A');
             writeFile(p, cfb);
         },
         FailsAt::Open, ReadError::Damaged},
        {"a sheet cut short",
         [](const std::string& p, const TempDir&) { assembled(p, goodSheet().substr(0, 150)); },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"end tags that do not match",
         [row1](const std::string& p, const TempDir&) {
             // <v> is closed by </c>, so the end tags do not nest.
             assembled(p, sheetXml(row1 + "<c><v>1</c></v></row>"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a '<' in an attribute value",
         [row1](const std::string& p, const TempDir&) {
             // A raw '<' inside a quoted attribute value must be refused, not passed over.
             assembled(p, sheetXml(row1 + R"(<c r="A1" x="a<b"><v>1</v></c></row>)"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"an undefined entity",
         [row1](const std::string& p, const TempDir&) {
             // &lol; is not one of the entities XML predefines.
             assembled(p, sheetXml(row1 + "<c><v>&lol;</v></c></row>"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a document type declaration",
         [](const std::string& p, const TempDir&) {
             // The declaration replaces the sheet's prolog, and everything from <worksheet> on is
             // kept. The body never uses the entities, so the declaration alone is what gets
             // refused.
             assembled(
                 p,
                 R"(<?xml version="1.0"?><!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;">]>)" +
                     goodSheet().substr(goodSheet().find("<worksheet")));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a string index past its table",
         [](const std::string& p, const TempDir&) {
             // A table of one item has only index 0, so index 1 is past its end.
             AssembledBook b =
                 oneSheet(sheetXml(R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)"));
             b.sharedStrings =
                 R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>a</t></si></sst>)";
             zbq::test::writeAssembledBook(p, b);
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a string index without a table",
         [](const std::string& p, const TempDir&) {
             // No sharedStrings is set, so index 0 has no table to resolve against.
             assembled(p, sheetXml(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"cells out of order",
         [](const std::string& p, const TempDir&) {
             // B1 comes before A1 within the row.
             assembled(
                 p, sheetXml(R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>2</v></c></row>)"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a cell in another row than its own",
         [](const std::string& p, const TempDir&) {
             // Cell A2 sits inside row 1.
             assembled(p, sheetXml(R"(<row r="1"><c r="A2"><v>1</v></c></row>)"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"rows out of order",
         [](const std::string& p, const TempDir&) {
             // Row 3 comes before row 2. The cells carry no r, so only the row order is wrong.
             assembled(
                 p,
                 sheetXml(R"(<row r="3"><c><v>1</v></c></row><row r="2"><c><v>2</v></c></row>)"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a cell past XFD",
         [](const std::string& p, const TempDir&) {
             // XFE is one column past XFD, the last of 16384.
             assembled(p, sheetXml(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a cell after XFD without r",
         [](const std::string& p, const TempDir&) {
             // A cell without r takes the column after the previous one. After XFD that would be
             // column 16385.
             assembled(p, sheetXml(R"(<row r="1"><c r="XFD1"><v>1</v></c><c><v>2</v></c></row>)"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a row past 1048576",
         [](const std::string& p, const TempDir&) {
             // One row past the last, 1048576.
             assembled(p, sheetXml(R"(<row r="1048577"><c><v>1</v></c></row>)"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a tag longer than the scanner takes",
         [](const std::string& p, const TempDir&) {
             // The attribute value alone is kMaxToken + 1 bytes, so the start tag cannot fit in
             // one scanner token.
             assembled(p, sheetXml(R"(<row r="1"><c r="A1" x=")" +
                                   std::string(zbq::workbook::XmlPullScanner::kMaxToken + 1, 'a') +
                                   R"("><v>1</v></c></row>)"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"elements nested without end",
         [](const std::string& p, const TempDir&) {
             // 100000 open <x> tags with none closed, passed to sheetXml as its second argument.
             std::string deep;
             for (int i = 0; i < 100000; ++i)
                 deep += "<x>";
             assembled(p, sheetXml("", deep));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"shared strings over the limit",
         [](const std::string& p, const TempDir&) {
             AssembledBook book = oneSheet(goodSheet());
             // The placeholder makes storedEntries emit a sharedStrings part, which the loop below
             // then replaces.
             book.sharedStrings = "<sst/>";
             auto entries = storedEntries(book);
             for (auto& e : entries)
                 if (e.name == "xl/sharedStrings.xml")
                     e = zbq::test::zerosEntry(
                         e.name, static_cast<uint32_t>(ZipPackage::kMaxUnpackedSize + 1));
             zbq::test::writeFile(p, zbq::test::rawZip(entries));
         },
         FailsAt::OpenSheet, ReadError::TooLarge},
        {"a shared-string table of empty items far beyond what its sheets can use",
         [](const std::string& p, const TempDir&) {
             AssembledBook book = oneSheet(goodSheet());
             book.sharedStrings = "<sst/>";
             auto entries = storedEntries(book);
             for (auto& e : entries)
                 if (e.name == "xl/sharedStrings.xml")
                     e = zbq::test::repeatedEntry(
                         e.name,
                         R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)",
                         "<si/>", 100, "</sst>");
             zbq::test::writeFile(p, zbq::test::rawZip(entries));
         },
         FailsAt::OpenSheet, ReadError::TooLarge},
        {"a sheet of one cell followed by a flood of comments",
         [](const std::string& p, const TempDir&) {
             // Each comment is 65543 bytes, so 80 MiB holds about 1280 of them. They follow
             // sheetData, where no cell can earn them an allowance.
             writeFlooded(p, goodSheet(), "</worksheet>", "<!--" + std::string(65536, 'x') + "-->",
                          80);
         },
         FailsAt::OpenSheet, ReadError::TooLarge},
        {"many valued cells followed by a flood the cells' own allowance would let through",
         [](const std::string& p, const TempDir&) {
             // 5,000 valued cells earn 80 MiB over the 64 MiB anything may take; what follows
             // the last of them is bounded on its own.
             std::string rows;
             // Each row holds one valued cell A1 to A5000.
             for (int r = 1; r <= 5000; ++r)
                 rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
                         "\"><v>1</v></c></row>";
             // 100 MiB of comments between the last row and </sheetData>.
             writeFlooded(p, sheetXml(rows), "</sheetData>",
                          "<!--" + std::string(65536, 'x') + "-->", 100);
         },
         FailsAt::OpenSheet, ReadError::TooLarge},
        {"rows of one number each padded with empty elements",
         [](const std::string& p, const TempDir&) {
             // About 5,300 valued cells in 80 MiB: within what their texts may take, far
             // beyond the markup they may bring.
             std::string padding;
             // 3750 empty <x/> elements, exactly 15000 bytes.
             while (padding.size() < 15000)
                 padding += "<x/>";
             // The flood's rows carry no r, so they number on from row 1.
             writeFlooded(p, goodSheet(), "</sheetData>",
                          "<row><c><v>1</v></c>" + padding + "</row>", 80);
         },
         FailsAt::OpenSheet, ReadError::TooLarge},
        {"styled empty cells each padded with more than a cell's markup",
         [](const std::string& p, const TempDir&) {
             // About 20,000 rows and cells in 80 MiB: each brings a few hundred bytes of
             // markup, not the 4 KiB beside it.
             writeFlooded(p, goodSheet(), "</sheetData>",
                          R"(<row><c s="1"/><!--)" + std::string(4000, 'x') + "--></row>", 80);
         },
         FailsAt::OpenSheet, ReadError::TooLarge},
        {"a sheet whose checksum fails",
         [](const std::string& p, const TempDir&) {
             // The checksum's lowest bit is flipped. The part is stored, so the mismatch is found
             // only when its bytes are checked.
             auto entries = storedEntries(oneSheet(goodSheet()));
             for (auto& e : entries)
                 if (e.name == "xl/worksheets/sheet1.xml") e.crc ^= 1;
             zbq::test::writeFile(p, zbq::test::rawZip(entries));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a sheet whose directory gives a wrong checksum, its local header the right one",
         [](const std::string& p, const TempDir&) {
             auto entries = storedEntries(oneSheet(goodSheet()));
             for (auto& e : entries)
                 if (e.name == "xl/worksheets/sheet1.xml") {
                     // Flips the directory's checksum by one bit.
                     e.crc ^= 1;
                     // Flips the local header's copy back, so only the directory is wrong. The
                     // refusal shows the directory's checksum is the one checked.
                     e.localCrcXor = 1;
                 }
             zbq::test::writeFile(p, zbq::test::rawZip(entries));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a deflated sheet whose directory gives a wrong checksum, its local header the right one",
         [](const std::string& p, const TempDir&) {
             // The same split checksum as the case above, for a deflated part.
             writeFile(p,
                       deflatedBook(oneSheet(goodSheet()), "xl/worksheets/sheet1.xml", [](auto& e) {
                           e.crc ^= 1;
                           e.localCrcXor = 1;
                       }));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a deflated sheet whose checksum fails",
         [](const std::string& p, const TempDir&) {
             // A deflated part whose inflated bytes do not match the directory's checksum.
             writeFile(p, deflatedBook(oneSheet(goodSheet()), "xl/worksheets/sheet1.xml",
                                       [](auto& e) { e.crc ^= 1; }));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a deflated sheet that inflates to more than its directory says",
         [](const std::string& p, const TempDir&) {
             // The directory says one byte fewer than the data inflates to.
             writeFile(p, deflatedBook(oneSheet(goodSheet()), "xl/worksheets/sheet1.xml",
                                       [](auto& e) { --e.unpackedSize; }));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a deflated sheet that inflates to less than its directory says",
         [](const std::string& p, const TempDir&) {
             // The directory says one byte more than the data inflates to.
             writeFile(p, deflatedBook(oneSheet(goodSheet()), "xl/worksheets/sheet1.xml",
                                       [](auto& e) { ++e.unpackedSize; }));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a deflated sheet whose stream is cut short",
         [](const std::string& p, const TempDir&) {
             // The 20000-row sheet gives a stream long enough that halving it cuts well inside the
             // deflate data.
             writeFile(p, deflatedBook(oneSheet(longSheet("")), "xl/worksheets/sheet1.xml",
                                       [](auto& e) { e.data.resize(e.data.size() / 2); }));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a deflated sheet whose stream is garbled",
         [](const std::string& p, const TempDir&) {
             writeFile(
                 p, deflatedBook(oneSheet(longSheet("")), "xl/worksheets/sheet1.xml", [](auto& e) {
                     // Inverts every seventh byte between a third and half of the compressed
                     // stream.
                     for (std::size_t i = e.data.size() / 3; i < e.data.size() / 2; i += 7)
                         e.data[i] = static_cast<char>(~e.data[i]);
                 }));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a sheet inflated ahead whose checksum fails",
         [](const std::string& p, const TempDir&) {
             // 60000 rows send the sheet to the worker that inflates ahead. A checksum failure
             // found there must still surface at openSheet.
             writeFile(p, deflatedBook(oneSheet(longSheet("", kRowsInflatedAhead)),
                                       "xl/worksheets/sheet1.xml", [](auto& e) { e.crc ^= 1; }));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a sheet inflated ahead whose stream is cut short",
         [](const std::string& p, const TempDir&) {
             // The stream cut short on the inflate-ahead path must also fail at openSheet, not
             // later.
             writeFile(p, deflatedBook(oneSheet(longSheet("", kRowsInflatedAhead)),
                                       "xl/worksheets/sheet1.xml",
                                       [](auto& e) { e.data.resize(e.data.size() / 2); }));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a sheet inflated ahead that ends inside an element",
         [](const std::string& p, const TempDir&) {
             std::string sheet = longSheet("", kRowsInflatedAhead);
             // Half of the sheet's text, ending inside some element, written as a complete part.
             assembled(p, sheet.substr(0, sheet.size() / 2));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a number that is none after many rows inflated ahead",
         [](const std::string& p, const TempDir&) {
             // B60001 is a cell in row rows + 1. "12x" is no number, and it fails only at
             // ReadRows, even when the sheet was inflated ahead. Structure is checked by
             // openSheet, while numbers are checked as rows are read.
             assembled(p, longSheet(R"(<c r="B60001"><v>12x</v></c>)", kRowsInflatedAhead));
         },
         FailsAt::ReadRows, ReadError::Damaged},
        {"deflated shared strings whose checksum fails",
         [](const std::string& p, const TempDir&) {
             // A one-item table that stays in range. Only its checksum is damaged below.
             AssembledBook book = oneSheet(goodSheet());
             book.sharedStrings =
                 R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>a</t></si></sst>)";
             // Only the shared-strings part is deflated with a flipped checksum; the sheet is
             // sound.
             writeFile(p, deflatedBook(book, "xl/sharedStrings.xml", [](auto& e) { e.crc ^= 1; }));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"end tags that do not match after many rows",
         [](const std::string& p, const TempDir&) { assembled(p, longSheet("<c><v>1</c></v>")); },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a string index past its table after many rows",
         [](const std::string& p, const TempDir&) {
             // No table is set, yet the bad index after 20000 rows fails at openSheet. Indexes are
             // checked while the sheet is opened.
             assembled(p, longSheet(R"(<c r="B20001" t="s"><v>0</v></c>)"));
         },
         FailsAt::OpenSheet, ReadError::Damaged},
        {"a number that is none",
         [](const std::string& p, const TempDir&) {
             // A value of "12x" fails only when rows are read, and only as Damaged.
             assembled(p, sheetXml(R"(<row r="1"><c r="A1"><v>12x</v></c></row>)"));
         },
         FailsAt::ReadRows, ReadError::Damaged},
    };
}

TEST(WorkbookReaderDamage, RefusesEachDamageWithItsStagesMessageAndTouchesNothing) {
    // Every damage is read under each of the three stages. The message depends only on the stage,
    // and a line is added when the book is encrypted.
    const std::pair<ReadStage, const char*> stages[] = {
        {ReadStage::ListSheets, "Excelのシート名の取得に失敗しました。処理を中止します。"},
        {ReadStage::ReadItems, "Excelからの読込に失敗しました。処理を中止します。"},
        {ReadStage::ReadData, "Excelからのデータ読込に失敗しました。処理を中止します。"},
    };
    // Each case gets its own folder, so one case cannot change another's baseline.
    for (const Damage& d : damages()) {
        SCOPED_TRACE(d.what);
        TempDir dir;
        const std::string path = dir.file("book.xlsx");
        d.make(path, dir);
        // For "no file" the path stays absent, and only the folder count is compared.
        const bool exists = std::filesystem::exists(path);
        const std::string before = exists ? zbq::test::readFile(path) : "";
        // The folder's entries are counted after `make`. A file the reader left behind, good.xlsx
        // included, would change the count.
        const std::size_t entries = zbq::test::entriesIn(dir.path());
        for (const auto& [stage, message] : stages) {
            ReadFailure failure;
            // The step and error enums are compared as ints. The detail text is printed on a
            // mismatch.
            EXPECT_EQ(static_cast<int>(readThrough(path, stage, failure)), static_cast<int>(d.at));
            EXPECT_EQ(static_cast<int>(failure.error), static_cast<int>(d.error)) << failure.detail;
            EXPECT_EQ(failure.stage, stage);
            // A password-protected workbook is told as such on a line of its own.
            const std::string why =
                d.error == ReadError::Encrypted
                    ? "\n" + literal("パスワードで保護されたブックは読み込めません。")
                    : "";
            // The message is compared after literal, as every expected text in this file is.
            EXPECT_EQ(readFailureMessage(failure), literal(message) + why);
        }
        // The folder keeps the same number of entries after all three reads.
        EXPECT_EQ(zbq::test::entriesIn(dir.path()), entries);
        if (exists) {
            // Reading must not change a byte of the damaged file.
            EXPECT_EQ(zbq::test::readFile(path), before);
        }
    }
}

// A local header may differ from its directory entry where the data is not concerned: a time
// stamp 2 s off, as a real export had it, or the CRC and sizes a streaming writer did not know
// yet. The directory's are the ones each part is checked against as it inflates.
TEST(WorkbookReaderDamage, LocalHeadersThatDifferOutsideTheDataAreRead) {
    AssembledBook book = oneSheet(
        sheetXml(R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1" t="s"><v>0</v></c></row>)"));
    // count is 9 while the table holds one item. The disagreeing count attribute must not stop the
    // read.
    book.sharedStrings =
        R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="9"><si><t>a</t></si></sst>)";
    const std::pair<const char*, std::function<void(zbq::test::RawZipEntry&)>> cases[] = {
        {"time stamps 2 s apart", [](auto& e) { e.localTimeDelta = 1; }},
        {"CRC and sizes unknown to the local header",
         [](auto& e) {
             // XOR with its own value zeroes the local checksum.
             e.localCrcXor = e.crc;
             // Wraps modulo 2^32 to minus the data's length. For 100 bytes that is 4294967196, and
             // 100 plus it is 0.
             e.localSizeDelta = 0u - static_cast<uint32_t>(e.data.size());
         }},
    };
    for (const auto& [what, differ] : cases) {
        for (const bool deflated : {false, true}) {
            SCOPED_TRACE(std::string(what) + (deflated ? ", deflated" : ", stored"));
            // Entries are rebuilt for each pass, so the deflated pass starts again from the raw
            // bytes.
            auto entries = storedEntries(book);
            for (auto& e : entries) {
                // storedEntries holds the uncompressed bytes, so deflatedEntry compresses the true
                // part.
                if (deflated) e = zbq::test::deflatedEntry(e.name, e.data);
                // Every part differs this way, the workbook and shared strings included, not only
                // the sheet.
                differ(e);
            }
            TempDir dir;
            const std::string path = dir.file("book.xlsx");
            zbq::test::writeFile(path, zbq::test::rawZip(entries));
            ReadFailure failure;
            auto reader = WorkbookReader::open(path, ReadStage::ReadData, &failure);
            ASSERT_TRUE(reader) << failure.detail;
            auto sheet = reader->openSheet(0, ReadStage::ReadData, &failure);
            ASSERT_TRUE(sheet) << failure.detail;
            std::vector<std::string> texts;
            // Only row 1 is read. Its second cell resolves shared-string index 0 to "a".
            EXPECT_TRUE(sheet->readRows(
                1, 1, ReadStage::ReadData,
                [&](const RangeRow& r) {
                    for (const ReadCell& c : r.cells)
                        texts.push_back(c.text);
                    return true;
                },
                &failure))
                << failure.detail;
            EXPECT_EQ(texts, (std::vector<std::string>{"1", "a"}));
        }
    }
}

// What bounds markup leaves out: the cells' own texts, however long, read whole. Counted as
// markup, the texts of either sheet would pass the bound.
TEST(WorkbookReaderDamage, LongCellTextsAreNoPadding) {
    TempDir dir;
    const std::string path = dir.file("long.xlsx");
    // 15000 bytes: the same size as the padding that is refused in the damage cases.
    const std::string text(15000, 'a');
    // About 5,500 inline strings, and 2,700 formula texts with their results, in 80 MiB.
    writeFlooded(path, goodSheet(), "</sheetData>",
                 R"(<row><c t="inlineStr"><is><t>)" + text + "</t></is></c></row>", 80);
    // The second book puts the same text in both a formula and its result.
    writeFlooded(dir.file("values.xlsx"), goodSheet(), "</sheetData>",
                 R"(<row><c t="str"><f>)" + text + "</f><v>" + text + "</v></c></row>", 80);
    // Both books are read the same way, and each must read whole.
    for (const std::string& p : {path, dir.file("values.xlsx")}) {
        SCOPED_TRACE(p);
        ReadFailure failure;
        auto book = WorkbookReader::open(p, ReadStage::ReadData, &failure);
        ASSERT_TRUE(book) << failure.detail;
        auto sheet = book->openSheet(0, ReadStage::ReadData, &failure);
        ASSERT_TRUE(sheet) << failure.detail;
        std::size_t rows = 0;
        EXPECT_TRUE(sheet->readRows(
            1, 1048576, ReadStage::ReadData,
            [&](const RangeRow& r) {
                // Row 1 is the good sheet's own row. Every later row counts only when its text
                // comes through intact.
                rows += r.row > 1 && r.cells[0].text == text;
                return true;
            },
            &failure))
            << failure.detail;
        // Each flooded row arrived: rows after row 1, plus row 1, equal the used range's last row.
        EXPECT_EQ(rows + 1, sheet->usedRange().lastRow);
        // Over 2000 rows rules out a sheet cut short but still counted.
        EXPECT_GT(rows, 2000u);
    }
}

// Styled empty cells are the program's own: a table of one number a row under borders across
// a thousand columns, and a formatted area far below the last value, read whole. Counted as
// markup of the valued cells alone, either was refused as inflating to more than its cells hold.
TEST(WorkbookReaderDamage, FormattedRangesAProgramWritesAreRead) {
    std::string styled;
    // Each empty cell is ten bytes, so the row unit holds about 10 KB of styled markup.
    for (int c = 0; c < 1000; ++c)
        styled += R"(<c s="1"/>)";
    struct Case {
        const char* what;
        std::string unit;
        bool valued;  // each row holds a number
    };
    // Taking the first 1000 bytes of the thousand cells keeps a hundred of them.
    const Case cases[] = {
        {"a number and a thousand styled empty cells a row",
         "<row><c><v>1</v></c>" + styled + "</row>", true},
        {"a hundred styled empty cells a row after the last value",
         "<row>" + styled.substr(0, 1000) + "</row>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("formatted.xlsx");
        // 80 MiB of the unit before </sheetData>, after the good sheet's row 1.
        writeFlooded(path, goodSheet(), "</sheetData>", c.unit, 80);
        ReadFailure failure;
        auto book = WorkbookReader::open(path, ReadStage::ReadData, &failure);
        // openSheet runs only on an opened book, so a failure at either step reports its detail
        // and the next case still runs.
        auto sheet = book ? book->openSheet(0, ReadStage::ReadData, &failure) : nullptr;
        if (!sheet) {
            ADD_FAILURE() << failure.detail;
            continue;
        }
        std::size_t ones = 0, rows = 0;
        EXPECT_TRUE(sheet->readRows(
            1, 1048576, ReadStage::ReadData,
            [&](const RangeRow& r) {
                ++rows;
                ones += r.cells[0].text == "1";
                return true;
            },
            &failure))
            << failure.detail;
        const uint32_t lastRow = sheet->usedRange().lastRow;
        // One callback per row up to the last, so no row was skipped or cut off.
        EXPECT_EQ(rows, lastRow);
        if (c.valued) {
            EXPECT_GT(lastRow, 8000u);
            // Each row holds its 1, so the styled cells beside it did not push the value out.
            EXPECT_EQ(ones, lastRow);
        } else {
            // Rows of styled empty cells add no value, so the used range stays at row 1.
            EXPECT_EQ(lastRow, 1u) << "styled empty cells hold no value";
            EXPECT_EQ(ones, 1u);
        }
    }
}

// A text CP932 cannot hold, inline or shared, escaped or not, comes in with a "?" for each such
// character; the rows around it are read as ever.
TEST(WorkbookReaderDamage, ATextShiftJisCannotHoldComesInWithQuestionMarks) {
    // text is the cell's source, shared chooses a shared string over an inline one, read is the
    // expected UTF-8, and replaced tells whether any character became "?".
    struct Case {
        const char* text;
        bool shared;
        const char* read;  // UTF-8
        bool replaced;
    };
    const Case cases[] = {
        {"①", false, "①", false},
        {"～", true, "～", false},
        {"\xE3\x80\x9C", false, "～", false},  // WAVE DASH becomes ～
        {"😀", false, "?", true},
        {"𠮷", true, "?", true},
        {"_xD83D__xDE00_", false, "?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        const std::string path = dir.file("book.xlsx");
        AssembledBook b;
        // The text sits in C12, the third cell counting from column A.
        const std::string cell = c.shared ? R"(<c r="C12" t="s"><v>0</v></c>)"
                                          : std::string(R"(<c r="C12" t="inlineStr"><is><t>)") +
                                                c.text + "</t></is></c>";
        b.sheets.emplace_back(
            "表",
            sheetXml(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="12">)" + cell + "</row>"));
        if (c.shared)
            b.sharedStrings =
                std::string(
                    R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>)") +
                c.text + "</t></si></sst>";
        zbq::test::writeAssembledBook(path, b);
        ReadFailure failure;
        auto book = WorkbookReader::open(path, ReadStage::ReadData, &failure);
        ASSERT_TRUE(book) << failure.detail;
        auto sheet = book->openSheet(0, ReadStage::ReadData, &failure);
        ASSERT_TRUE(sheet) << failure.detail;
        std::vector<uint32_t> rows;
        ReadCell read;
        EXPECT_TRUE(sheet->readRows(
            1, 12, ReadStage::ReadData,
            [&](const RangeRow& r) {
                rows.push_back(r.row);
                // cells[2] is column C, so a row's cells are placed from column A.
                if (r.row == 12) read = r.cells[2];
                return true;
            },
            &failure))
            << failure.detail;
        // Rows 1 to 12 all arrive, the ten empty ones among them.
        EXPECT_EQ(rows.size(), 12u);
        // Compared after literal, as the expected messages are.
        EXPECT_EQ(read.text, literal(c.read));
        EXPECT_EQ(read.replaced, c.replaced);
    }
    // A sheet name CP932 cannot hold is listed the same way, beside the others.
    TempDir dir;
    const std::string path = dir.file("book.xlsx");
    AssembledBook b;
    // The first name has a character with no CP932 form. The second has none such, so each sheet's
    // own flag is tested.
    b.sheets.emplace_back("😀", goodSheet());
    b.sheets.emplace_back("表", goodSheet());
    zbq::test::writeAssembledBook(path, b);
    ReadFailure failure;
    auto book = WorkbookReader::open(path, ReadStage::ListSheets, &failure);
    ASSERT_TRUE(book) << failure.detail;
    ASSERT_EQ(book->sheets().size(), 2u);
    // The unmappable name becomes "?", and the flag is set on that sheet alone.
    EXPECT_EQ(book->sheets()[0].name, "?");
    EXPECT_TRUE(book->sheets()[0].replaced);
    EXPECT_EQ(book->sheets()[1].name, literal("表"));
    EXPECT_FALSE(book->sheets()[1].replaced);
}

// Bytes changed anywhere in a .xls file: each is read or refused, never read out of bounds (the
// sanitizer builds catch that).
TEST(WorkbookReaderDamage, SurvivesDamagedXlsFiles) {
    TempDir dir;
    const std::string good = dir.file("good.xls");
    // A good .xls to seed every damaged copy.
    zbq::test::writeXlwtBook(good, false);
    const std::string seed = zbq::test::readFile(good);
    ASSERT_FALSE(seed.empty());
    // A fixed seed makes the same 200 copies on every run.
    std::mt19937 rng(7);
    int refused = 0;
    for (int i = 0; i < 200; ++i) {
        std::string bytes = seed;
        // Between one and eight random bytes are overwritten at random places.
        for (unsigned k = 0, flips = 1 + rng() % 8; k < flips; ++k)
            bytes[rng() % bytes.size()] = static_cast<char>(rng());
        // One time in four the copy is also cut to between 8 and one less than its full size.
        if (rng() % 4 == 0) bytes.resize(8 + rng() % (bytes.size() - 8));
        const std::string path = dir.file("bad.xls");
        zbq::test::writeFile(path, bytes);
        ReadFailure failure;
        auto book = WorkbookReader::open(path, ReadStage::ReadData, &failure);
        // A refusal must name an error other than None.
        if (!book) {
            ++refused;
            EXPECT_NE(failure.error, ReadError::None);
            continue;
        }
        // Every sheet of a book that opens is read through. The outcome is not checked; the read
        // only has to end.
        for (std::size_t s = 0; s < book->sheets().size(); ++s)
            if (auto sheet = book->openSheet(s, ReadStage::ReadData, &failure))
                sheet->readRows(
                    1, 1048576, ReadStage::ReadData, [](const RangeRow&) { return true; },
                    &failure);
    }
    // At least one of the 200 copies must be refused, so the damage reaches the checks.
    EXPECT_GT(refused, 0);
}

// One shared string named by many cells: the reader keeps the text once and each cell as its
// index, so a small file of 32 MB of cells reads in a few times its own size; what the import
// writes of it is the import's budget to bound.
TEST(WorkbookReaderDamage, AnXlsFileOfOneSharedStringInManyCellsReads) {
    TempDir dir;
    const std::string path = dir.file("shared.xls");
    // 8000 characters in each of 4000 cells make 32,000,000 bytes of text.
    zbq::test::writeXlwtSharedStringBook(path, 8000, 4000);  // 32 MB of cells
    // Under 200000 bytes on disk, so the string is stored once and named by index.
    ASSERT_LT(std::filesystem::file_size(path), 200000u);
    ReadFailure failure;
    auto book = WorkbookReader::open(path, ReadStage::ListSheets, &failure);
    ASSERT_NE(book, nullptr) << failure.detail;
    auto sheet = book->openSheet(0, ReadStage::ReadData, &failure);
    ASSERT_NE(sheet, nullptr) << failure.detail;
    uint32_t rows = 0;
    ASSERT_TRUE(sheet->readRows(
        1, 1048576, ReadStage::ReadData,
        [&](const RangeRow& row) {
            // Counts each cell that arrives as the full 8000 characters.
            rows += row.cells[0].text == std::string(8000, 'x');
            return true;
        },
        &failure));
    EXPECT_EQ(rows, 4000u);
}

// A FIFO, a device or a folder named as a workbook is refused unread, whatever its name says,
// and a FIFO nobody writes to does not stop the reader in open(). Should it, a watchdog opens
// the FIFO's other end after a while, so that the test fails instead of hanging.
TEST(WorkbookReaderDamage, AnythingButARegularFileIsRefusedUnread) {
    TempDir dir;
    const std::string fifo = dir.file("pipe.xlsx");
    // A FIFO with nothing on its other end.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = dir.file("zero.xls");
    // A .xls name that leads to a device with no end.
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::string folder = dir.file("folder.xlsx");
    std::filesystem::create_directory(folder);
    for (const std::string& path : {fifo, zero, folder}) {
        SCOPED_TRACE(path);
        std::atomic<bool> done{false}, unblocked{false};
        // The watchdog waits up to 3 s for open() to return. After that, for the FIFO only, it
        // opens the write end again and again until done is set.
        std::thread watchdog([&] {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (!done && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            while (!done && path == fifo) {
                // Opening a FIFO's write end with O_NONBLOCK fails while no reader has it open.
                // Success therefore means the reader had opened the FIFO.
                const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    unblocked = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        ReadFailure failure;
        EXPECT_EQ(WorkbookReader::open(path, ReadStage::ListSheets, &failure), nullptr);
        // Set after open() returns, so the watchdog stops in time and join does not wait out the
        // deadline.
        done = true;
        watchdog.join();
        EXPECT_FALSE(unblocked) << "the reader waited in open()";
        // All three paths are refused as NotWorkbook and reported with the sheet-listing stage's
        // message.
        EXPECT_EQ(failure.error, ReadError::NotWorkbook) << failure.detail;
        EXPECT_EQ(readFailureMessage(failure),
                  literal("Excelのシート名の取得に失敗しました。処理を中止します。"));
    }
    // A file past any workbook's size, sparse here, is refused before it is read.
    const std::string huge = dir.file("huge.xlsx");
    // Starts with a zip local-header signature, so only its size can lead to refusal.
    std::ofstream(huge) << "PK\3\4";
    // resize_file extends the file sparsely to one byte past WorkbookReader::kMaxFileSize.
    std::filesystem::resize_file(huge, WorkbookReader::kMaxFileSize + 1);
    ReadFailure failure;
    EXPECT_EQ(WorkbookReader::open(huge, ReadStage::ListSheets, &failure), nullptr);
    // TooLarge, not Damaged, even though nothing past the four leading bytes is a package.
    EXPECT_EQ(failure.error, ReadError::TooLarge) << failure.detail;
}

}  // namespace
