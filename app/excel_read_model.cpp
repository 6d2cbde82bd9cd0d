// The Excel import (excel_read_model.h), over the workbook reader.
#include "app/excel_read_model.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "app/ckw_app.h"
#include "app/excel_read_rows.h"
#include "app/shown_message.h"
#include "app/startup_input.h"
#include "app/temp_names.h"
#include "app/temp_room.h"
#include "platform/core/cp932.h"
#include "platform/core/fd_io.h"
#include "platform/core/shown_text.h"
#include "platform/workbook/workbook_reader.h"

namespace zbq::app {

namespace wb = zbq::workbook;

namespace {

// clang-format off
constexpr char kNoName[] = ZBQ_SHOWN("項目名が設定されていない項目があります。項目名を入力してください。");
// %1 takes the bracketed "[position : name]" text that checkItems builds for the item at fault;
// kRepeated is filled the same way.
constexpr char kTooLong[] = ZBQ_SHOWN("項目名が長すぎます。%1");
constexpr char kRepeated[] = ZBQ_SHOWN("項目名が重複しています。項目名はユニークな名前でなくてはなりません。次の項目名を変更してください。%1");
constexpr char kWrongType[] = ZBQ_SHOWN("%1 の項目タイプが違います。");
constexpr char kWrongTypeNeeded[] = ZBQ_SHOWN("%1 の項目タイプが違います。%2でなければなりません。");
// clang-format on

std::string sj(std::string_view utf8) {
    // Turns a UTF-8 literal into CP932 bytes, the form fail() expects; fail converts it back to
    // UTF-8 before showing it.
    return cp932::literal(utf8);
}

// Declared ahead so that shownFailure, defined first, can open its text with the stage's message.
std::string stageFailure(const wb::ReadFailure& failure);

// The reader's message for a failure (readFailureMessage), in the language in force (UTF-8): the
// stage's message, and for a workbook no reading can take a line that says why.
std::string shownFailure(const wb::ReadFailure& failure) {
    std::string shown = stageFailure(failure);
    // Only these three errors add a second line. Any other error, TooLarge included, shows the
    // stage's message alone.
    if (failure.error == wb::ReadError::Encrypted)
        shown +=
            "\n" + shownMessage(ZBQ_SHOWN("パスワードで保護されたブックは読み込めません。"), {});
    else if (failure.error == wb::ReadError::TooOld)
        shown += "\n" + shownMessage(ZBQ_SHOWN("ブックの形式が古すぎるため読み込めません。"), {});
    else if (failure.error == wb::ReadError::NoSheet)
        shown += "\n" + shownMessage(ZBQ_SHOWN("ブックにワークシートがありません。"), {});
    return shown;
}

std::string stageFailure(const wb::ReadFailure& failure) {
    // ReadData breaks out to the closing return, so the data-reading message also stands for any
    // stage value not matched here.
    switch (failure.stage) {
        case wb::ReadStage::ListSheets:
            return shownMessage(
                ZBQ_SHOWN("Excelのシート名の取得に失敗しました。処理を中止します。"), {});
        case wb::ReadStage::ReadItems:
            return shownMessage(ZBQ_SHOWN("Excelからの読込に失敗しました。処理を中止します。"), {});
        case wb::ReadStage::ReadData:
            break;
    }
    return shownMessage(ZBQ_SHOWN("Excelからのデータ読込に失敗しました。処理を中止します。"), {});
}

// What an import may write: so much for any workbook and so much more for each byte of the
// workbooks read. A cell may name a shared string that thousands of others name too, so a small
// workbook could otherwise ask for gigabytes; past this the workbook itself is refused.
constexpr std::uint64_t kOutputFree = std::uint64_t{64} << 20;
// Example: a listed workbook of 1 MiB allows 64 MiB + 32 × 1 MiB = 96 MiB of output for the whole
// import.
constexpr std::uint64_t kOutputPerWorkbookByte = 32;

// Sums the sizes of the workbooks behind the listed sheets. A file whose size cannot be read adds
// nothing, so for it only kOutputFree stands.
std::uint64_t outputBudget(const std::string& folder, const std::vector<SheetRow>& sheets) {
    std::uint64_t workbooks = 0;
    std::vector<std::string> counted;
    for (const SheetRow& row : sheets) {
        // Several sheets of one workbook are listed as separate rows; each file is counted once.
        if (std::find(counted.begin(), counted.end(), row.file) != counted.end()) continue;
        counted.push_back(row.file);
        std::error_code error;
        const auto size = std::filesystem::file_size(folder + "/" + row.file, error);
        if (!error) workbooks += size;
    }
    return kOutputFree + kOutputPerWorkbookByte * workbooks;
}

// Running out of space or quota is told as "no room", which keeps the dialog open (Stay); every
// other write error is a plain write failure that cancels.
bool diskFull(int error) {
    return error == ENOSPC || error == EDQUOT;
}

// clang-format off
constexpr char kReplacedCells[] = ZBQ_SHOWN("シフトJISで表せない文字を「?」に置き換えたセル数: ");
constexpr char kReplaceQuestion[] = ZBQ_SHOWN("シフトJISで表せない文字を含むセルがあります。[%1 : %2 : %3] その文字を「?」に置き換えて読み込みますか？");
// clang-format on

// Rows between two looks at the window, as many cells as the copy of old moved at once.
std::uint32_t blockRows(std::uint32_t lastColumn) {
    // Example: 20 columns give 500000 / 20 = 25000 rows; 600 columns give 833, floored to 0, so
    // the minimum of 1000 applies. A last column of 0 counts as 1.
    const std::uint32_t rows = 500000 / std::max<std::uint32_t>(lastColumn, 1) / 1000 * 1000;
    return std::max<std::uint32_t>(rows, 1000);
}

// A header cell's name: a number with two decimals, never a locale's decimal comma; a text
// without its line breaks and TABs, as its column's cells lose them in the data file.
std::string headerName(const wb::ReadCell& cell) {
    switch (cell.kind) {
        case wb::CellKind::Empty:
            return {};
        case wb::CellKind::Number: {
            // Fixed notation with two decimals, so 3 becomes "3.00"; to_chars never uses the
            // locale, which keeps the decimal point a dot.
            char text[400];  // every digit of the largest double, and two decimals
            const auto end =
                std::to_chars(text, text + sizeof text, cell.number, std::chars_format::fixed, 2)
                    .ptr;
            return std::string(text, end);
        }
        // Every kind other than Empty and Number is named by its cell text.
        default: {
            std::string name = cell.text;
            std::erase_if(name, [](char c) { return c == '\t' || c == '\r' || c == '\n'; });
            return name;
        }
    }
}

// What the data file may hold of a cell bound to an item of `typeChoice` (-1: none).
void appendCleaned(std::string& line, const std::string& text, int typeChoice) {
    // Type choices 0 and 1 are the numeric ones (integer and floating, by the table in
    // checkItems); only they also lose commas, so "1,234" is written as "1234".
    const bool numeric = typeChoice == 0 || typeChoice == 1;
    // A text with nothing to drop and no double quote is appended as it is. A double quote alone
    // sends it down the slow path to appendBuilderField, even when nothing is dropped.
    if (text.find_first_of(numeric ? "\t\r\n,\"" : "\t\r\n\"") == std::string::npos) {
        line += text;  // the common case, whole
        return;
    }
    std::string cleaned;
    for (char c : text) {
        if (c == '\t' || c == '\r' || c == '\n') continue;
        if (numeric && c == ',') continue;
        cleaned += c;
    }
    appendBuilderField(line, cleaned);
}

// One step with the selected row numbers in selection order, recorded before the rows change so
// that playing it back picks the same rows.
StepBuilder rowsStep(const char* command, const std::vector<int>& rows) {
    StepBuilder step(command);
    for (int r : rows)
        step.number(r);
    return step;
}

}  // namespace

// In add mode the current definition and its title are taken and the title stays fixed. Then the
// sheets are listed; a failure there leaves result_ at 0 and keeps any rows already listed.
ExcelReadModel::ExcelReadModel(CKWApp& app, const std::vector<std::string>& paths, bool addMode)
    : app_(app), addMode_(addMode) {
    if (addMode_) {
        definition_ = app_.GetStructDef();
        title_ = definition_.title;
    }
    ListSheetNames(paths);
}

ExcelReadModel::~ExcelReadModel() {
    // Output that was written but never taken by the caller is removed with the model.
    removeUntakenOutput();
}

// outputPath_ is set only after a successful finish. In add mode it names the data file alone; in
// new mode it names the definition file, and its ".dat" companion is removed too. It is cleared,
// so a second call does nothing.
void ExcelReadModel::removeUntakenOutput() {
    if (outputPath_.empty()) return;
    ::unlink(outputPath_.c_str());
    if (!addMode_) ::unlink(withEnding(outputPath_, ".dat").c_str());
    outputPath_.clear();
}

void ExcelReadModel::setTitle(std::string title) {
    // The title belongs to the existing definition in add mode and cannot be changed there.
    if (!addMode_) title_ = std::move(title);
}

// For CP932 messages; failShown, which takes UTF-8, is what sets result_ to 0.
void ExcelReadModel::fail(const std::string& cp932Message) {
    failShown(cp932::toUtf8(cp932Message));
}

void ExcelReadModel::failShown(const std::string& utf8Message) {
    app_.ShowError(utf8Message);
    result_ = 0;
}

// Pumps messages after each report so the window repaints and stays responsive during a long copy.
void ExcelReadModel::show(const std::string& cp932Progress) {
    progress_ = cp932Progress;
    if (progressSink_) progressSink_(progress_);
    app_.PumpMessages();
}

// folder_ comes from the first path only; every later file is looked for by its file name in that
// folder.
void ExcelReadModel::ListSheetNames(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        const std::filesystem::path p(path);
        if (folder_.empty()) folder_ = p.parent_path().string();
        const std::string file = p.filename().string();
        wb::ReadFailure failure;
        wb::WorkbookReader* book = openBook(file, wb::ReadStage::ListSheets, failure);
        if (!book) {
            // The rows listed so far stay.
            failShown(shownFailure(failure));
            return;
        }
        // The sheet's index is its position within its own workbook, not within the whole list.
        for (std::size_t j = 0; j < book->sheets().size(); ++j)
            sheets_.push_back(SheetRow{static_cast<std::int32_t>(j), file, book->sheets()[j].name});
    }
}

