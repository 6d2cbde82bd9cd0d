/*
 * Builds the category editor: a name field, a value-type combo, a tree of the definition's classes
 * and a column of buttons, all editing the definition held in model_. Typed names are checked and
 * converted to CP932 before they reach the model. Choosing a type runs model_.ApplyType, redraws
 * the tree and reports any failure. Showing a loaded definition sets refreshing_ around applyType
 * so no step is recorded, while user actions record macro steps through app_.Record. Registering
 * checks the definition, stores it in set_ (handed in by SetCategorySet), refills the frame's list
 * and resets the OLAP pages.
 */
#include "app/ckw_app.h"  // first: the engine's headers must precede Qt's keyword macros

#include "console/category_form_view.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "app/images.h"
#include "console/category_class_dialogs.h"
#include "console/category_frame.h"
#include "console/category_list_view.h"
#include "console/state_image_delegate.h"
#include "platform/core/cp932.h"
#include "platform/core/shown_text.h"
#include "platform/ui/language.h"
#include "platform/ui/prompts.h"
#include "platform/ui/qt_cp932.h"
#include "platform/ui/shown_bytes.h"

namespace {

// Combo entries in index order. Entry 0 is blank and gives an empty keyword, and showDefinition
// shows value type t (0..6) as entry t+1, so type 0 shows as Universal and type 6 as Code.
constexpr const char* kTypeEntries[] = {"",     "Universal", "Integer", "Float",
                                        "Date", "Time",      "String",  "Code"};
// One root caption per class level, indexed by the same 0..2 that showTree casts to ClassLevel.
constexpr const char* kRoots[] = {ZBQ_SHOWN("小分類項目"), ZBQ_SHOWN("中分類項目"),
                                  ZBQ_SHOWN("大分類項目")};
// A class node's picture in the value-type set.
constexpr int kClassNodeImage = 7;

// One button of the right-hand column: y is its fixed top that resizeEvent uses, while its x
// follows the widget's width.
struct ButtonInfo {
    COlapFormView::Button id;
    const char* caption;
    int y;
};
// Also fixes the order in which the buttons are created and stored in buttons_.
constexpr ButtonInfo kButtons[] = {
    {COlapFormView::kSmall, ZBQ_SHOWN("小分類編集"), 45},
    {COlapFormView::kMiddle, ZBQ_SHOWN("中分類編集"), 65},
    {COlapFormView::kLarge, ZBQ_SHOWN("大分類編集"), 85},
    {COlapFormView::kRegister, ZBQ_SHOWN("ｶﾃｺﾞﾘｰへ登録"), 105},
    {COlapFormView::kClear, ZBQ_SHOWN("ｸﾘｱ"), 135},
    {COlapFormView::kReset, ZBQ_SHOWN("ﾘｾｯﾄ"), 155},
    {COlapFormView::kImport, ZBQ_SHOWN("定義のｲﾝﾎﾟｰﾄ"), 175},
};

}  // namespace

COlapFormView::COlapFormView(COlapFrm& frame, QWidget* parent)
    : QWidget(parent),
      frame_(frame),
      app_(frame.app()),
      model_(frame.app().GetReservedWords()),
      name_(new QLineEdit(this)),
      type_(new QComboBox(this)),
      tree_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("categoryEditor"));
    auto* nameLabel = new QLabel(zbq::ui::shown("名称　"), this);
    auto* typeLabel = new QLabel(zbq::ui::shown("ﾀｲﾌﾟ"), this);
    nameLabel->setGeometry(10, 12, 40, 19);
    name_->setGeometry(50, 10, 160, 21);
    typeLabel->setGeometry(220, 12, 30, 19);
    type_->setGeometry(252, 10, 110, 21);
    for (const char* entry : kTypeEntries)
        type_->addItem(QString::fromLatin1(entry));
    // With index -1 no type is chosen until a definition is shown or ResetForm picks the blank
    // entry.
    type_->setCurrentIndex(-1);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    // The delegate draws each row's state picture from kStateImageRole, which showTree sets from
    // the node's mark.
    tree_->setItemDelegate(new StateImageDelegate(zbq::kClassMarks, tree_));
    for (const ButtonInfo& info : kButtons) {
        auto* button = new QPushButton(zbq::ui::shown(info.caption), this);
        buttons_.emplace_back(info.id, button);
    }
    // The filter routes the name field's focus events to OnNameFocusIn/OnNameFocusOut, so a name
    // edit is recorded once per focus visit rather than once per keystroke.
    name_->installEventFilter(this);
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // textEdited fires only on the user's typing, not on setText, so restoring the old name
        // below does not come back here.
        const std::optional<std::string> bytes = zbq::ui::toCp932(text);
        if (!bytes || bytes->size() > kCategoryNameTyped ||
            bytes->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            // What CP932 cannot hold, more than the field takes, or a line break that no
            // category file could hold, is not typed in.
            zbq::ui::prompts().beep();
            // The rejected text is replaced by the model's last accepted name, cut to the typed
            // limit.
            SetNameText(std::string(model_.definition().name));
            return;
        }
        // Accepted text goes straight into the model, so OnRegister reads the name from the model
        // rather than from the field.
        model_.definition().name = *bytes;
    });
    connect(type_, &QComboBox::activated, this, [this](int entry) { OnSelchangeType(entry); });
    connect(button(kClear), &QPushButton::clicked, this, [this] { OnClear(); });
    connect(button(kReset), &QPushButton::clicked, this, [this] { OnReset(); });
    connect(button(kRegister), &QPushButton::clicked, this, [this] { OnRegister(); });
    connect(button(kImport), &QPushButton::clicked, this, [this] { OnImport(); });
    connect(button(kSmall), &QPushButton::clicked, this, [this] { OnEditSmallClass(); });
    connect(button(kMiddle), &QPushButton::clicked, this, [this] { OnEditMiddleClass(); });
    connect(button(kLarge), &QPushButton::clicked, this, [this] { OnEditLargeClass(); });
}

