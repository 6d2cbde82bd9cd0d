/*
 * Holds a cross tabulation's axis choices apart from any widget: X, Y and Z items, X and Y
 * categories, checks, levels, aggregate kind and percent text. Each combo is a plain list of
 * entries with a selected index. Item lists are filled once from the structure definition, and a
 * category list is filled per axis from the items compatible with its chosen item. Each choice
 * method bounds its index to the list, stores it and records a macro step. OnOlapDisplay runs
 * check, which refuses with a message and may lower a level, then collects the settings into a
 * CrossSettings block and hands it to the application.
 */
#include "app/ckw_app.h"  // first: the engine's headers must precede Qt's keyword macros

#include "console/olap_axis.h"

#include <algorithm>

#include <QString>

#include "app/step_text.h"
#include "console/up_down_edit.h"
#include "platform/core/cp932.h"
#include "platform/core/shown_text.h"
#include "platform/ui/prompts.h"

namespace {

// Item types of the Z checks.
constexpr std::int32_t kCode = 0, kMultiAns = 1, kString = 4, kDate = 5, kTime = 7;
// Aggregate kind numbers that check compares against.
constexpr std::int32_t kSum = 3, kAverage = 4;

// Class levels a definition has: 3 with large rows, 2 with middle rows, 1 with small ones.
std::int32_t depthOf(const CategoryDefinition& definition) {
    // The deepest non-empty level decides; a definition with no rows gives 0, and check then
    // lowers the axis level to 0.
    if (!definition.largeClasses.empty()) return 3;
    if (!definition.middleClasses.empty()) return 2;
    if (!definition.smallClasses.empty()) return 1;
    return 0;
}

}  // namespace

// Gives null when nothing is selected (-1) or the index lies past the entries.
const OlapAxisSettings::Entry* OlapAxisSettings::Combo::current() const {
    return selected >= 0 && selected < count() ? &entries[static_cast<std::size_t>(selected)]
                                               : nullptr;
}

OlapAxisSettings::OlapAxisSettings(CKWApp& app) : app_(app) {}

// --- Filling ---

void OlapAxisSettings::FillItemCombos() {
    // A non-empty X list means the lists are already filled; Reset empties them first so that they
    // refill.
    if (!xItems_.entries.empty()) return;
    for (Combo* combo : {&xItems_, &yItems_, &zItems_})
        *combo = Combo{};
    const std::vector<CItemDef>& items = app_.GetStructDef().items;
    // Z gets a leading kNoZ entry with data -2, so Z indices run one ahead of X and Y: with items
    // A and B, X has A at 0, and Z has no-Z at 0 and A at 1.
    if (!items.empty()) zItems_.entries.push_back(Entry{zbq::cp932::literal(kNoZ), -2});
    for (const CItemDef& item : items)
        for (Combo* combo : {&xItems_, &yItems_, &zItems_})
            combo->entries.push_back(Entry{item.name, item.itemNo});
}

void OlapAxisSettings::FillCategoryCombo(Axis axis) {
    Combo& categ = categOf(axis);
    // The list is emptied even when the axis has no item, which leaves it empty.
    categ = Combo{};
    const Entry* item = itemsOf(axis).current();
    if (!item) return;
    const std::int32_t type = app_.GetItemType(item->data);
    const std::vector<CategoryDefinition>& list = app_.GetCategoryList();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (CKWApp::IsCategoryTypeCompatible(type, list[i].valueType))
            categ.entries.push_back(Entry{list[i].name, static_cast<std::int32_t>(i)});
}

void OlapAxisSettings::ClearCategoryCombos() {
    // Only the selections are cleared; the entries stay.
    xCateg_.selected = -1;
    yCateg_.selected = -1;
}

void OlapAxisSettings::Reset() {
    for (Combo* combo : {&xItems_, &yItems_, &zItems_, &xCateg_, &yCateg_})
        *combo = Combo{};
    xCheck_ = yCheck_ = false;
    xLevel_ = yLevel_ = 0;
    kind_ = 0;
    percent_ = "50";
    percentMarked_ = false;
    FillItemCombos();
}

// --- Choices ---

void OlapAxisSettings::selectItem(Axis axis, std::int32_t index) {
    Combo& items = itemsOf(axis);
    // An out-of-range index stores -1, and the stored value is what gets recorded. The axis
    // category is deselected because its list belonged to the previous item; this method does not
    // refill it.
    items.selected = index >= 0 && index < items.count() ? index : -1;
    categOf(axis).selected = -1;
    app_.Record(
        StepBuilder(axis == Axis::X ? "SelectItemX" : "SelectItemY").number(items.selected));
}

void OlapAxisSettings::selectCategory(Axis axis, std::int32_t index) {
    Combo& categ = categOf(axis);
    categ.selected = index >= 0 && index < categ.count() ? index : -1;
    app_.Record(
        StepBuilder(axis == Axis::X ? "SelectCategX" : "SelectCategY").number(categ.selected));
}

void OlapAxisSettings::selectZItem(std::int32_t index) {
    zItems_.selected = index >= 0 && index < zItems_.count() ? index : -1;
    app_.Record(StepBuilder("SelectItemZ").number(zItems_.selected));
}

void OlapAxisSettings::toggleCheck(Axis axis) {
    bool& check = axis == Axis::X ? xCheck_ : yCheck_;
    check = !check;
    app_.Record(StepBuilder(axis == Axis::X ? "CheckX" : "CheckY"));
}

// Clamped to 0 through kMaxLevel, and nothing is recorded here.
void OlapAxisSettings::setLevel(Axis axis, std::int32_t position) {
    (axis == Axis::X ? xLevel_ : yLevel_) = std::clamp(position, 0, kMaxLevel);
}