// Keeps one reader per file name. The cached reader is reused only while the file's device, inode,
// size and modification time (in nanoseconds) all still match.
wb::WorkbookReader* ExcelReadModel::openBook(const std::string& file, wb::ReadStage stage,
                                             wb::ReadFailure& failure) {
    const std::string path = folder_ + "/" + file;
    struct stat st {};
    const bool known = ::stat(path.c_str(), &st) == 0;
    OpenBook now;
    if (known)
        now = OpenBook{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                       static_cast<std::uint64_t>(st.st_size),
                       std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec, nullptr};
    if (auto it = books_.find(file); it != books_.end()) {
        const OpenBook& b = it->second;
        if (known && b.device == now.device && b.inode == now.inode && b.size == now.size &&
            b.modifiedNs == now.modifiedNs)
            return b.reader.get();
        // A file that cannot be stat'ed also loses its cached reader and is opened afresh.
        books_.erase(it);  // changed since: read afresh
    }
    now.reader = wb::WorkbookReader::open(path, stage, &failure);
    if (!now.reader) return nullptr;
    wb::WorkbookReader* reader = now.reader.get();
    // Stored only after a successful open, so a failed open leaves no entry behind.
    books_[file] = std::move(now);  // not taken again unless it could be looked at
    return reader;
}

