// What reading a .xls costs in memory, counted by this program's own allocator: every byte the
// reader asks of operator new while a workbook is listed, a sheet opened and read whole stays
// within twice the file and a small allowance, whatever the workbook holds (empty CONTINUE
// records by the million, a sheet out of row order, a million merged areas, millions of shared
// strings of one character or of characters CP932 writes wider). Its own program,
// since it replaces operator new for everything in it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/workbook/workbook_reader.h"
#include "tests/platform_workbook/biff_writer.h"
#include "tests/support/temp_dir.h"

namespace {

std::atomic<std::size_t> live{0}, peak{0};

// Each block carries its size in front of it, so that delete knows what it gives back.
constexpr std::size_t kHead = alignof(std::max_align_t);

void* take(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHead));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = live += size;
    for (std::size_t p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
    }
    return block + kHead;
}

void give(void* p) {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHead;
    live -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
    return take(size);
}
void* operator new[](std::size_t size) {
    return take(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return take(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return take(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    give(p);
}
void operator delete[](void* p) noexcept {
    give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    give(p);
}

namespace {

using namespace zbq::workbook;
using namespace zbq::test::biff;
using zbq::test::TempDir;

// What the reader may hold beyond twice the file: its tables by row and column, the formats,
// the cells of a row.
constexpr std::size_t kAllowance = std::size_t{4} << 20;

struct Cost {
    std::size_t file = 0, peak = 0, cells = 0;
};

// The workbook written at `path`, then read as the import reads it, the peak of what the
// reading held above what was held before it.
Cost readWhole(const std::string& path, const Book& book) {
    writeCompound(path, "Workbook", stream(book));
    Cost cost;
    cost.file = zbq::test::readFile(path).size();
    const std::size_t before = live;
    peak = before;
    {
        ReadFailure failure;
        auto wb = WorkbookReader::open(path, ReadStage::ListSheets, &failure);
        EXPECT_TRUE(wb) << failure.detail;
        if (!wb) return cost;
        auto sheet = wb->openSheet(0, ReadStage::ReadData, &failure);
        EXPECT_TRUE(sheet) << failure.detail;
        if (!sheet) return cost;
        EXPECT_TRUE(sheet->readRows(
            1, 1048576, ReadStage::ReadData,
            [&](const RangeRow& row) {
                for (const ReadCell& c : row.cells)
                    cost.cells += c.kind != CellKind::Empty;
                return true;
            },
            &failure))
            << failure.detail;
    }
    cost.peak = peak - before;
    return cost;
}

// A shared string table of `entries` (each a BIFF8 string), its SST record and CONTINUE records
// filled up to the record size a spreadsheet program writes, cut between strings.
std::string sharedTable(const std::vector<std::string>& entries) {
    constexpr std::size_t kRecord = 8224;
    std::string out;
    std::string data =
        le32(static_cast<uint32_t>(entries.size())) + le32(static_cast<uint32_t>(entries.size()));
    uint16_t type = kSst;
    for (const std::string& e : entries) {
        if (data.size() + e.size() > kRecord) {
            out += record(type, data);
            type = kContinue;
            data.clear();
        }
        data += e;
    }
    return out + record(type, data);
}

// A sheet whose cells name the first, a middle and the last of `n` shared strings.
std::string cellsNaming(uint32_t n) {
    return record(kLabelSst, cell(0, 0) + le32(0)) + record(kLabelSst, cell(1, 0) + le32(n / 2)) +
           record(kLabelSst, cell(2, 0) + le32(n - 1));
}

TEST(XlsMemory, ReadingStaysWithinTwiceTheFile) {
    TempDir dir;
    struct Case {
        const char* what;
        Book book;
        std::size_t cells;
    };
    std::vector<Case> cases;
    {
        // Empty CONTINUE records after the shared strings and after a text cell.
        std::string empty;
        for (int i = 0; i < 1000000; ++i)
            empty += record(kContinue, "");
        Book b;
        b.globals = record(kSst, le32(1) + le32(1) + text16("a")) + empty;
        b.sheets = {{"S", record(kLabelSst, cell(0, 0) + le32(0)) +
                              record(kLabel, cell(1, 0) + text16("b")) + empty}};
        cases.push_back({"empty CONTINUE records", std::move(b), 2});
    }
    {
        // A sheet written from its last row up, each cell twice.
        std::string cells;
        for (int r = 65535; r >= 0; --r)
            for (uint16_t c = 0; c < 8; ++c)
                cells += record(kRk, cell(static_cast<uint16_t>(r), c) + le32(1u << 2 | 2)) +
                         record(kRk, cell(static_cast<uint16_t>(r), c) + le32(2u << 2 | 2));
        Book b;
        b.sheets = {{"S", cells}};
        cases.push_back({"rows out of order", std::move(b), 65536 * 8});
    }
    {
        // A million merged areas, none over a valued cell.
        std::string merges;
        for (int k = 0; k < 1000; ++k) {
            std::string data = le16(1000);
            for (int i = 0; i < 1000; ++i) {
                const auto row = static_cast<uint16_t>((k * 1000 + i) % 65535 + 1);
                data += le16(row) + le16(row) + le16(1) + le16(2);
            }
            merges += record(kMergedCells, data);
        }
        Book b;
        b.sheets = {{"S", record(kNumber, cell(0, 0) + f64(1)) + merges}};
        cases.push_back({"merged areas", std::move(b), 1});
    }
    {
        // A stream that is mostly shared strings of one character each: the table costs no more
        // than the bytes it takes in the file.
        const std::vector<std::string> entries(8000000, text16("a"));
        Book b;
        b.globals = sharedTable(entries);
        b.sheets = {{"S", cellsNaming(8000000)}};
        cases.push_back({"one-character shared strings", std::move(b), 3});
    }
    {
        // Shared strings of characters one byte wide in the file and two in CP932.
        const std::string times = le16(8) + '\0' + std::string(8, '\xD7');  // "×" eight times
        const std::vector<std::string> entries(2000000, times);
        Book b;
        b.globals = sharedTable(entries);
        b.sheets = {{"S", cellsNaming(2000000)}};
        cases.push_back({"shared strings that grow in CP932", std::move(b), 3});
    }
    for (const Case& c : cases) {
        const Cost cost = readWhole(dir.file("m.xls"), c.book);
        EXPECT_EQ(cost.cells, c.cells) << c.what;
        EXPECT_LE(cost.peak, 2 * cost.file + kAllowance)
            << c.what << ": " << cost.peak << " bytes held for a file of " << cost.file;
    }
}

}  // namespace