// Linear search over buttons_; an id that is not in kButtons gives nullptr.
QPushButton* COlapFormView::button(Button id) const {
    for (const auto& [which, button] : buttons_)
        if (which == id) return button;
    return nullptr;
}

bool COlapFormView::loaded() const {
    return app_.IsDataLoaded() != 0;
}

std::string COlapFormView::NameText() const {
    // Text that cannot be converted to CP932 reads as an empty name rather than failing.
    return zbq::ui::toCp932(name_->text()).value_or(std::string());
}

std::int32_t COlapFormView::TypeEntry() const {
    return type_->currentIndex();
}

// --- Showing the definition ---

void COlapFormView::SetCategorySet(CategorySet* set) {
    // The reserved words are read again from the application so that later checks use its current
    // list; the form is cleared before the new set is taken.
    model_.setReservedWords(app_.GetReservedWords());
    clearForm();
    set_ = set;
}

void COlapFormView::LoadCategory(std::int32_t index) {
    // An index the set does not hold does nothing and leaves the form as it was.
    if (!set_ || !set_->GetAt(index)) return;
    model_.Load(set_->ElementAt(index), index);
    showDefinition();
}

void COlapFormView::RefreshTree() {
    model_.Refresh();
    showDefinition();
}

void COlapFormView::ResetForm() {
    clearForm();
    // Chooses the blank entry (no value type) and applies it with refreshing_ set, so the change
    // records no step.
    type_->setCurrentIndex(0);
    refreshing_ = true;
    applyType(false);
    refreshing_ = false;
}

void COlapFormView::showDefinition() {
    // A loaded name may be longer than a typed one (up to 127 bytes): it is shown whole.
    showName(model_.definition().name);
    const std::int32_t type = model_.definition().valueType;
    // A value type outside 0..6 shows as the blank entry: for example, valueType 3 shows entry 4
    // (Float) and -1 shows entry 0.
    type_->setCurrentIndex(type >= 0 && type <= 6 ? type + 1 : 0);
    refreshing_ = true;
    applyType(false);
    refreshing_ = false;
}

void COlapFormView::showTree() {
    tree_->clear();
    // With no roots the tree stays empty, even though a type is chosen.
    if (!model_.hasRoots()) return;
    const QIcon typeImage = zbq::zbqImage(zbq::kValueTypeImages, model_.definition().valueType);
    const QIcon classImage = zbq::zbqImage(zbq::kValueTypeImages, kClassNodeImage);
    for (int level = 0; level < 3; ++level) {
        auto* root = new QTreeWidgetItem(tree_, {zbq::ui::shown(kRoots[level])});
        root->setIcon(0, typeImage);
        QList<QTreeWidgetItem*> children;
        for (const CategoryNode& node : model_.nodes(static_cast<ClassLevel>(level))) {
            auto* child =
                new QTreeWidgetItem({zbq::ui::fromCp932(node.words.shown(&zbq::ui::shownBytes))});
            // The mark is kept both as user data and as state picture 1 or 0 for the delegate.
            child->setData(0, Qt::UserRole, node.marked);
            child->setIcon(0, classImage);
            child->setData(0, StateImageDelegate::kStateImageRole, node.marked ? 1 : 0);
            children.append(child);
        }
        // The children are added in one batch, and each root is expanded so all classes show.
        root->addChildren(children);
        root->setExpanded(true);
    }
}

void COlapFormView::applyType(bool record) {
    const std::int32_t entry = type_->currentIndex();
    // The combo entry is mapped back to its keyword (entry 0 and -1 give an empty one) and the
    // model converts and applies it.
    const std::optional<CategoryCheckFailure> failure = model_.ApplyType(
        CategorySet::KeywordToValueType(entry > 0 ? kTypeEntries[entry] : std::string_view()));
    // The tree is redrawn even when the model reports a failure. Only a user's choice passes
    // record as true.
    showTree();
    report(failure);
    if (record) app_.Record(StepBuilder("SelectCategoryType").number(entry));
}

void COlapFormView::report(const std::optional<CategoryCheckFailure>& failure) const {
    // A failure that carries no message shows nothing.
    if (failure && !failure->message.empty()) app_.ShowError(failure->message);
}

// --- Handlers ---