void ExcelReadModel::selectSheets(std::vector<int> rows) {
    sheetSelection_ = normalizedSelection(std::move(rows), static_cast<int>(sheets_.size()));
}

void ExcelReadModel::selectItems(std::vector<int> rows) {
    itemSelection_ = normalizedSelection(std::move(rows), static_cast<int>(items_.size()));
}

void ExcelReadModel::OnDeleteSheet() {
    // The step is recorded before the rows go, so it names them by their positions as they were.
    if (sheetSelection_.empty()) return;
    app_.Record(rowsStep("ExcelSheetDelete", sheetSelection_));
    deleteRows(sheets_, sheetSelection_);
    sheetSelection_.clear();
    // With no sheet left there is nothing to import, so OK is disabled.
    if (sheets_.empty()) okEnabled_ = false;
}

void ExcelReadModel::OnSheetUp() {
    if (sheetSelection_.empty()) return;
    app_.Record(rowsStep("ExcelSheetUp", sheetSelection_));
    // The selection is replaced by the rows that moveRowsUp returns.
    sheetSelection_ = moveRowsUp(sheets_, sheetSelection_);
}

void ExcelReadModel::OnSheetDown() {
    if (sheetSelection_.empty()) return;
    app_.Record(rowsStep("ExcelSheetDown", sheetSelection_));
    sheetSelection_ = moveRowsDown(sheets_, sheetSelection_);
}

