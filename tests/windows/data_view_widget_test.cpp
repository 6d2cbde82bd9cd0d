// The original-data window offscreen, through real mouse events on its controls: each gesture
// of the header strips and the list records exactly the step it stands for, and the list follows
// the scroll bar and the auto-scroll of a drag.
#include "app/ckw_app.h"  // first: the engine's headers must precede Qt's keyword macros

#include <gtest/gtest.h>

#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTest>

#include <algorithm>

#include "app/main_frame.h"
#include "platform/core/cp932.h"
#include "tests/support/app_harness.h"
#include "tests/support/recording_macro.h"
#include "windows/kw_view.h"

namespace zbq::windows {
namespace {

// Fixture that shows a main frame offscreen with a data view over seven display items, then drives
// the view's list, header strips and scroll bar with real events and checks the model's selection,
// the grid geometry and the macro steps recorded.
class DataViewWidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(harness.load());
        harness.app().SetDisplayItems({0, 1, 2, 3, 4, 5, 6});
        harness.app().SetGridItems();
        WindowFactories factories;
        // The data view factory makes a CKWView over the harness's app; the item window factory
        // notes each item asked for and whether CloseOne suppression is raised at that moment,
        // which the title double-click test reads back.
        factories.dataView = [this](CMainFrame&) { return CKWView::Make(harness.app()); };
        factories.itemWindow = [this](CMainFrame&, std::int32_t item) {
            itemsOpened.push_back(item);
            flagWhileOpening = harness.app().IsSuppressed(Suppress::CloseOne);
            return new QWidget;
        };
        frame = std::make_unique<CMainFrame>(harness.app(), std::move(factories));
        // The port is attached before the view is shown, so showing may record steps; they are
        // cleared at the end of SetUp so each test starts from an empty list.
        harness.app().SetMacroPort(&macro);
        // At 700 by 200 the list shows fewer rows than the twelve records, which the auto-scroll
        // and scroll bar tests rely on.
        frame->resize(700, 200);
        frame->show();
        frame->ShowDataView();
        view = qobject_cast<CKWView*>(frame->dataView());
        ASSERT_NE(view, nullptr);
        // Waiting for exposure and pumping events lets the grid settle its widths and row height
        // before any test computes a point from them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        QCoreApplication::processEvents();
        macro.steps.clear();
    }
    void TearDown() override {
        // The port is detached before the frame goes, so closing the view during teardown cannot
        // record into this fixture's macro.
        harness.app().SetMacroPort(nullptr);
        frame.reset();
    }