void COlapFormView::OnSelchangeType(std::int32_t entry) {
    // Rejects indexes outside the combo, including -1.
    if (entry < 0 || entry >= type_->count()) return;
    type_->setCurrentIndex(entry);
    // The step is recorded unless refreshing_ is set by showDefinition or ResetForm.
    applyType(!refreshing_);
}

void COlapFormView::clearForm() {
    // set_ is left in place, so a later LoadCategory still works.
    model_.Clear();
    SetNameText({});
    type_->setCurrentIndex(-1);
    tree_->clear();
}

void COlapFormView::OnClear() {
    // Every handler does nothing while no data is loaded.
    if (!loaded()) return;
    clearForm();
    app_.Record(StepBuilder("ClearCategory"));
}

void COlapFormView::OnReset() {
    if (!loaded()) return;
    // An index the set no longer reaches (its definition deleted) reloads nothing.
    if (model_.index() >= 0 && set_ && set_->GetAt(model_.index())) LoadCategory(model_.index());
    // The step is recorded even when nothing was reloaded.
    app_.Record(StepBuilder("ResetCategory"));
}

void COlapFormView::OnRegister() {
    if (!loaded() || !set_) return;
    const std::string name = model_.definition().name;
    // An empty name registers nothing and shows no error.
    if (name.empty()) return;
    if (const std::optional<CategoryCheckFailure> failure =
            CheckCategory(model_.definition(), model_.reservedWords())) {
        report(failure);
        return;
    }
    set_->AddOrReplace(model_.definition());
    // The list is refilled so it shows the new or replaced entry, and the OLAP pages are reset
    // because the category list changed.
    frame_.list()->FillList();
    app_.ResetOlapPages();
    app_.Record(StepBuilder("EntryCategory"));
}

void COlapFormView::OnImport() {
    // A cancelled chooser imports nothing. false leaves the OLAP pages as they are.
    if (const std::optional<std::string> path = frame_.ChooseImportFile())
        frame_.ImportCategory(*path, false);
}

void COlapFormView::OnEditSmallClass() {
    // The dialogs come from the process-wide pointer set by setCategoryClassDialogs; with none
    // installed, the button does nothing.
    CategoryClassDialogs* dialogs = categoryClassDialogs();
    if (!loaded() || !dialogs) return;
    dialogs->EditSmallClasses(this, model_.definition().smallClasses, model_.reservedWords());
    // The dialog edits the model's small classes in place, so the tree is rebuilt from the model
    // afterwards.
    RefreshTree();
}

void COlapFormView::OnEditMiddleClass() {
    editRows(ClassLevel::Middle);
}

void COlapFormView::OnEditLargeClass() {
    editRows(ClassLevel::Large);
}

void COlapFormView::editRows(ClassLevel level) {
    CategoryClassDialogs* dialogs = categoryClassDialogs();
    if (!loaded() || !dialogs) return;
    const bool middle = level == ClassLevel::Middle;
    CategoryDefinition& d = model_.definition();
    // The middle and large levels share one dialog, told which by the last argument (1 middle, 0
    // large) and given the member choices the model derives for that level.
    dialogs->EditClassRows(this, middle ? d.middleClasses : d.largeClasses,
                           model_.memberChoices(level), middle ? 1 : 0);
    RefreshTree();
}

// --- The name field ---

void COlapFormView::SetNameText(std::string_view name) {
    // Cut to the typed limit, unlike showDefinition, which shows a loaded name whole.
    showName(std::string(zbq::cp932::cut(name, kCategoryNameTyped)));
}

void COlapFormView::showName(const std::string& name) {
    // Writes the model as well as the field, so the two never differ after this call.
    model_.definition().name = name;
    const QString text = zbq::ui::fromCp932(name);
    // Skipping an equal text keeps setText from moving the cursor while the user types.
    if (name_->text() != text) name_->setText(text);
}

void COlapFormView::OnNameFocusIn() {
    // Remembers the name at focus in as the baseline for OnNameFocusOut.
    focusName_ = NameText();
}

void COlapFormView::OnNameFocusOut() {
    const std::string text = NameText();
    // Leaving the field with the name unchanged records nothing, and updating focusName_ keeps a
    // second focus out from recording the same text twice.
    if (text == focusName_) return;
    focusName_ = text;
    app_.Record(StepBuilder("InputCategoryName").textOrAsk(text, app_.macro()));
}

bool COlapFormView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == name_) {
        if (event->type() == QEvent::FocusIn) OnNameFocusIn();
        if (event->type() == QEvent::FocusOut) OnNameFocusOut();
    }
    // The filter only observes: every event is passed on.
    return QWidget::eventFilter(watched, event);
}

void COlapFormView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Buttons sit 105 px from the right edge and are 92 wide; the tree takes the rest, clamped at
    // zero. At a width of 500, for example, the buttons start at x=395 and the tree is 372 wide.
    const int x = width() - 105;
    for (const ButtonInfo& info : kButtons)
        if (QPushButton* b = button(info.id)) b->setGeometry(x, info.y, 92, 19);
    tree_->setGeometry(10, 45, std::max(0, width() - 128), std::max(0, height() - 65));
}