// Reads the header row, which lies headerOffset rows below the used range's first row, and the row
// under it. The names come from the first and the proposed types from the second. Only the first
// selected sheet is read.
void ExcelReadModel::ReadSheetItems(int headerOffset) {
    if (sheetSelection_.empty() || headerOffset < 0) return;
    const int selected = sheetSelection_.front();
    const SheetRow& row = sheets_[selected];
    wb::ReadFailure failure;
    wb::WorkbookReader* book = openBook(row.file, wb::ReadStage::ReadItems, failure);
    std::unique_ptr<wb::SheetReader> sheet =
        book ? book->openSheet(row.index, wb::ReadStage::ReadItems, &failure) : nullptr;
    if (!sheet) return failShown(shownFailure(failure));
    scannedFile_ = row.file;
    scannedIndex_ = row.index;
    // The scan is kept, with its file and index, so copySheets can reuse it when it reaches that
    // same sheet.
    scanned_ = sheet->scan();
    const wb::UsedRange range = sheet->usedRange();
    if (range.empty())
        return fail(sj(ZBQ_SHOWN("指定のシートから項目情報を取り出すことはせきませんでした。")));

    // The header row and the row below it, however far down the header has moved.
    const std::uint64_t header = std::uint64_t(range.firstRow) + std::uint64_t(headerOffset);
    if (header + 1 > range.lastRow)
        return fail(sj(ZBQ_SHOWN("Excelからの読込に失敗しました。処理を中止します。")));
    std::vector<wb::RangeRow> rows;
    const bool read = sheet->readRows(
        static_cast<std::uint32_t>(header), static_cast<std::uint32_t>(header + 1),
        wb::ReadStage::ReadItems,
        [&rows](const wb::RangeRow& r) {
            rows.push_back(r);
            return true;
        },
        &failure);
    if (!read) return failShown(shownFailure(failure));
    // The reader must give back exactly the two rows asked for.
    if (rows.size() != 2)
        return fail(sj(ZBQ_SHOWN("Excelからの読込に失敗しました。処理を中止します。")));

    items_.clear();
    itemSelection_.clear();
    const std::size_t columns = rows[0].cells.size();
    for (std::size_t c = 0; c < columns; ++c) {
        // The type is proposed from the cell just below the header.
        const int type = wb::proposeTypeChoice(rows[1].cells[c]);
        items_.push_back(ItemRow{static_cast<std::int32_t>(c + 1), headerName(rows[0].cells[c]),
                                 typeCaptions()[type]});
    }
    // headerRow_ is how many rows after the range's first row the data begins, and also the next
    // offset for ReadColumnInfoNext. Example: offset 0 sets it to 1; a Next then reads with offset
    // 1 and sets it to 2.
    headerRow_ = headerOffset + 1;
    columnCount_ = static_cast<int>(columns);
    nextEnabled_ = okEnabled_ = true;
    // A first read records the sheet row it used; later reads record only that the header moved
    // down once more.
    if (headerOffset == 0)
        app_.Record(StepBuilder("ColumnInfoRead").number(selected));
    else
        app_.Record(StepBuilder("ColumnInfoReadNext"));
}

void ExcelReadModel::OnDeleteItem() {
    if (itemSelection_.empty()) return;
    app_.Record(rowsStep("ColumnInfoDelete", itemSelection_));
    deleteRows(items_, itemSelection_);
    itemSelection_.clear();
    // Without items there is neither a next step nor an import.
    if (items_.empty()) nextEnabled_ = okEnabled_ = false;
}

