// Row-by-row workbooks over libxlsxwriter's constant-memory mode, committed through AtomicFile.
#include "platform/workbook/xlsx_row_writer.h"

#include <sys/stat.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "platform/core/atomic_file.h"

namespace zbq::workbook {

namespace {

// Past this many cells the sheet's XML may pass the 4 GB a plain zip entry can hold.
constexpr std::uint64_t kZip64Cells = 50'000'000;

// Builds the cell's number format code: grouped with two decimals gives "#,##0.00", and ungrouped
// with none gives "0". A zero or negative decimals count adds no decimal part.
std::string numberFormat(NumberForm form) {
    std::string text = form.grouped ? "#,##0" : "0";
    if (form.decimals > 0) text += '.' + std::string(static_cast<std::size_t>(form.decimals), '0');
    return text;
}

}  // namespace

// Everything one open workbook needs. It exists only after open() and lives as long as the writer,
// so the tmpdir text and the formats handed to the library stay valid until the workbook is
// closed.
struct XlsxRowWriter::State {
    explicit State(const std::string& target) : file(target) {}
    AtomicFile file;
    std::string scratchDir;
    lxw_workbook* book = nullptr;
    lxw_worksheet* sheet = nullptr;
    // rows and columns are the bounds given to open(). row and column are the zero-based cursor of
    // the next cell.
    std::uint64_t rows = 0, columns = 0;
    std::uint64_t row = 0, column = 0;
    // Holds one library format for each distinct (decimals, grouped) pair. Each is made on first
    // use and reused by every later cell of that form.
    std::map<std::pair<std::int32_t, bool>, lxw_format*> formats;
    // Set by any failure. Every later call then refuses, so a workbook that lost a cell never
    // reaches commit.
    bool failed = false;
};

XlsxRowWriter::XlsxRowWriter(std::string targetPath) : target_(std::move(targetPath)) {}

XlsxRowWriter::~XlsxRowWriter() {
    // Closing is the only way to free a libxlsxwriter workbook; what it writes is the
    // temporary, which AtomicFile then removes.
    if (state_ && state_->book) workbook_close(state_->book);
}

// Keeps only the first message, since later failures usually follow from it. Always returns false,
// so callers can return its result directly.
bool XlsxRowWriter::fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    if (state_) state_->failed = true;
    return false;
}

bool XlsxRowWriter::open(std::uint64_t rows, std::uint64_t columns) {
    if (state_) return fail("the workbook is already open");
    if (!fits(rows, columns)) return fail("the table is larger than a sheet");
    // State is made before the temporary opens. A failure below leaves state_ set with no book, so
    // later calls report the workbook as not open and the destructor has nothing to close.
    state_ = std::make_unique<State>(target_);
    State& s = *state_;
    if (!s.file.open())
        return fail(std::string("cannot write here: ") + std::strerror(s.file.error()));
    // Beside the temporary, reached through the folder the target's walk opened.
    s.scratchDir = s.file.where().pathOf(".");
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = s.scratchDir.data();
    // The choice rests on the declared size, not on what is written. For example, 10,000 rows by
    // 6,000 columns is 60,000,000 cells, above the limit, so the package uses zip64.
    options.use_zip64 = rows * columns > kZip64Cells ? LXW_TRUE : LXW_FALSE;
    s.book = workbook_new_opt(s.file.tempPath().c_str(), &options);
    if (!s.book) return fail("cannot start a workbook");
    s.sheet = workbook_add_worksheet(s.book, nullptr);
    if (!s.sheet) return fail("cannot add a sheet");
    s.rows = rows;
    s.columns = columns;
    return true;
}

bool XlsxRowWriter::nextCell() {
    // Checks the cursor before a cell is written. With three declared columns, the fourth cell of
    // a row fails here, as does any cell after the last declared row has ended.
    if (!state_ || !state_->book || state_->failed) return fail("the workbook is not open");
    if (state_->row >= state_->rows || state_->column >= state_->columns)
        return fail("a cell outside the declared table");
    return true;
}

bool XlsxRowWriter::addText(std::string_view utf8) {
    if (!nextCell()) return false;
    State& s = *state_;
    // The library wants a terminated string; a cell's text is short, so one copy costs little.
    const std::string text(utf8);
    const lxw_error err =
        worksheet_write_string(s.sheet, static_cast<lxw_row_t>(s.row),
                               static_cast<lxw_col_t>(s.column), text.c_str(), nullptr);
    // The message counts rows from one, as a spreadsheet shows them.
    if (err != LXW_NO_ERROR)
        return fail("row " + std::to_string(s.row + 1) + ": " + lxw_strerror(err));
    ++s.column;
    return true;
}

bool XlsxRowWriter::addNumber(double value, NumberForm form) {
    if (!nextCell()) return false;
    State& s = *state_;
    lxw_format* format = nullptr;
    // A plain integer needs no format of its own: General shows it as the grid does.
    if (form.grouped || form.decimals > 0) {
        auto key = std::make_pair(form.decimals, form.grouped);
        auto found = s.formats.find(key);
        if (found == s.formats.end()) {
            lxw_format* made = workbook_add_format(s.book);
            if (!made) return fail("cannot add a number format");
            format_set_num_format(made, numberFormat(form).c_str());
            found = s.formats.emplace(key, made).first;
        }
        format = found->second;
    }
    const lxw_error err = worksheet_write_number(s.sheet, static_cast<lxw_row_t>(s.row),
                                                 static_cast<lxw_col_t>(s.column), value, format);
    if (err != LXW_NO_ERROR)
        return fail("row " + std::to_string(s.row + 1) + ": " + lxw_strerror(err));
    ++s.column;
    return true;
}

// Moves past a cell without writing anything, so the sheet holds no entry there.
bool XlsxRowWriter::addEmpty() {
    if (!nextCell()) return false;
    ++state_->column;
    return true;
}

// A row may end before all its columns are filled, and the rest of the row stays empty. Ending
// more rows than were declared fails.
bool XlsxRowWriter::endRow() {
    if (!state_ || !state_->book || state_->failed) return fail("the workbook is not open");
    if (state_->row >= state_->rows) return fail("a row outside the declared table");
    ++state_->row;
    state_->column = 0;
    return true;
}

bool XlsxRowWriter::commit() {
    if (!state_ || !state_->book || state_->failed) return fail("the workbook is not open");
    State& s = *state_;
    // Closing writes the whole package into the temporary, which must be complete before
    // AtomicFile puts it at the target.
    const lxw_error err = workbook_close(s.book);
    // Cleared at once, whether or not closing succeeded, so the destructor never closes the same
    // workbook a second time.
    s.book = nullptr;
    if (err != LXW_NO_ERROR)
        return fail(std::string("cannot write the workbook: ") + lxw_strerror(err));
    if (!s.file.commit())
        return fail(std::string("cannot replace the file: ") + std::strerror(s.file.error()));
    return true;
}

// Reports whether a ".~lock.<name>#" entry exists in the path's folder, as a spreadsheet program
// leaves beside a file it holds open. For example, "/d/a.xlsx" checks "/d/.~lock.a.xlsx#", and a
// bare "a.xlsx" checks the current folder. lstat counts a lock that is a symbolic link without
// following it.
bool heldBySpreadsheet(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    struct stat st {};
    return ::lstat((folder + ".~lock." + name + "#").c_str(), &st) == 0;
}

}  // namespace zbq::workbook
