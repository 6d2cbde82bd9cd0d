/*
 * Shows the system text, built once from the memory status when the page is made, in a read-only
 * pane above a list of the main frame's windows, whose popup menu minimises, restores, maximises
 * or closes the clicked window or all of them. Rows live in list_ and the tree's items mirror them
 * index for index: AddWindow and RemoveWindow change both together, driven by each window's
 * destroyed and windowTitleChanged signals. Each command records one step through app_ and holds a
 * SuppressGuard while it acts on the window.
 */
#include "app/ckw_app.h"  // first: the engine's headers must precede Qt's keyword macros

#include "console/sys_page.h"

#include <QAction>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

#include "app/images.h"
#include "console/console_text.h"
#include "console/system_text.h"
#include "platform/core/shown_text.h"
#include "platform/ui/language.h"
#include "platform/ui/qt_cp932.h"
#include "platform/ui/window_owner.h"

namespace {

// Starting height of both splitter panes; the stretch factor on the second pane then gives any
// extra height to the list.
constexpr int kTextHeight = 178;

// An original-data window lives in a sub-window of the main frame: that is what minimises,
// restores, maximises and closes.
QWidget* shownFrameOf(QWidget* window) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) return sub;
    return window;
}

}  // namespace

CSysPage::CSysPage(CKWApp& app, QWidget* parent)
    : QWidget(parent),
      app_(app),
      systemText_(systemText(zbq::memoryStatus())),
      text_(new QTextEdit),
      view_(new QTreeWidget),
      menu_(new QMenu(this)) {
    text_->setReadOnly(true);
    text_->setLineWrapMode(QTextEdit::NoWrap);
    text_->setFont(consolePaneFont());
    text_->setPlainText(consoleText(systemText_));

    view_->setRootIsDecorated(false);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->setHeaderLabels({zbq::ui::shown("名称"), zbq::ui::shown("ﾀｲﾌﾟ")});
    const QFontMetrics metrics = view_->header()->fontMetrics();
    // Column widths follow the header font: the name column is 11 caption widths wide, the type
    // column 6.
    view_->setColumnWidth(0, 11 * metrics.horizontalAdvance(zbq::ui::shown("名称")));
    view_->setColumnWidth(1, 6 * metrics.horizontalAdvance(zbq::ui::shown("ﾀｲﾌﾟ")));
    connect(view_, &QWidget::customContextMenuRequested, this, &CSysPage::showPopup);
    buildMenu();

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(text_);
    splitter->addWidget(view_);
    splitter->setSizes({kTextHeight, kTextHeight});
    splitter->setStretchFactor(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

void CSysPage::buildMenu() {
    struct Entry {
        const char* caption;
        std::function<void(CSysPage&)> run;
    };
    // A null caption stands for a separator; the row commands read the selection when triggered,
    // which showPopup has just set to the clicked row.
    const Entry entries[] = {
        {ZBQ_SHOWN("閉じる"), [](CSysPage& p) { p.OnCloseWindow(p.SelectedRow()); }},
        {ZBQ_SHOWN("ｱｲｺﾝ化"), [](CSysPage& p) { p.OnIconizeWindow(p.SelectedRow()); }},
        {ZBQ_SHOWN("元の大きさ"), [](CSysPage& p) { p.OnOriginalSize(p.SelectedRow()); }},
        {ZBQ_SHOWN("最大化"), [](CSysPage& p) { p.OnMaximizeWindow(p.SelectedRow()); }},
        {nullptr, nullptr},
        {ZBQ_SHOWN("全てをｱｲｺﾝ化"), [](CSysPage& p) { p.OnIconizeAll(); }},
        {ZBQ_SHOWN("全てを閉じる"), [](CSysPage& p) { p.OnCloseAll(); }},
    };
    for (const Entry& entry : entries) {
        if (!entry.caption) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(zbq::ui::shown(entry.caption));
        // The lambda keeps its own copy of run, since entries goes away when buildMenu returns.
        connect(action, &QAction::triggered, this, [this, run = entry.run] { run(*this); });
    }
}

void CSysPage::showPopup(const QPoint& at) {
    QTreeWidgetItem* item = view_->itemAt(at);
    if (!item) return;
    view_->setCurrentItem(item);
    // A scroll area reports the request in viewport coordinates, hence the viewport's mapping to
    // global ones.
    menu_->popup(view_->viewport()->mapToGlobal(at));
}

void CSysPage::AddWindow(std::string_view title, std::string_view kind, std::int32_t image,
                         QWidget* window) {
    // Asked before add, which returns the old row's index either way; tree item and list row share
    // that index, since both append and remove together.
    const bool listed = list_.find(window) >= 0;
    const int row = list_.add(std::string(title), std::string(kind), image, window);
    QTreeWidgetItem* item = listed ? view_->topLevelItem(row) : new QTreeWidgetItem;
    item->setText(0, zbq::ui::fromCp932(title));
    item->setText(1, zbq::ui::shownCp932(kind));
    item->setIcon(0, zbq::zbqImage(zbq::kItemImages, image));
    // A window reported again already has its item and its connections; returning here keeps the
    // signals from being connected twice.
    if (listed) return;
    view_->addTopLevelItem(item);
    // A row without a window gets no signals, and RemoveWindow never removes it, since remove
    // ignores null.
    if (!window) return;
    connect(window, &QObject::destroyed, this, [this](QObject* gone) { RemoveWindow(gone); });
    // A window that says something new in its title (the cross tab after each build) says it in
    // its row too.
    connect(window, &QWidget::windowTitleChanged, this, [this, window](const QString& title) {
        // A title with no CP932 form leaves an empty title in the list while the tree shows the
        // new text.
        const int row = list_.retitle(window, zbq::ui::toCp932(title).value_or(std::string()));
        if (row >= 0) view_->topLevelItem(row)->setText(0, title);
    });
}

void CSysPage::RemoveWindow(const QObject* window) {
    // Indexes arrive highest first, so taking one item leaves the lower ones where they were: rows
    // 1 and 3 are taken as 3, then 1.
    for (int row : list_.remove(window))
        delete view_->takeTopLevelItem(row);
}

int CSysPage::SelectedRow() const {
    for (int row = 0; row < view_->topLevelItemCount(); ++row)
        if (view_->topLevelItem(row)->isSelected()) return row;
    // No selected row gives -1, which each row command ignores without recording anything.
    return -1;
}

void CSysPage::SelectRow(int row) {
    view_->clearSelection();
    if (QTreeWidgetItem* item = view_->topLevelItem(row)) view_->setCurrentItem(item);
}

void CSysPage::OnCloseWindow(int row) {
    if (!list_.isRow(row)) return;
    if (QWidget* window = list_.windowAt(row)) {
        CKWApp::SuppressGuard closing(app_, Suppress::CloseOne);
        shownFrameOf(window)->close();
    }
    // Recorded whenever the row exists, even if its window is gone, so recorded row numbers match
    // the list.
    app_.Record(StepBuilder("CloseWindow").number(row));
}

void CSysPage::OnIconizeWindow(int row) {
    showWindowAt(row, &zbq::ui::minimizeAlone, "MinimizedWindow");
}

void CSysPage::OnOriginalSize(int row) {
    // The captureless lambdas here convert to the plain function pointer showWindowAt takes.
    showWindowAt(
        row, [](QWidget* w) { w->showNormal(); }, "NomalWindow");
}

void CSysPage::OnMaximizeWindow(int row) {
    showWindowAt(
        row, [](QWidget* w) { w->showMaximized(); }, "MaximizedWindow");
}

void CSysPage::showWindowAt(int row, void (*show)(QWidget*), const char* step) {
    if (!list_.isRow(row)) return;
    if (QWidget* window = list_.windowAt(row)) {
        // The list's step stands for the window's change of state; the window records none.
        const CKWApp::SuppressGuard quiet(app_, Suppress::States);
        show(shownFrameOf(window));
    }
    app_.Record(StepBuilder(step).number(row));
}

void CSysPage::OnIconizeAll() {
    {
        const CKWApp::SuppressGuard quiet(app_, Suppress::States);
        // A copy of the pointers, walked last row first; rows whose window is gone give null and
        // are skipped.
        const std::vector<QWidget*> windows = list_.windows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (*it) zbq::ui::minimizeAlone(shownFrameOf(*it));
    }
    app_.Record(StepBuilder("MinimizedAllWindow"));
}

void CSysPage::OnCloseAll() {
    // Guarded copies: a window that closes may take others with it, or leave the list at once.
    std::vector<QPointer<QWidget>> windows;
    for (QWidget* window : list_.windows())
        windows.emplace_back(window);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!*it) continue;
        CKWApp::SuppressGuard closing(app_, Suppress::CloseAll);
        shownFrameOf(*it)->close();
    }
    app_.Record(StepBuilder("CloseAllWindow"));
}