// The editor returns nullopt to leave a row as it is. An out-of-range type choice is clamped
// before it selects a caption, and each changed row is recorded with its new name and caption.
void ExcelReadModel::OnEditItem(const ItemEditor& edit) {
    for (int row : itemSelection_) {
        ItemRow& item = items_[row];
        std::optional<ImportItem> edited = edit(item.name, typeChoiceOf(item.caption));
        if (!edited) continue;
        item.name = edited->name;
        item.caption = typeCaptions()[std::clamp(edited->typeChoice, 0, kTypeChoices - 1)];
        app_.Record(StepBuilder("ColumnInfoUpdate").number(row).text(item.name).text(item.caption));
    }
}

// Adds macro-given rows to the current selection, normalizing after each one. The first row out of
// range returns false and leaves the rows before it in the selection.
bool ExcelReadModel::addToSelection(std::vector<int>& selection, const std::vector<int>& rows,
                                    int count) {
    for (int row : rows) {
        if (row < 0 || row >= count) return false;
        selection.push_back(row);
        selection = normalizedSelection(selection, count);
    }
    return true;
}

// The macro form of the delete button: it runs the same handler, returning 1 when done and 0 when
// a row is out of range.
int ExcelReadModel::DeleteSheets(const std::vector<int>& rows) {
    if (!addToSelection(sheetSelection_, rows, static_cast<int>(sheets_.size()))) return 0;
    OnDeleteSheet();
    return 1;
}

int ExcelReadModel::MoveSheetsUp(const std::vector<int>& rows) {
    if (!addToSelection(sheetSelection_, rows, static_cast<int>(sheets_.size()))) return 0;
    OnSheetUp();
    return 1;
}

int ExcelReadModel::MoveSheetsDown(const std::vector<int>& rows) {
    if (!addToSelection(sheetSelection_, rows, static_cast<int>(sheets_.size()))) return 0;
    OnSheetDown();
    return 1;
}

// Returns result_, which every failure path sets to 0.
int ExcelReadModel::ReadColumnInfo(int row) {
    if (!addToSelection(sheetSelection_, {row}, static_cast<int>(sheets_.size()))) return 0;
    ReadSheetItems(0);
    return result_;
}

// Moves the header one row further down, starting from where the last read left it.
int ExcelReadModel::ReadColumnInfoNext() {
    ReadSheetItems(headerRow_);
    return result_;
}

int ExcelReadModel::DeleteColumns(const std::vector<int>& rows) {
    if (!addToSelection(itemSelection_, rows, static_cast<int>(items_.size()))) return 0;
    OnDeleteItem();
    return 1;
}

// Unlike OnEditItem this records nothing and takes the caption as given, without clamping it.
int ExcelReadModel::UpdateColumnInfo(int row, std::string name, std::string caption) {
    if (row < 0 || row >= static_cast<int>(items_.size())) return 0;
    items_[row].name = std::move(name);
    items_[row].caption = std::move(caption);
    return 1;
}

int ExcelReadModel::Execute() {
    OnOK();
    return result_;
}