    // Every coordinate below is derived from this geometry, so the tests follow whatever widths,
    // offsets and row height the grid chose.
    GridController& g() { return view->model().geometry(); }
    // The centre of a cell in list coordinates.
    QPoint cellPoint(int column, int row) {
        // With top row 0 and a row height of 20, row 1's centre lies at y = 1*20 + 10 = 30; x
        // subtracts the horizontal scroll offset so a scrolled grid still hits the cell.
        return {g().columnLeft(column) - g().xOffset() + g().columnWidth(column) / 2,
                (row - g().topRow()) * g().rowHeight() + g().rowHeight() / 2};
    }
    // Mouse events for a scroll area's contents go to its viewport, not to the list itself.
    QWidget* list() { return view->grid().list()->viewport(); }
    QWidget* header() { return view->grid().columnHeader(); }
    QWidget* rows() { return view->grid().rowHeader(); }
    // Sends a bare double-click event with no press or release around it, so a test can compose
    // the exact sequence the window system delivers.
    static void doubleClick(QWidget* widget, QPoint at) {
        QMouseEvent event(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    // The column header strip runs 80 pixels ahead of the list, as its first 80 pixels are the
    // corner (a click at x = 40 selects all); the divider sits at the left edge of the next
    // column.
    int dividerX(int column) { return 80 + g().columnLeft(column + 1) - g().xOffset(); }

    test::AppHarness harness;
    test::RecordingMacro macro;
    std::unique_ptr<CMainFrame> frame;
    CKWView* view = nullptr;
    std::vector<std::int32_t> itemsOpened;
    // Stays false unless the item window factory ran while CloseOne was suppressed.
    bool flagWhileOpening = false;
};

// Each gesture records one step at its release, not one per move: a cell drag, a row drag over
// every column, a column drag over every row, and a corner click.
TEST_F(DataViewWidgetTest, DragsSelectAndRecordCellsRowsAndTheCorner) {
    QTest::mousePress(list(), Qt::LeftButton, {}, cellPoint(1, 1));
    QTest::mouseMove(list(), cellPoint(2, 3));
    QTest::mouseRelease(list(), Qt::LeftButton, {}, cellPoint(2, 3));
    EXPECT_EQ(view->model().GetSelStart(), (Cell{1, 1}));
    EXPECT_EQ(view->model().GetSelEnd(), (Cell{2, 3}));

    // Row header points take x = 40 inside the strip and y from the list, as rows line up with the
    // list's rows.
    QTest::mousePress(rows(), Qt::LeftButton, {}, QPoint(40, cellPoint(0, 2).y()));
    QTest::mouseMove(rows(), QPoint(40, cellPoint(0, 4).y()));
    QTest::mouseRelease(rows(), Qt::LeftButton, {}, QPoint(40, cellPoint(0, 4).y()));
    // Column 6 is the last of the seven display items, since a row drag spans every column.
    EXPECT_EQ(view->model().GetSelEnd(), (Cell{6, 4}));

    const int titleY = 10;
    QTest::mousePress(header(), Qt::LeftButton, {}, QPoint(80 + cellPoint(1, 0).x(), titleY));
    QTest::mouseMove(header(), QPoint(80 + cellPoint(3, 0).x(), titleY));
    QTest::mouseRelease(header(), Qt::LeftButton, {}, QPoint(80 + cellPoint(3, 0).x(), titleY));
    EXPECT_EQ(view->model().GetSelStart(), (Cell{1, 0}));
    // Row 11 is the last of the twelve records, since a column drag spans every row.
    EXPECT_EQ(view->model().GetSelEnd(), (Cell{3, 11}));

    QTest::mouseClick(header(), Qt::LeftButton, {}, QPoint(40, titleY));
    EXPECT_EQ(view->model().GetSelEnd(), (Cell{6, 11}));
    EXPECT_EQ(macro.steps,
              (std::vector<std::string>{"Data_SelectCell,1,1,2,3", "Data_SelectRow,2,4",
                                        "Data_SelectColumn,1,3", "Data_SelectAll"}));
}

// A drag of 25 pixels on the divider right of column 1 widens it by exactly that; a width of 100
// would record "Data_AlignmentFree,1,125".
TEST_F(DataViewWidgetTest, DividerDragResizesAndItsDoubleClickRecordsOnlyTheFit) {
    const int x = dividerX(1);
    const int before = g().columnWidth(1);
    QTest::mousePress(header(), Qt::LeftButton, {}, QPoint(x, 10));
    QTest::mouseMove(header(), QPoint(x + 25, 10));
    QTest::mouseRelease(header(), Qt::LeftButton, {}, QPoint(x + 25, 10));
    EXPECT_EQ(g().columnWidth(1), before + 25);
    ASSERT_EQ(macro.steps,
              std::vector<std::string>{"Data_AlignmentFree,1," + std::to_string(before + 25)});

    // What the window system sends for a double-click: press, release, double-click, release.
    macro.steps.clear();
    // The press and release before the double-click must record nothing; only the fit to contents
    // is recorded, once.
    const QPoint at(dividerX(2), 10);
    QTest::mousePress(header(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(header(), Qt::LeftButton, {}, at);
    doubleClick(header(), at);
    QTest::mouseRelease(header(), Qt::LeftButton, {}, at);
    EXPECT_EQ(macro.steps, std::vector<std::string>{"Data_Alignment,2"});
}

// The suppression flag must be up while the item window is created and down afterwards, and the
// dialog step recorded exactly once.
TEST_F(DataViewWidgetTest, TitleDoubleClickOpensTheItemWindowWithTheFlagRaisedOnlyMeanwhile) {
    doubleClick(header(), QPoint(80 + cellPoint(2, 0).x(), 10));
    EXPECT_EQ(itemsOpened, std::vector<std::int32_t>{2});
    EXPECT_TRUE(flagWhileOpening);
    EXPECT_FALSE(harness.app().IsSuppressed(Suppress::CloseOne));
    ASSERT_FALSE(macro.steps.empty());
    EXPECT_EQ(macro.steps.back(), "DispItemDlg,2");
    EXPECT_EQ(std::count(macro.steps.begin(), macro.steps.end(), "DispItemDlg,2"), 1);
}

// Holding the button 30 pixels below the list scrolls it by one row; releasing there ends the
// selection on the last visible row, not past it.
TEST_F(DataViewWidgetTest, ADragBelowTheListScrollsAndReachesTheLastVisibleRow) {
    ASSERT_LT(g().rowsPerPage(), 12) << "the window must show fewer rows than the records";
    QTest::mousePress(list(), Qt::LeftButton, {}, cellPoint(0, 0));
    QTest::mouseMove(list(), QPoint(cellPoint(0, 0).x(), list()->height() + 30));
    EXPECT_EQ(g().topRow(), 1);
    // Read after the scroll and before the release, so the expected row is the one the auto-scroll
    // brought into view.
    const std::int32_t last = g().lastVisibleRow();
    QTest::mouseRelease(list(), Qt::LeftButton, {},
                        QPoint(cellPoint(0, 0).x(), list()->height() + 30));
    EXPECT_EQ(view->model().GetSelEnd(), (Cell{0, last}));
    EXPECT_EQ(macro.steps.back(), "Data_SelectCell,0,0,0," + std::to_string(last));
}

// Down, move, position and up mirror a thumb drag; only the letting go records a step, carrying
// the top row 3.
TEST_F(DataViewWidgetTest, TheThumbRecordsTheTopRowWhereItIsLetGo) {
    QScrollBar* bar = view->grid().list()->verticalScrollBar();
    ASSERT_GE(bar->maximum(), 3);
    bar->setSliderDown(true);
    bar->triggerAction(QAbstractSlider::SliderMove);
    bar->setSliderPosition(3);
    bar->setSliderDown(false);
    EXPECT_EQ(g().topRow(), 3);
    EXPECT_EQ(macro.steps, std::vector<std::string>{"Data_VScroll,4,3"});

    macro.steps.clear();
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    // A page step moves by rowsPerPage but stops at maxTopRow; with five rows per page and a
    // maximum of 6, the top row goes from 3 to 6, not 8.
    EXPECT_EQ(g().topRow(), std::min(3 + g().rowsPerPage(), g().maxTopRow()));
    EXPECT_EQ(macro.steps, std::vector<std::string>{"Data_VScroll,3,0"});
}

// A column header's menu offers "コードで表示" on the Code and MultiAns columns alone.
TEST_F(DataViewWidgetTest, CodesAreOfferedForCodeColumnsOnly) {
    // Only columns 1 and 3 enable the entry, so among the harness's first five items these are the
    // Code and MultiAns ones.
    for (const std::int32_t column : {0, 1, 2, 3, 4}) {
        const std::unique_ptr<QMenu> menu = view->BuildMenu(GridRole::ColumnHeader, column);
        const QList<QAction*> actions = menu->findChildren<QAction*>();
        const auto codes = std::find_if(actions.begin(), actions.end(), [](QAction* a) {
            // Entries are found by the command id in their data, not by their text.
            return a->data().toInt() == CKWView::kDispByCode;
        });
        ASSERT_NE(codes, actions.end());
        EXPECT_EQ((*codes)->isEnabled(), column == 1 || column == 3) << column;
    }
}

// The menu a right-click on the corner opens, with nothing selected: every copy and export says
// that nothing is selected, asks for no file and writes nothing.
TEST_F(DataViewWidgetTest, TheCornersCopiesAndExportsSayThatNothingIsSelected) {
    // (-1, -1) is the model's empty selection, as the view opens with nothing selected.
    ASSERT_EQ(view->model().GetSelStart(), (Cell{-1, -1}));
    for (const std::int32_t command :
         {CKWView::kCopyWithHead, CKWView::kCopy, CKWView::kCsvWithHead, CKWView::kCsv,
          CKWView::kExcelWithHead, CKWView::kExcel}) {
        SCOPED_TRACE(command);
        // Prompts are cleared per command so each one is expected to show exactly one message.
        harness.prompts().clear();
        // Column -1 stands for the corner, whose menu carries the copy and export entries.
        const std::unique_ptr<QMenu> menu = view->BuildMenu(GridRole::ColumnHeader, -1);
        const QList<QAction*> actions = menu->findChildren<QAction*>();
        const auto entry = std::find_if(actions.begin(), actions.end(), [command](QAction* a) {
            return a->data().toInt() == command;
        });
        ASSERT_NE(entry, actions.end());
        (*entry)->trigger();
        EXPECT_EQ(harness.prompts().messageTexts(),
                  std::vector<std::string>{"セルが選択されていません。"});
        EXPECT_TRUE(harness.prompts().choosers().empty());
    }
    // None of the six commands records a step.
    EXPECT_TRUE(macro.steps.empty());
}

// Tab moves the selection one column right, from (0, 0) to (1, 0); a wheel notch of -120 scrolls
// 20 pixels, rounded up to whole rows.
TEST_F(DataViewWidgetTest, KeysAndTheWheelGoThroughTheModel) {
    view->model().ShowRecord(0, 0);
    QTest::keyClick(view->grid().list(), Qt::Key_Tab);
    EXPECT_EQ(view->model().GetSelStart(), (Cell{1, 0}));
    QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list(), &wheel);
    // With a row height of 18 this is (20 + 17) / 18 = 2, so even a partial row counts as
    // scrolled.
    EXPECT_EQ(g().topRow(), (20 + g().rowHeight() - 1) / g().rowHeight());  // 20 pixels down
    EXPECT_EQ(macro.steps,
              (std::vector<std::string>{"Data_ChengeSelectByKey,9,1,0", "Data_MouseWheel,0,-120"}));
}

// Restoring records "Data_Restore"; closing records "Data_Close" and, once events are pumped, the
// frame no longer holds the view.
TEST_F(DataViewWidgetTest, ClosingTheWindowRecordsAndUnregistersIt) {
    auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->showNormal();
    EXPECT_EQ(macro.steps, std::vector<std::string>{"Data_Restore"});
    sub->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->dataView(), nullptr);
    EXPECT_EQ(macro.steps, (std::vector<std::string>{"Data_Restore", "Data_Close"}));
}

// The entry takes its text and id from SetPrintMenu and stays enabled only while the data view is
// open; a menu rebuilt with no view open starts disabled.
TEST_F(DataViewWidgetTest, PrintEntriesWorkOnlyWhileTheWindowIsOpen) {
    harness.app().SetPrintMenu({{5, cp932::literal("月報"), harness.file("report.xls")}});
    frame->BuildPrintMenu();
    ASSERT_EQ(frame->printMenu()->actions().size(), 1);
    QAction* entry = frame->printMenu()->actions()[0];
    EXPECT_EQ(entry->text(), QString::fromUtf8("月報"));
    EXPECT_EQ(entry->data().toInt(), 5);
    EXPECT_TRUE(entry->isEnabled());
    qobject_cast<QMdiSubWindow*>(view->parentWidget())->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(entry->isEnabled());
    frame->BuildPrintMenu();  // the start-up builds the menu before any window is open
    EXPECT_FALSE(frame->printMenu()->actions()[0]->isEnabled());
}

}  // namespace
}  // namespace zbq::windows
