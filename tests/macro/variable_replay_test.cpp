// A recording made with 可変 chosen replays to its end, by Run and by Step, asking for nothing
// that its steps' players do not ask for: the aggregation window's CSV, whose player asks
// nothing, records the path it wrote and writes that file again.
#include "tests/macro/macro_program.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "macro/record_cond_dlg.h"
#include "macro/work_list_dlg.h"
#include "platform/ui/prompts.h"
#include "tests/support/real_input.h"
#include "tests/support/temp_dir.h"

namespace zbq::test {
namespace {

const std::string kComplete = "マクロの実行が完了しました。";

class VariableReplay : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(p.start());
        p.frame.show();
        ASSERT_TRUE(activate(&p.frame));
    }
    windows::CMOLAPFrm* molap() const {
        return qobject_cast<windows::CMOLAPFrm*>(p.frame.molapWindow());
    }
    void closeMolap() {
        if (molap()) molap()->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(molap(), nullptr);
    }

    MacroProgram p;
};

TEST_F(VariableReplay, TheAggregationCsvRecordsItsPathAndReplaysByRunAndByStep) {
    p.h.prompts().answer(ui::Answer::Yes);
    p.pick(CMainFrame::kRecordStart);
    ASSERT_NE(p.screen.indicator(), nullptr);
    press(p.screen.indicator()->variableButton());
    ASSERT_TRUE(p.macro.isVariable());

    MolapParams params;
    params.xItems = {1};
    params.yItems = {5};
    params.yDateUnits = {1};
    params.zItems = {2};
    params.zKinds = {1};
    ASSERT_EQ(p.frame.ShowMolapWindow(params), 1);
    const std::string path = p.h.file("agg.csv");
    p.h.prompts().chooseSave(ui::SaveChoice{QString::fromStdString(path), 0});
    ASSERT_EQ(molap()->OnOutToCsv(), 1);
    const std::string written = readFile(path);
    ASSERT_FALSE(written.empty());
    const std::vector<std::string> steps = p.macro.RecordedSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "MolapOutToCSV," + path);
    p.h.prompts().clear();
    ASSERT_EQ(p.macro.StopRecording("agg"), 1);
    const int index = p.macro.FindMacro("agg");
    ASSERT_GE(index, 0);

    // Run: the macro menu's execute, after its question.
    closeMolap();
    std::filesystem::remove(path);
    p.h.prompts().clear();
    EXPECT_EQ(p.macro.RunChosenMacro(index), 1);
    EXPECT_EQ(readFile(path), written);
    EXPECT_EQ(p.h.prompts().messageTexts(), std::vector<std::string>{kComplete});

    // Step: one press of the work list a step, in the list's own loop, to the end.
    closeMolap();
    std::filesystem::remove(path);
    p.h.prompts().clear();
    int presses = 0;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        auto* list = qobject_cast<CWorkListDlg*>(QApplication::activeModalWidget());
        if (!list || !list->isVisible() || !list->stepButton()->isEnabled()) return;
        ++presses;
        QTest::mouseClick(list->stepButton(), Qt::LeftButton);
    });
    p.steps.push_back([&](QDialog& d) {
        presser.start(5);
        return d.exec();
    });
    EXPECT_EQ(p.macro.StepMacro(index), 1);
    presser.stop();
    EXPECT_EQ(presses, static_cast<int>(steps.size()));
    EXPECT_EQ(readFile(path), written);
    EXPECT_EQ(p.h.prompts().messageTexts(), std::vector<std::string>{kComplete});
    EXPECT_TRUE(p.steps.empty());
}

}  // namespace
}  // namespace zbq::test