// Shows the first fault found, sets result_ to 0 and returns Stay; returns nullopt when every item
// passes. Add mode checks the item count and each item's type against the definition; new mode
// checks the title and the names.
std::optional<ExcelReadModel::Outcome> ExcelReadModel::checkItems(
    const std::vector<ImportItem>& items) {
    auto refuse = [this](const std::string& utf8) {
        app_.ShowError(utf8);
        result_ = 0;
        return std::optional<Outcome>(Outcome::Stay);
    };
    if (addMode_ && static_cast<std::int32_t>(items.size()) != definition_.itemCount)
        return refuse(ZBQ_SHOWN("項目の数が異なっています。追加できません。"));
    if (!addMode_ && !definitionKeeps(title_)) return refuse(kTitleCharacters);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items are numbered from 1 in the messages.
        const std::string n = std::to_string(i + 1);
        const ImportItem& item = items[i];
        if (!addMode_) {
            const std::string shown = "[" + n + " : " + cp932::toUtf8(item.name) + "]";
            if (item.name.empty()) return refuse(kNoName);
            // The limit applies to the name's stored bytes, not to its characters.
            if (item.name.size() > kNameLimit) return refuse(shownMessage(kTooLong, {shown}));
            if (!definitionKeeps(item.name))
                return refuse(shownMessage(kNameCharacters, {}) + shown);
            // Each name is compared with all earlier ones, so a duplicate is reported under the
            // later item's position.
            for (std::size_t j = 0; j < i; ++j)
                if (items[j].name == item.name) return refuse(shownMessage(kRepeated, {shown}));
            continue;
        }
        // An item past the definition's item list gets type -1, which matches no row of the table
        // below and is refused.
        const std::int32_t type =
            i < definition_.items.size() ? definition_.items[i].type : std::int32_t(-1);
        struct Need {
            std::int32_t type;
            int choice;
            const char* name;
        };
        // Maps the definition's item type to the one type choice an added column may have.
        // Example: type 3 needs choice 1, shown as floating point. Any type missing from the table
        // is refused as the wrong type.
        static const Need needs[] = {{2, 0, ZBQ_SHOWN("整数")},
                                     {3, 1, ZBQ_SHOWN("浮動小数")},
                                     {5, 2, ZBQ_SHOWN("日付")},
                                     {7, 3, ZBQ_SHOWN("時刻")},
                                     {4, 4, ZBQ_SHOWN("文字列")}};
        const Need* need = nullptr;
        for (const Need& k : needs)
            if (k.type == type) need = &k;
        if (!need) return refuse(shownMessage(kWrongType, {n}));
        if (item.typeChoice != need->choice)
            return refuse(shownMessage(kWrongTypeNeeded, {n, shownMessage(need->name, {})}));
    }
    return std::nullopt;
}

ExcelReadModel::Outcome ExcelReadModel::OnOK() {
    std::vector<ImportItem> items;
    for (const ItemRow& row : items_)
        items.push_back(ImportItem{row.column, row.name, typeChoiceOf(row.caption)});
    if (std::optional<Outcome> refused = checkItems(items)) return *refused;
    // Output from an earlier run that was never taken is removed before new output is claimed.
    removeUntakenOutput();

    busy_ = true;
    ImportOutput output;
    // Add mode writes data only and drops the definition part; new mode writes the definition
    // first, from the title and the checked items.
    bool ready = claimImportOutput(app_, output);
    if (ready && addMode_) output.dropDefinition();
    if (ready && !addMode_) ready = output.writeDefinition(definitionText(title_, items));
    Outcome outcome = Outcome::Cancelled;
    // A full disk while claiming the output or writing the definition asks for at least one byte
    // more than was written.
    if (!ready && diskFull(output.writeError())) {
        outcome = refuseNoRoom(output, output.bytesWritten() + 1);
    } else if (!ready) {
        fail(sj(ZBQ_SHOWN("ファイルが作成できません。")));
    } else {
        // Counted per run, so the replacement question is asked again on the next run.
        replacedCells_ = 0;
        outcome = copySheets(items, output);
        if (outcome == Outcome::Accepted) {
            // Path and byte count are taken before finish, which may change what the output
            // reports.
            const std::string path = addMode_ ? output.dataPath() : output.definitionPath();
            const std::uint64_t written = output.bytesWritten();
            if (output.finish()) {
                outputPath_ = path;
                // The count of replaced cells reaches the log only once the output is safely
                // finished.
                if (replacedCells_ > 0)
                    app_.LogNote(
                        MixedText().word(sj(kReplacedCells)).plain(std::to_string(replacedCells_)));
            } else if (diskFull(output.writeError())) {
                outcome = refuseNoRoom(output, written);
            } else {
                fail(sj(ZBQ_SHOWN("ファイルに書き込みできません。")));
                outcome = Outcome::Cancelled;
            }
        }
    }
    // No path after busy_ is set returns early, so it is always cleared here.
    busy_ = false;
    return outcome;
}