void OlapAxisSettings::moveLevel(Axis axis, std::int32_t code, std::int32_t position) {
    const std::int32_t now = level(axis);
    if (code == 2) setLevel(axis, now - 1);
    if (code == 3) setLevel(axis, now + 1);
    if (code == 4) setLevel(axis, position);
    // Code 2 steps down, 3 steps up and 4 sets a position; any other code changes and records
    // nothing. For code 4 the clamped level is recorded, so at level 1, code 4 with position 99
    // records 4 and kMaxLevel.
    if (code < 2 || code > 4) return;
    app_.Record(StepBuilder(axis == Axis::X ? "SelectCategLevelX" : "SelectCategLevelY")
                    .number(code)
                    .number(code == 4 ? level(axis) : 0));
}

void OlapAxisSettings::selectKind(std::int32_t index) {
    // A kind outside 0 through 7 is stored as -1.
    kind_ = index >= 0 && index <= 7 ? index : -1;
    app_.Record(StepBuilder("SelectAggregateKind").number(kind_));
}

void OlapAxisSettings::setPercent(std::string_view text) {
    percent_ = std::string(text);
}

void OlapAxisSettings::stepPercent(bool up) {
    // Each step is recorded at once, whereas typed text is recorded only on focus-out and only if
    // it changed since focus-in.
    percent_ = up ? upDownStepUp(percent_) : upDownStepDown(percent_);
    app_.Record(StepBuilder("InputPercent").textOrAsk(percent_, app_.macro()));
}

void OlapAxisSettings::percentFocusIn() {
    percentKept_ = percent_;
    percentMarked_ = true;
}

void OlapAxisSettings::percentFocusOut() {
    if (!percentMarked_) return;
    percentMarked_ = false;
    if (percent_ != percentKept_)
        app_.Record(StepBuilder("InputPercent").textOrAsk(percent_, app_.macro()));
}

// --- Display ---

bool OlapAxisSettings::check(QWidget* owner) {
    auto refuse = [owner](const char* text, zbq::ui::Icon icon) {
        zbq::ui::prompts().message(owner, QString::fromUtf8(text),
                                   QString::fromUtf8(CKWApp::kCaption), icon);
        return false;
    };
    using zbq::ui::Icon;
    // Checks run in order: both axes, then level clamping (kept even if a later check refuses),
    // then the percent range, then Z.
    if (!xItems_.current() || !yItems_.current())
        return refuse(ZBQ_SHOWN("Ｘ軸、Ｙ軸の指定が不正です"), Icon::Exclamation);
    const std::vector<CategoryDefinition>& list = app_.GetCategoryList();
    for (Axis axis : {Axis::X, Axis::Y}) {
        const Entry* categ = categories(axis).current();
        if (!categ || categ->data < 0 || categ->data >= static_cast<std::int32_t>(list.size()))
            continue;
        const std::int32_t depth = depthOf(list[static_cast<std::size_t>(categ->data)]);
        // For example, a category with middle rows but no large ones has depth 2, so a level of 3
        // becomes 2.
        if (level(axis) > depth) setLevel(axis, depth);
    }
    const std::int32_t percent = ReadStepInt(percent_);
    if (percent < 0 || percent > 100)
        return refuse(ZBQ_SHOWN("％順位値の値が異常です"), Icon::Exclamation);
    const Entry* z = zItems_.current();
    // Having no Z means either no selection or the leading no-Z entry, whose data is -2.
    const bool noZ = !z || z->data < 0;
    // Only kind 0 needs no Z; every other kind is refused without one.
    if (noZ && kind_ != 0)
        return refuse(ZBQ_SHOWN("この集計にはＺ軸指定が必要です"), Icon::Information);
    if (noZ) return true;
    const std::int32_t type = app_.GetItemType(z->data);
    // The engine sums and averages neither codes, texts nor multiple answers.
    if ((type == kCode || type == kString || type == kMultiAns) &&
        (kind_ == kSum || kind_ == kAverage))
        return refuse(ZBQ_SHOWN("この項目の合計・平均は算出できません"), Icon::Information);
    if ((type == kDate || type == kTime) && kind_ == kSum)
        return refuse(ZBQ_SHOWN("この項目の合計は算出できません"), Icon::Information);
    return true;
}

CrossSettings OlapAxisSettings::collect() const {
    CrossSettings block;
    // Relies on check having passed: both X and Y items are dereferenced without a test.
    block.xItem = xItems_.current()->data;
    block.yItem = yItems_.current()->data;
    if (const Entry* categ = xCateg_.current()) block.xCategory = categ->data;
    if (const Entry* categ = yCateg_.current()) block.yCategory = categ->data;
    block.xCheck = xCheck_ ? 1 : 0;
    block.yCheck = yCheck_ ? 1 : 0;
    block.xLevel = xLevel_;
    block.yLevel = yLevel_;
    // Only kinds 1 through 7 are written, so 0 and -1 leave the block's default.
    if (kind_ >= 1 && kind_ <= 7) block.kind = kind_;
    if (const Entry* z = zItems_.current(); z && z->data >= 0) block.zItem = z->data;
    // The percentage is read only for the percent kind.
    if (kind_ == kPercentKind) block.percentage = ReadStepDouble(percent_);
    return block;
}

bool OlapAxisSettings::OnOlapDisplay(QWidget* owner, const std::function<std::int32_t()>& show) {
    if (!check(owner)) return false;
    const CrossSettings block = collect();
    app_.SetCrossSettings(block);
    // The settings are stored whether or not `show` exists; DispOlap is recorded only when `show`
    // returns non-zero.
    if (show && show() != 0) app_.Record(StepBuilder("DispOlap"));
    return true;
}
