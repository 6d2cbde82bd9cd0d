/*
 * ValueListPage runs an item's value list against the engine: it holds the search text and a
 * sorted history of it, marks values by search hits, turns the checked values into a new result
 * set, and steps through matching records and values. PrepareValueSearch sets up the engine's
 * value search, which the KWfind...Value calls then walk, so it must come before each walk. Most
 * commands record a macro step once they act, and marks and new sets refresh the shown counts
 * through UpdateCounts.
 */
#include "windows/value_list_page.h"

#include <algorithm>
#include <filesystem>

#include "app/ckw_app.h"
#include "windows/graph_data.h"
#include "windows/graph_host.h"

namespace zbq::windows {

namespace {
// A start beyond every row: the engine then looks backward from the last row.
constexpr std::int32_t kBeyondLastRow = 99999999;
}  // namespace

ValueListPage::ValueListPage(CKWApp& app, ValueListModel& model) : app_(app), model_(model) {
    UpdateCounts();
}

void ValueListPage::ResetPage() {
    focusText_.reset();
}

void ValueListPage::UpdateCounts() {
    selectedText_ = CKWApp::FormatInt64(model_.GetCheckedRecordCount());
    // A negative count from the engine is shown as 0.
    totalText_ = CKWApp::FormatInteger(std::max(0, app_.GetItemDataCount(GetItemNo())));
}

// --- Search field ---

bool ValueListPage::setSearchText(std::string text) {
    // Text past the limit is refused and the stored search text stays as it was.
    if (text.size() > kMaxSearchBytes) return false;
    searchText_ = std::move(text);
    return true;
}

void ValueListPage::ChechStr() {
    toggleTextSearch();
    model_.record("ChechStr");
}

void ValueListPage::searchFocusIn() {
    focusText_ = searchText_;
}

void ValueListPage::searchFocusOut() {
    // A step is recorded only when the text differs from what it was at focus in; a focus out with
    // no focus in records nothing.
    const bool changed = focusText_ && *focusText_ != searchText_;
    focusText_.reset();
    if (!changed) return;
    StepBuilder step("InputSearchTerm");
    step.number(GetItemNo()).textOrAsk(searchText_, app_.macro());
    app_.Record(step);
}

std::int32_t ValueListPage::PrepareValueSearch(std::int32_t /*column*/, std::int32_t row) {
    const std::optional<ValueSearch> search =
        makeValueSearch(searchText_, model_.itemType(), textSearch_ && textSearchShown());
    // -1 when the text gives no search; callers take any negative result as no search.
    if (!search) return -1;
    return setUpValueSearch(app_, GetItemNo(), *search, row);
}

std::optional<std::vector<std::int32_t>> ValueListPage::searchHits() {
    if (PrepareValueSearch(0, 0) < 0) return std::nullopt;
    std::vector<std::int32_t> hits;
    // Every position the engine gives is collected until it returns a negative one.
    for (std::int32_t p = app_.KWfindNextValue(); p >= 0; p = app_.KWfindNextValue())
        hits.push_back(p);
    return hits;
}

std::int32_t ValueListPage::Mark(MarkCommand command) {
    std::int32_t done = 0;
    if (isSearchMark(command)) {
        model_.ResetOrder();
        const std::optional<std::vector<std::int32_t>> hits = searchHits();
        // A null hit list tells the model that no search could be made.
        done = model_.Mark(command, hits ? &*hits : nullptr);
    } else {
        done = model_.Mark(command);
    }
    if (done) UpdateCounts();
    return done;
}

// --- New set ---

std::int32_t ValueListPage::CreateSet() {
    const std::int32_t item = GetItemNo();
    const std::int32_t before = app_.Search().KWgetDataCount();
    // When the count SyncCheckedToEngine returns equals the model's row count, no set is made and
    // 0 is returned.
    if (model_.SyncCheckedToEngine() == model_.rowCount()) return 0;
    // The timer starts just before KWnewMap, so the elapsed time logged covers the new set alone.
    app_.StartTimer();
    if (app_.KWnewMap(item) < 0) return 0;
    const double ms = app_.GetElapsedMs();
    // After the new set every value is checked and pushed to the engine again.
    model_.checkAll(true);
    model_.SyncCheckedToEngine();
    const std::string caption = app_.GetItemName(item);
    app_.AddResultSet(caption, 0);
    // The aggregation window builds again in a nested loop, where the user may close this item
    // window: only locals are touched then. The step goes first, so such a close replays after
    // the set it followed.
    model_.record("CreateSet");
    CKWApp& app = app_;
    const std::weak_ptr<int> alive = alive_;
    app.RebuildGrid(1);
    app.RefreshItemWindows();
    app.RefreshCrossView();
    app.ExecuteMolap();
    app.LogSearch(caption, before, app.Search().KWgetDataCount(), ms);
    // UpdateCounts touches members, so it runs only while the weak pointer shows the page still
    // alive.
    if (!alive.expired()) UpdateCounts();
    return 1;
}

// --- Records holding a checked value ---

void ValueListPage::showRecord(std::int32_t row, const char* step) {
    app_.ShowRecord(row, GetItemNo());
    model_.record(step);
}

void ValueListPage::ToTopHitData() {
    const std::int32_t row = app_.KWfindNextRecord(GetItemNo(), 0);
    if (row != -1) showRecord(row, "ToTopHitData");
}

void ValueListPage::ToPrevHitData() {
    const std::int32_t item = GetItemNo();
    const std::int32_t current = app_.GetCurrentRow();
    std::int32_t row = -1;
    // A matching record at or after the current row means the engine can step back from it.
    if (app_.KWfindNextRecord(item, current) != -1) {
        // With nothing before, the engine gives back the row it found: that is no step back.
        row = app_.KWfindPrevRecord();
        if (row == -1 || row >= current) return;
    } else {
        // With no match at or after the current row, the last matching record is the previous one.
        row = app_.KWfindNextRecord(item, kBeyondLastRow);
    }
    showRecord(row, "ToPrevHitData");
}

void ValueListPage::ToNextHitData() {
    const std::int32_t row = app_.KWfindNextRecord(GetItemNo(), app_.GetCurrentRow() + 1);
    showRecord(row, "ToNextHitData");
}

void ValueListPage::ToEndHitData() {
    const std::int32_t row = app_.KWfindNextRecord(GetItemNo(), kBeyondLastRow);
    if (row != -1) showRecord(row, "ToEndHitData");
}

// --- Values matching the search text ---

void ValueListPage::remember(const std::string& text) {
    if (text.empty()) return;
    // history_ stays sorted with no duplicates: a binary search finds the place and a text already
    // there is not inserted.
    const auto at = std::lower_bound(history_.begin(), history_.end(), text);
    if (at == history_.end() || *at != text) history_.insert(at, text);
}

void ValueListPage::stepValue(std::int32_t (CKWApp::*find)(), const char* step) {
    model_.ResetOrder();
    const CellPos anchor = model_.GetSelStart();
    if (PrepareValueSearch(anchor.column, anchor.row) != -1) {
        // The member pointer picks first, previous, next or last; the selection moves to the found
        // row in the anchor's column.
        const std::int32_t p = (app_.*find)();
        if (p != -1) {
            model_.setSelection({anchor.column, p}, {anchor.column, p});
            if (showCell) showCell(p, anchor.column);
        }
    }
    // The text is remembered and the step recorded whether or not a value was found.
    remember(searchText_);
    model_.record(step);
}

void ValueListPage::ToTopItemData() {
    stepValue(&CKWApp::KWfindFirstValue, "ToTopItemData");
}
void ValueListPage::ToPrevItemData() {
    stepValue(&CKWApp::KWfindPrevValue, "ToPrevItemData");
}
void ValueListPage::ToNextItemData() {
    stepValue(&CKWApp::KWfindNextValue, "ToNextItemData");
}
void ValueListPage::ToEndItemData() {
    stepValue(&CKWApp::KWfindLastValue, "ToEndItemData");
}

}  // namespace zbq::windows

namespace zbq::windows {

std::int32_t ValueListPage::DispGraph() {
    if (!app_.GetGraphOutput()) return 0;
    GraphOutput* output = graphOutputFor(app_);
    if (!output) return 0;
    // An empty result from BuildGraph means there is nothing to show.
    if (BuildGraph(app_, model_, *output).empty()) return 0;
    const std::string path = app_.GetGraphTempPath();
    std::error_code error;
    // The error_code overload reports a failed check instead of throwing; a missing path or file
    // is told as a failed graph.
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        app_.ShowError("グラフファイルの作成に失敗しました");
        return 0;
    }
    app_.LaunchExcel(path);
    model_.record("DispGraph");
    return 1;
}

}  // namespace zbq::windows