ExcelReadModel::Outcome ExcelReadModel::copySheets(const std::vector<ImportItem>& items,
                                                   ImportOutput& output) {
    // The item bound to each column of the rows, by its column number.
    std::vector<int> typeOfColumn;
    // Example: items on columns 1 and 3 give [choice of 1, -1, choice of 3]; a column without an
    // item gets -1, so its commas stay. Items with column numbers below 1 are skipped.
    for (const ImportItem& item : items) {
        if (item.column < 1) continue;
        if (typeOfColumn.size() < static_cast<std::size_t>(item.column))
            typeOfColumn.resize(item.column, -1);
        typeOfColumn[item.column - 1] = item.typeChoice;
    }

    // The budget and the free space are each measured once, before any sheet, and hold for the
    // whole import.
    const std::uint64_t budget = outputBudget(folder_, sheets_);
    const std::optional<std::uint64_t> room =
        zbq::freeSpace(std::filesystem::path(output.dataPath()).parent_path().string());
    for (const SheetRow& row : sheets_) {
        // The stored form of the file name for the progress text, or the raw name when it has
        // none.
        const std::string fileName = cp932::pathToStored(row.file).value_or(row.file);
        show(fileName + " : " + row.sheet);
        wb::ReadFailure failure;
        wb::WorkbookReader* book = openBook(row.file, wb::ReadStage::ReadData, failure);
        // The scan from the item read is passed on only for that same file and sheet index.
        std::unique_ptr<wb::SheetReader> sheet =
            book ? book->openSheet(
                       row.index, wb::ReadStage::ReadData, &failure,
                       row.file == scannedFile_ && row.index == scannedIndex_ ? scanned_ : nullptr)
                 : nullptr;
        bool writeFailed = false, overBudget = false, declined = false;
        // What the rows would take when temp/ cannot hold them: at least what was written
        // before this sheet and this sheet's rows at the size of those read so far.
        std::optional<std::uint64_t> noRoom;
        const std::uint64_t sheetStart = output.bytesWritten();
        bool read = sheet != nullptr;
        // A sheet with an empty used range writes nothing and counts as read.
        if (sheet && !sheet->usedRange().empty()) {
            const wb::UsedRange range = sheet->usedRange();
            // Data starts headerRow_ rows after the range's first row. Example: first row 1 and
            // header row 1 start the data at row 2.
            const std::uint64_t first = std::uint64_t(range.firstRow) + headerRow_;
            const std::uint32_t block = blockRows(range.lastColumn);
            std::uint64_t done = 0;
            // Estimates from the rows copied so far. Example: a sheet starting at 1000 bytes that
            // wrote 5000 bytes for 100 rows is 50 bytes a row, so 10000 rows need 1000 + 500000 =
            // 501000 bytes, or more if more is already written.
            const auto sheetNeeds = [&] {
                const std::uint64_t rows = range.lastRow - first + 1;
                const double perRow = double(output.bytesWritten() - sheetStart) /
                                      double(std::max<std::uint64_t>(done, 1));
                return std::max<std::uint64_t>(output.bytesWritten(),
                                               sheetStart + std::uint64_t(perRow * double(rows)));
            };
            // A text CP932 could not hold comes with "?" in place of each such character, once
            // the user, asked at the first such cell of the import, agreed.
            const auto takes = [&](const wb::ReadCell& cell, std::size_t k, std::uint32_t at) {
                // Cells that needed no replacement always pass.
                if (!cell.replaced) return true;
                // The question comes only while no cell has been replaced yet. A yes makes the
                // count 1, so later cells pass without asking; a no stops the reading.
                if (replacedCells_ == 0 &&
                    !app_.AskYesNo(shownMessage(
                        kReplaceQuestion,
                        {row.file, cp932::toUtf8(row.sheet),
                         wb::cellName(range.firstColumn + static_cast<std::uint32_t>(k), at)}))) {
                    declined = true;
                    return false;
                }
                ++replacedCells_;
                return true;
            };
            std::string line;
            // When the header is the last row there is no data to read, and the sheet counts as
            // read.
            if (first <= range.lastRow)
                read = sheet->readRows(
                    static_cast<std::uint32_t>(first), range.lastRow, wb::ReadStage::ReadData,
                    [&](const wb::RangeRow& r) {
                        line.clear();
                        // In add mode a missing or unbound cell leaves its field empty, but its
                        // TAB stays so every item keeps its place.
                        if (addMode_) {
                            // What is added has one column per item, in item order.
                            for (std::size_t i = 0; i < items.size(); ++i) {
                                if (i) line += '\t';
                                const std::size_t k = std::size_t(items[i].column) - 1;
                                if (items[i].column < 1 || k >= r.cells.size()) continue;
                                if (!takes(r.cells[k], k, r.row)) return false;
                                appendCleaned(line, r.cells[k].text, items[i].typeChoice);
                            }
                        } else {
                            for (std::size_t k = 0; k < r.cells.size(); ++k) {
                                if (k) line += '\t';
                                if (!takes(r.cells[k], k, r.row)) return false;
                                appendCleaned(line, r.cells[k].text,
                                              k < typeOfColumn.size() ? typeOfColumn[k] : -1);
                            }
                            // Short rows are padded with TABs to columnCount_ fields. Example: 5
                            // columns and a row of 3 cells gives "a\tb\tc" followed by two TABs.
                            if (static_cast<int>(r.cells.size()) < columnCount_)
                                line.append(columnCount_ - r.cells.size(), '\t');
                        }
                        // After each line, the checks come in order: write failure, then the
                        // output budget, then the free space measured before the copy.
                        const bool written = output.writeLine(line);
                        ++done;
                        if (!written) {
                            if (diskFull(output.writeError()))
                                noRoom = sheetNeeds();
                            else
                                writeFailed = true;
                            return false;
                        }
                        if (output.bytesWritten() > budget) {
                            overBudget = true;
                            return false;
                        }
                        if (room && output.bytesWritten() > *room) {
                            noRoom = sheetNeeds();
                            return false;
                        }
                        // Progress is shown every block rows, but not on the sheet's last row.
                        if (done % block == 0 && r.row < range.lastRow)
                            show(fileName + " / " + row.sheet + " : " + std::to_string(done) +
                                 sj(ExcelReadModel::kRowsRead));
                        return true;
                    },
                    &failure);
        }
        // After each sheet the causes are checked in this order, so a refused replacement wins
        // over any later failure.
        if (declined) {
            // The user stopped the import: nothing is kept, and the dialog stays as it was.
            result_ = 0;
            return Outcome::Stay;
        }
        if (writeFailed) {
            fail(sj(ZBQ_SHOWN("ファイルに書き込みできません。")));
            return Outcome::Cancelled;
        }
        // No room keeps the dialog open (Stay); the other failures below cancel.
        if (noRoom) return refuseNoRoom(output, *noRoom);
        if (overBudget) {
            failure = {wb::ReadStage::ReadData, wb::ReadError::TooLarge,
                       "more than the workbooks can hold"};
            failShown(shownFailure(failure));
            return Outcome::Cancelled;
        }
        // False when the sheet could not be opened or when readRows reported a failure.
        if (!read) {
            failShown(shownFailure(failure));
            return Outcome::Cancelled;
        }
    }
    // Sheets that were all empty, or all header, leave nothing to import.
    if (output.linesWritten() == 0) {
        fail(sj(ZBQ_SHOWN("Excelからデータを読み込めませんでした。")));
        return Outcome::Cancelled;
    }
    return Outcome::Accepted;
}

