// The application's services for the windows: console forwarders with and without a console,
// the display list left alone when there is no console to read it from, the suppression guards,
// the step text of a recorder, the spreadsheet program and the graph control check at start-up.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ckw_app.h"
#include "graphctl/registration.h"
#include "platform/core/registry_file.h"
#include "platform/ui/desktop_opener.h"
#include "platform/ui/scripted_prompts.h"
#include "tests/support/recording_console.h"
#include "tests/support/recording_macro.h"
#include "tests/support/temp_dir.h"

namespace {

using zbq::test::RecordingConsole;
using zbq::test::TempDir;

// Converts each shown message's text to a std::string so the result compares directly with a
// vector of expected UTF-8 messages.
std::vector<std::string> texts(const zbq::ui::ScriptedPrompts& prompts) {
    std::vector<std::string> out;
    for (const auto& m : prompts.messages())
        out.push_back(m.text.toStdString());
    return out;
}

// Every console forwarder once, with arguments that show their order.
void callEveryConsoleForwarder(CKWApp& app, std::vector<std::string>* results) {
    // The last, floating argument of each log call does not appear in what the recording console
    // writes down, so only the leading arguments are checked.
    app.LogSearch("s", 10, 4, 1.0);
    app.LogSort("item", 7, 1, 2.0);
    // Only forwarders that return something add to results: four strings, then three numbers
    // turned into text, seven entries in this order.
    results->push_back(app.LogCrossTab("agg", "x", "y", "z", 9, 3.0));
    results->push_back(app.LogDrillThrough("x", "y", 9, 2, 4.0));
    results->push_back(app.LogOperation(MixedText::plainText("op"), 5, 5.0));
    results->push_back(app.FormatCrossTabCaption("agg", "x", "y", "z", 9));
    app.AppendReadLog("line");
    app.FlushReadLog();
    app.EndReadLog("red");
    app.ShowItemSelControl1();
    app.ShowItemSelControl2();
    app.ActivateConsolePage(4);
    app.RebuildItemTree();
    app.AddDisplayItem(1, 3);
    app.RemoveDisplayItem("gone");
    app.UnmarkTreeItem("tree");
    app.SetStatusText("status");
    // StartProgress answers 0 with no console and 1 with the recording console.
    results->push_back(std::to_string(app.StartProgress()));
    app.StopProgress();
    // A null window is passed here and in RemoveWindowRow; the recorded lines show only the name,
    // kind and number.
    app.AddWindowRow("win", "kind", 5, nullptr);
    app.RemoveWindowRow(nullptr);
    results->push_back(std::to_string(app.InsertSetItem(2, "set", 3, 8)));
    app.RebuildSetTree();
    app.MarkCurrentSet(6);
    // With no console this is -1; with one it is the console's currentSetNo.
    results->push_back(std::to_string(app.GetCurrentSetNo()));
    app.RefreshOlapPages();
    app.ResetOlapPages();
    app.AttachCategorySet();
    app.ResetCategorySet();
    app.RestoreDisplayListToTree();
    // The recorded list has no PumpMessages line; it ends with FinishItemTreeUpdate, after
    // RestoreDisplayListToTree.
    app.PumpMessages();
}

// With no console port every forwarder must return at once with a neutral value and change nothing
// in the application.
TEST(ConsoleForwarders, WithoutAConsoleGiveNeutralResultsAndLeaveTheDisplayListAlone) {
    CKWApp app;
    // A non-empty starting list lets the test see whether a display-list change overwrote it.
    app.SetDisplayItems({4, 2});
    std::vector<std::string> results;
    callEveryConsoleForwarder(app, &results);
    // Four empty strings for the log and caption calls, "0" for StartProgress and InsertSetItem,
    // "-1" for the current set number.
    EXPECT_EQ(results, (std::vector<std::string>{"", "", "", "", "0", "0", "-1"}));
    // No console to read the list back from: the application's copy stays as it was.
    EXPECT_EQ(app.GetDisplayItems(), (std::vector<std::int32_t>{4, 2}));

    // And once a console came and went again.
    RecordingConsole console;
    // Attaching and then detaching must leave the application exactly as if no console had ever
    // been set.
    app.SetConsolePort(&console);
    app.SetConsolePort(nullptr);
    results.clear();
    callEveryConsoleForwarder(app, &results);
    EXPECT_EQ(results, (std::vector<std::string>{"", "", "", "", "0", "0", "-1"}));
    // The console was detached before any call, so nothing reached it.
    EXPECT_TRUE(console.calls.empty());
}

TEST(ConsoleForwarders, PassTheirArgumentsInOrder) {
    CKWApp app;
    RecordingConsole console;
    // This is the set number GetCurrentSetNo hands back, which becomes the last result, "6".
    console.currentSetNo = 6;
    // After AddDisplayItem and RemoveDisplayItem the application reads its display list from these
    // rows.
    console.displayRows = {3, 0};
    app.SetConsolePort(&console);
    std::vector<std::string> results;
    callEveryConsoleForwarder(app, &results);
    // The recorded order must match the call order in callEveryConsoleForwarder one for one.
    EXPECT_EQ(console.calls, (std::vector<std::string>{
                                 "LogSearch s 10 4",
                                 "LogSort item 7 1",
                                 "LogCrossTab agg x y z 9",
                                 "LogDrillThrough x y 9 2",
                                 "LogOperation op 5",
                                 "FormatCrossTabCaption agg x y z 9",
                                 "AppendReadLog line",
                                 "FlushReadLog",
                                 "EndReadLog red",
                                 "ShowItemSelControl1",
                                 "ShowItemSelControl2",
                                 "ActivateConsolePage 4",
                                 "RebuildItemTree",
                                 "AddDisplayItem 1 3",
                                 "RemoveDisplayItem gone",
                                 "UnmarkTreeItem tree",
                                 "SetStatusText status",
                                 "StartProgress",
                                 "StopProgress",
                                 "AddWindowRow win kind 5",
                                 "RemoveWindowRow",
                                 "InsertSetItem 2 set 3 8",
                                 "RebuildSetTree",
                                 "MarkCurrentSet 6",
                                 "RefreshOlapPages",
                                 "ResetOlapPages",
                                 "AttachCategorySet",
                                 "ResetCategorySet",
                                 "RestoreDisplayListToTree",
                                 "FinishItemTreeUpdate",
                             }));
    // Each string-returning forwarder gives back the console's own record line, which is why these
    // equal the recorded calls; StartProgress and InsertSetItem give 1.
    EXPECT_EQ(results,
              (std::vector<std::string>{"LogCrossTab agg x y z 9", "LogDrillThrough x y 9 2",
                                        "LogOperation op 5", "FormatCrossTabCaption agg x y z 9",
                                        "1", "1", "6"}));
    // A display-list change is read back from the console's list.
    EXPECT_EQ(app.GetDisplayItems(), (std::vector<std::int32_t>{3, 0}));
}

// With no item windows open, the calls that would act on them must not fail; the ones that answer
// give -1 for "no record or row" and 0 for the refresh and execute.
TEST(OpenWindows, WithoutWindowsAnswerNotOpen) {
    CKWApp app;
    app.RebuildGrid(1);
    app.RefreshItemWindows();
    app.RebuildItemWindows();
    EXPECT_EQ(app.ShowRecord(0, 0), -1);
    EXPECT_EQ(app.GetCurrentRow(), -1);
    EXPECT_EQ(app.RefreshCrossView(), 0);
    EXPECT_EQ(app.ExecuteMolap(), 0);
}

// Guards on the same flag nest: closing the inner one restores the state it found, which was
// already suppressed, instead of clearing the flag.
TEST(SuppressGuards, NestedGuardsRestoreWhatWasThere) {
    CKWApp app;
    {
        CKWApp::SuppressGuard outer(app, Suppress::CloseOne);
        {
            CKWApp::SuppressGuard inner(app, Suppress::CloseOne);
            // SetTree is set only inside the inner block, so it must be clear again once that
            // block ends.
            CKWApp::SuppressGuard other(app, Suppress::SetTree);
            EXPECT_TRUE(app.IsSuppressed(Suppress::CloseOne));
            EXPECT_TRUE(app.IsSuppressed(Suppress::SetTree));
        }
        EXPECT_TRUE(app.IsSuppressed(Suppress::CloseOne));
        EXPECT_FALSE(app.IsSuppressed(Suppress::SetTree));
        // A guard touches only its own flag; CloseAll was never guarded.
        EXPECT_FALSE(app.IsSuppressed(Suppress::CloseAll));
    }
    // Once every guard is gone, none of the five flags may remain set.
    for (Suppress flag : {Suppress::CloseOne, Suppress::CloseAll, Suppress::ItemTree,
                          Suppress::SetTree, Suppress::Filter})
        EXPECT_FALSE(app.IsSuppressed(flag));
}

// A text field is always quoted and any quote inside it is doubled: a"b,c becomes "a""b,c",
// keeping the comma inside one field.
TEST(StepBuilder, QuotesEveryTextAndDoublesItsQuotes) {
    EXPECT_EQ(StepBuilder("InputSetName").number(3).text("a\"b,c").str(),
              "InputSetName,3,\"a\"\"b,c\"");
}

// "???" goes only where the command's player asks for it when the step plays; a bare field is
// quoted only when it would not split back whole.
TEST(StepBuilder, AsksOnlyWhereThePlayerAsks) {
    zbq::test::RecordingMacro fixed, variable;
    variable.variable = true;
    const std::string unstorable = "/d/\xF0\x9F\x98\x80.csv";  // no CP932 for it
    const struct {
        std::string made, expected;
    } cases[] = {
        {StepBuilder("InputSetName").number(3).textOrAsk("x", variable).str(),
         "InputSetName,3,\"???\""},
        {StepBuilder("InputSetName").number(3).textOrAsk("x", fixed).str(), "InputSetName,3,\"x\""},
        // Field 1 of a set name is its number, which nothing asks for.
        {StepBuilder("InputSetName").textOrAsk("3", variable).str(), "InputSetName,\"3\""},
        {StepBuilder("Item_PercentValue").number(2).bareOrAsk("12.5", variable).str(),
         "Item_PercentValue,2,???"},
        {StepBuilder("Item_PercentValue").number(2).bareOrAsk("12.5", fixed).str(),
         "Item_PercentValue,2,12.5"},
        {StepBuilder("MolapOutToCSV").bare("/d/a,b.csv").str(), "MolapOutToCSV,\"/d/a,b.csv\""},
        {StepBuilder("MolapOutToCSV").bare("\"x").str(), "MolapOutToCSV,\"\"\"x\""},
        {StepBuilder("MolapOutToCSV").bare("").str(), "MolapOutToCSV,\"\""},
    };
    // The cases are built when the array is made; the loop only compares each result with its
    // expectation.
    for (const auto& c : cases)
        EXPECT_EQ(c.made, c.expected);

    // pathOrAsk returns whether it appended a field.
    StepBuilder csv("Data_OutToCsv");
    EXPECT_TRUE(csv.pathOrAsk(unstorable, fixed));
    EXPECT_EQ(csv.str(), "Data_OutToCsv,\"???\"");
    StepBuilder molap("MolapOutToCSV");
    EXPECT_TRUE(molap.pathOrAsk("/d/x.csv", variable, true));
    EXPECT_EQ(molap.str(), "MolapOutToCSV,/d/x.csv");
    // Here the call reports false and appends nothing, so the step keeps its earlier text
    // unchanged.
    EXPECT_FALSE(molap.pathOrAsk(unstorable, variable, true));
    EXPECT_EQ(molap.str(), "MolapOutToCSV,/d/x.csv");
}

TEST(LaunchExcel, TellsWhenTheSpreadsheetProgramCannotStart) {
    CKWApp app;
    // A non-empty path counts as a found spreadsheet program; the start-up tests clear it to get
    // the refusal message.
    app.SetExcelPath("calc.desktop");  // start-up found a spreadsheet program
    // One prompt recorder spans all three launches, so the message count accumulates: none, then
    // one, then two.
    zbq::ui::ScriptedPrompts prompts;
    // A path with non-ASCII text and a space must reach the opener unchanged.
    const std::string path = "/tmp/集計 1.xlsx";
    {
        // An opener built with true starts successfully and records each path it was given.
        zbq::ui::ScriptedOpener opener(true);
        app.LaunchExcel(path);
        ASSERT_EQ(opener.opened().size(), 1u);
        EXPECT_EQ(opener.opened()[0].toStdString(), path);
        EXPECT_TRUE(prompts.messages().empty());
    }
    // told(n) checks that exactly n messages have been shown and that the newest one is the
    // failure text with the caption and exclamation icon.
    const auto told = [&prompts](std::size_t n) {
        ASSERT_EQ(prompts.messages().size(), n);
        EXPECT_EQ(prompts.messages()[n - 1].text.toStdString(), "エクセルの起動に失敗しました");
        EXPECT_EQ(prompts.messages()[n - 1].caption, "ZEBRINE");
        EXPECT_EQ(prompts.messages()[n - 1].icon, zbq::ui::Icon::Exclamation);
    };
    {
        // This opener fails at once, giving the first failure message.
        zbq::ui::ScriptedOpener opener(false);
        app.LaunchExcel(path);
        told(1);
    }
    // The opener started, then gave up: told as it ends, in the same words.
    zbq::ui::ScriptedOpener opener(true);
    app.LaunchExcel(path);
    EXPECT_EQ(prompts.messages().size(), 1u);
    opener.failLater();
    told(2);
}

// Sets an environment variable for the lifetime of the object, then puts back what was there.
class ScopedEnv {
public:
    // The old value is kept only if the variable was set, so the destructor can tell "unset" from
    // "set to empty".
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) previous_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // Puts the old value back, or removes the variable if there was none before.
    ~ScopedEnv() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // A copy would restore the variable a second time.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Not owned: the name passed in must outlive the object, which the string literals in these
    // tests do.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(GraphControlCheck, TellsEachMissingPieceAndTurnsGraphOutputOff) {
    const std::string missing = "Grafvik.ocx が存在しません";
    const std::string unregistered = "Grafvik.ocx がレジストリに登録されていません";
    // Where the graph control library file is placed: nowhere, in the system library folder named
    // by the environment, or in the program folder.
    enum Where { Nowhere, SystemDir, ProgramDir };
    struct Case {
        Where library;
        bool registered;
        std::vector<std::string> messages;
        std::int32_t graphOutput;
    };
    // Each missing piece gives its own message, the missing file before the missing registration;
    // graph output is 1 only in the two cases where the file is found and registered.
    const std::vector<Case> cases = {
        {Nowhere, false, {missing, unregistered}, 0},
        {Nowhere, true, {missing}, 0},
        {ProgramDir, false, {unregistered}, 0},
        {ProgramDir, true, {}, 1},
        {SystemDir, true, {}, 1},
    };
    // Each case gets fresh folders and environment, so no file or registration carries over to the
    // next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "library " << c.library << ", registered " << c.registered);
        TempDir system, program, config;
        // Both variables point at this case's folders for the length of the iteration.
        ScopedEnv systemDir("ZBQ_SYSTEM_LIBRARY_DIR", system.path());
        ScopedEnv registryFile("ZBQ_REGISTRY_FILE", config.file("registry.ini"));
        if (c.library == SystemDir) zbq::test::writeFile(system.file("Grafvik.ocx"), "");
        if (c.library == ProgramDir) zbq::test::writeFile(program.file("Grafvik.ocx"), "");
        // The registration always names the program-folder path, even in the case where the file
        // sits in the system folder, and that case still counts as found and registered.
        if (c.registered) {
            zbq::RegistryFile registry;
            zbq::grafvik::registerServer(registry, program.file("Grafvik.ocx"));
            ASSERT_TRUE(registry.save(config.file("registry.ini")));
        }

        CKWApp app;
        app.SetProgramDir(program.path());
        zbq::ui::ScriptedPrompts prompts;
        // The check returns 1 in every case: missing pieces are reported and graph output is
        // switched off, but the check itself does not fail.
        EXPECT_EQ(app.CheckGraphControl(), 1);
        EXPECT_EQ(texts(prompts), c.messages);
        EXPECT_EQ(app.GetGraphOutput(), c.graphOutput);
        for (const auto& m : prompts.messages()) {
            EXPECT_EQ(m.caption, "ZEBRINE");
            EXPECT_EQ(m.icon, zbq::ui::Icon::Exclamation);
        }
    }
}

TEST(Timer, CountsMilliseconds) {
    CKWApp app;
    app.StartTimer();
    // The 20 ms sleep gives a lower bound for the elapsed figure.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const double ms = app.GetElapsedMs();
    EXPECT_GE(ms, 20.0);
    EXPECT_LT(ms, 60'000.0);  // milliseconds, not microseconds
}

}  // namespace
