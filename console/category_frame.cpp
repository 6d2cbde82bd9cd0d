/*
 * Holds the category frame: a vertical splitter with the category list above the editor, both
 * working on one CategorySet copied from the application's category list. Each time the set is
 * made anew, handOut refills the list and hands the editor the new set pointer, so the editor does
 * not keep pointing at the old one. PublishSet writes the set back to the application and moves
 * the cross-tab axis choices to the same definitions by name. Import and export go through
 * CategoryFile and record macro steps. A process-wide pointer holds the class dialogs that the
 * editor opens.
 */
#include "app/ckw_app.h"  // first: the engine's headers must precede Qt's keyword macros

#include "console/category_frame.h"

#include "console/category_class_dialogs.h"
#include "console/category_file.h"
#include "console/category_form_view.h"
#include "console/category_list_view.h"
#include "platform/core/cp932.h"
#include "platform/core/shown_text.h"
#include "platform/ui/language.h"
#include "platform/ui/prompts.h"

namespace {

// Not owned here; setCategoryClassDialogs swaps it and returns the previous one so a caller can
// put it back.
CategoryClassDialogs* g_classDialogs = nullptr;

constexpr const char* kFilter = ZBQ_SHOWN("ｶﾃｺﾞﾘﾌｧｲﾙ (*.ctg)");

// The index of the definition that had `index` in `before`, by name in `after`.
std::int32_t followByName(std::int32_t index, const std::vector<CategoryDefinition>& before,
                          const CategorySet& after) {
    // An index outside before is kept as it is, so -1 (no choice) stays -1. Any other index
    // becomes whatever IndexOf gives for the same name in after.
    if (index < 0 || index >= static_cast<std::int32_t>(before.size())) return index;
    return after.IndexOf(before[static_cast<std::size_t>(index)].name);
}

}  // namespace

CategoryClassDialogs* categoryClassDialogs() {
    return g_classDialogs;
}

CategoryClassDialogs* setCategoryClassDialogs(CategoryClassDialogs* dialogs) {
    CategoryClassDialogs* previous = g_classDialogs;
    g_classDialogs = dialogs;
    return previous;
}

COlapFrm::COlapFrm(CKWApp& app, QWidget* parent)
    : QSplitter(Qt::Vertical, parent),
      app_(app),
      set_(std::make_unique<CategorySet>(app.GetCategoryList())),
      list_(new COlapListView(*this)),
      editor_(new COlapFormView(*this)) {
    setObjectName(QStringLiteral("categoryFrame"));
    addWidget(list_);
    addWidget(editor_);
    setSizes({kListHeight, 400});
    setStretchFactor(1, 1);
    // Runs after the list and the editor exist, since it calls both.
    handOut();
}

COlapFrm::~COlapFrm() = default;

void COlapFrm::AttachCategorySet() {
    set_ = std::make_unique<CategorySet>(app_.GetCategoryList());
    handOut();
}

void COlapFrm::ResetCategorySet() {
    // Freeing the old set before building the new one means two sets are never alive at once. The
    // editor's pointer is replaced in handOut straight after.
    set_.reset();
    set_ = std::make_unique<CategorySet>(app_.GetCategoryList());
    handOut();
}

void COlapFrm::handOut() {
    list_->FillList();
    editor_->SetCategorySet(set_.get());
}

void COlapFrm::PublishSet() {
    // Read before SetCategoryList, so the axis indexes are looked up in the list they were chosen
    // from.
    const std::vector<CategoryDefinition> before = app_.GetCategoryList();
    CrossSettings settings = app_.GetCrossSettings();
    settings.xCategory = followByName(settings.xCategory, before, *set_);
    settings.yCategory = followByName(settings.yCategory, before, *set_);
    app_.SetCategoryList(set_->definitions());
    app_.SetCrossSettings(settings);
}

bool COlapFrm::ImportCategory(const std::string& path, bool resetPages) {
    // A path the macro file cannot hold is asked for again when the step plays, as under 可変.
    StepBuilder step("ImportCategory");
    step.pathOrAsk(path, app_.macro());
    // The step is recorded before the import, so a failed import is recorded too.
    app_.Record(step);
    CategoryFile::Imported imported = CategoryFile::Import(path);
    if (!imported.definition) {
        QString shown = QString::fromStdString(imported.message);
        if (imported.pattern) {
            const QString file = QString::fromStdString(path);
            shown = zbq::ui::shown(imported.pattern);
            // With a line number, the pattern gets the file and the line; otherwise it gets only
            // the file.
            shown = imported.line > 0 ? shown.arg(file, QString::number(imported.line))
                                      : shown.arg(file);
        }
        app_.ShowError(shown.toStdString());
        return false;
    }
    set_->Put(*imported.definition);
    list_->FillList();
    // The editor shows the set's last entry after Put.
    editor_->LoadCategory(set_->GetCount() - 1);
    if (resetPages) app_.ResetOlapPages();
    return true;
}

bool COlapFrm::ExportCategory(std::int32_t row, const std::string& path) {
    const CategoryDefinition* definition = set_->GetAt(row);
    // A row the set does not hold fails with no message and no step; the step is recorded only
    // after a successful export.
    if (!definition) return false;
    const std::string failure = CategoryFile::Export(path, *definition);
    if (!failure.empty()) {
        app_.ShowError(failure);
        return false;
    }
    StepBuilder step("ExportCategory");
    step.number(row).pathOrAsk(path, app_.macro());
    app_.Record(step);
    return true;
}

std::optional<std::string> COlapFrm::ChooseImportFile() const {
    return chooseFile(zbq::ui::ChooserKind::OpenFile);
}

std::optional<std::string> COlapFrm::ChooseExportFile() const {
    std::optional<std::string> path = chooseFile(zbq::ui::ChooserKind::SaveFile);
    if (!path) return path;
    // The dialog's default extension: a name typed without one gets ".ctg".
    const std::size_t slash = path->find_last_of('/');
    // Only a dot after the last slash counts. "dir.v/report" gets ".ctg", while "report.txt" is
    // kept as typed.
    if (path->find('.', slash == std::string::npos ? 0 : slash) == std::string::npos)
        *path += ".ctg";
    return path;
}

std::optional<std::string> COlapFrm::chooseFile(zbq::ui::ChooserKind kind) const {
    zbq::ui::Chooser chooser;
    chooser.kind = kind;
    chooser.start = QStringLiteral("*.ctg");
    chooser.filter = zbq::ui::shown(kFilter);
    const std::optional<QString> chosen =
        zbq::ui::prompts().choose(app_.windows().mainWindow(), chooser);
    // An empty choice is treated as a cancel.
    if (!chosen || chosen->isEmpty()) return std::nullopt;
    return chosen->toStdString();
}