// temp/ cannot hold what the import writes: nothing is kept, and the dialog stays with the
// user's items, so that the import can run again once there is room.
ExcelReadModel::Outcome ExcelReadModel::refuseNoRoom(ImportOutput& output, std::uint64_t needed) {
    // The folder is taken before discard so the message can name where the output was to go.
    const std::string folder = std::filesystem::path(output.dataPath()).parent_path().string();
    output.discard();
    failShown(noRoomMessage(folder, needed));
    return Outcome::Stay;
}

// Describes the model as text lines: mode, result, header and columns first, then one line per
// sheet and per item. Sheet and item names are converted to UTF-8; file names appear as given.
std::vector<std::string> ExcelReadModel::describe() const {
    std::vector<std::string> lines;
    lines.push_back(std::string("import ") + (addMode_ ? "add" : "new") +
                    " result=" + std::to_string(result_) + " header=" + std::to_string(headerRow_) +
                    " columns=" + std::to_string(columnCount_));
    for (const SheetRow& s : sheets_)
        lines.push_back("import sheet " + s.file + " " + std::to_string(s.index) + " " +
                        cp932::toUtf8(s.sheet));
    for (const ItemRow& i : items_)
        lines.push_back("import item " + std::to_string(i.column) + " " + cp932::toUtf8(i.name) +
                        " " + cp932::toUtf8(i.caption));
    return lines;
}

}  // namespace zbq::app
