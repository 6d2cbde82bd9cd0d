// The program's start-up and shutdown, through the real CKWApp::InitInstance and ExitInstance
// on the harness's program directory: the choice of the input with every refusal, the memory
// check, passwords, hostile data files, ZBQ.ini, the temporary names, "auto_open", and what
// shutdown leaves behind.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "app/program_run.h"
#include "app/temp_names.h"
#include "engine/kw_create_merge.h"
#include "engine/kw_file.h"
#include "platform/core/cp932.h"
#include "platform/core/memory_status.h"
#include "tests/app/start_fixture.h"
#include "tests/platform_core/profile_fifo.h"
#include "tests/support/full_disk.h"
#include "tests/support/ordinary_user.h"

namespace zbq::test {
namespace {

// Shown when no spreadsheet program is set and a text file is chosen in the open dialog.
constexpr const char* kNoSpreadsheet =
    "エクセルがインストールされていないため、エクセルへの出力はできません";
// Shown after a password-check error and for a truncated data file.
constexpr const char* kOpenFailure = "ZBQファイルのオープンに失敗しました。";
// Shown when the data file opens but its internal data block cannot be read back.
constexpr const char* kBlobFailure = "内部データの取得に失敗しました";

// --- The choice of the input ---

struct Expected {
    // Command-line arguments for the restart; an empty list makes the start use the open dialog.
    std::vector<std::string> arguments;
    // Every message expected during the restart, in the order shown.
    std::vector<std::string> messages;
};

struct InputCase {
    const char* name;
    std::function<Expected(AppHarness&)> arrange;  // files, prompts, settings
    // 1 for a start from a definition file, 2 for one from a data file, as the cases use them.
    int loadMode;                                  // 0: refused
};

// Each case prepares its own files, dialog choices and settings, then restarts and checks the
// messages, the load mode and the window calls.
TEST(StartUp, InputChoiceTable) {
    const InputCase cases[] = {
        {"data file named in capitals",
         [](AppHarness& h) {
             // The extension is written in capitals, yet the file still loads as a data file (mode
             // 2).
             const std::string path = makeDataFile(h, "SURVEY.ZBQ");
             return Expected{{path}, {}};
         },
         2},
        {"definition file",
         [](AppHarness& h) {
             return Expected{{h.writeFixture()}, {}};
         },
         1},
        {"csv on the command line",
         [](AppHarness& h) {
             // On the command line only data and definition files are accepted; the message names
             // the file.
             writeFile(h.file("table.csv"), "a,b\n");
             return Expected{{h.file("table.csv")},
                             {"ファイル形式が違います。[" + h.file("table.csv") +
                              "]\n起動時に指定できるのは、ZBQファイル(.zbq)と定義ファイル(.def)"
                              "です。Excelファイルとテキストファイルは、ファイルを指定せずに起動"
                              "して、ファイルを開くダイアログで選んでください。"}};
         },
         0},
        {"graph control missing: told, and the start goes on",
         [](AppHarness& h) {
             // A missing graph control gives both of its messages, but the start still loads the
             // definition.
             h.setGraphControlInstalled(false);
             return Expected{
                 {h.writeFixture()},
                 {"Grafvik.ocx が存在しません", "Grafvik.ocx がレジストリに登録されていません"}};
         },
         1},
        {"open dialog cancelled",
         [](AppHarness&) {
             // No file is queued for the dialog, so it is cancelled: no message, no load.
             return Expected{{}, {}};
         },
         0},
        {"open dialog: a file that is not there",
         [](AppHarness& h) {
             h.prompts().chooseFiles(QStringList{QString::fromStdString(h.file("gone.zbq"))});
             return Expected{{}, {"ファイルが見つかりません。"}};
         },
         0},
        {"open dialog: a definition file",
         [](AppHarness& h) {
             // A definition file is refused when chosen in the dialog, although the command line
             // accepts one.
             h.prompts().chooseFiles(QStringList{QString::fromStdString(h.writeFixture())});
             return Expected{{}, {"ファイル形式が違います。"}};
         },
         0},
        {"open dialog without a spreadsheet program: a text file goes to its import",
         [](AppHarness& h) {
             h.setSpreadsheet("");
             writeFile(h.file("data.txt"), "x\n");
             h.prompts().chooseFiles(QStringList{QString::fromStdString(h.file("data.txt"))});
             return Expected{{}, {kNoSpreadsheet}};  // the import dialog cancelled
         },
         0},
        {"open dialog: workbooks and a data file",
         [](AppHarness& h) {
             // A data file among several chosen files gives the "spreadsheet files only" message.
             for (const char* f : {"a.xls", "b.xlsx", "c.zbq"})
                 writeFile(h.file(f), "");
             h.prompts().chooseFiles(QStringList{QString::fromStdString(h.file("a.xls")),
                                                 QString::fromStdString(h.file("b.xlsx")),
                                                 QString::fromStdString(h.file("c.zbq"))});
             return Expected{{}, {"ファイルを複数指定出来るのは、Excelファイルのみです。"}};
         },
         0},
        {"open dialog: two workbooks and a text file",
         [](AppHarness& h) {
             // The upper-case .XLS still counts as a workbook; mixing workbooks with a text file
             // gives the "same format only" message.
             for (const char* f : {"a.xls", "b.XLS", "c.txt"})
                 writeFile(h.file(f), "");
             h.prompts().chooseFiles(QStringList{QString::fromStdString(h.file("a.xls")),
                                                 QString::fromStdString(h.file("b.XLS")),
                                                 QString::fromStdString(h.file("c.txt"))});
             return Expected{{}, {"ファイルを複数指定出来るのは、同一形式のファイルのみです。"}};
         },
         0},
        {"open dialog: a workbook that is none, its import dialog cancelled",
         [](AppHarness& h) {
             // An empty file named .xlsx yields no sheet names, so the import stops with this
             // message.
             writeFile(h.file("a.xlsx"), "");
             h.prompts().chooseFiles(QStringList{QString::fromStdString(h.file("a.xlsx"))});
             return Expected{{}, {"Excelのシート名の取得に失敗しました。処理を中止します。"}};
         },
         0},
        {"open dialog: a data file",
         [](AppHarness& h) {
             const std::string path = makeDataFile(h, "survey.zbq");
             h.prompts().chooseFiles(QStringList{QString::fromStdString(path)});
             return Expected{{}, {}};
         },
         2},
    };
    // A fresh harness for each case, so files, settings and prompts from one case never leak into
    // the next.
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        RecordingWindows windows;
        h.usePorts(nullptr, &windows, nullptr);
        const Expected expected = c.arrange(h);
        // Calls made while the case prepared its files, such as makeDataFile's own start, must not
        // count.
        windows.calls.clear();

        // restart reports true exactly when data was loaded.
        EXPECT_EQ(h.restart(expected.arguments), c.loadMode != 0);
        EXPECT_EQ(shown(h.prompts()), expected.messages);
        // Every queued dialog choice or answer must have been used.
        EXPECT_EQ(h.prompts().pending(), 0u);
        if (c.loadMode == 0) {
            EXPECT_EQ(h.app().IsDataLoaded(), 0);
            EXPECT_EQ(windows.count("ShowConsole"), 0);
            // Every refusal but the command line's closes the frame without the exit question.
            const bool commandLine = !expected.arguments.empty();
            EXPECT_EQ(windows.count("CloseWithoutAsking"), commandLine ? 0 : 1);
        } else {
            EXPECT_EQ(h.app().GetLoadMode(), c.loadMode);
            EXPECT_EQ(h.app().IsDataLoaded(), 1);
            // Both a definition build and a saved data file hold the fixture's full record count.
            EXPECT_EQ(h.app().Search().KWgetRecordCount(), AppHarness::kFixtureRecords);
            EXPECT_EQ(windows.count("ShowMainWindowMaximized"), 1);
        }
        h.exit();
        // Whether the start was refused or not, exit must leave temp/ empty.
        EXPECT_EQ(h.tempFiles(), std::vector<std::string>{});
    }
}

TEST(StartUp, DefinitionDerivesItsTextDataAndMacroFile) {
    AppHarness h;
    FakeMacro macro;
    h.usePorts(nullptr, nullptr, &macro);
    ASSERT_TRUE(h.start({h.writeFixture()}));
    // The text data and macro file share the definition's folder and stem, with .dat and .mcr in
    // place of .def.
    EXPECT_EQ(h.app().GetDefinitionPath(), h.file("fixture.def"));
    EXPECT_EQ(h.app().GetTextDataPath(), h.file("fixture.dat"));
    EXPECT_EQ(h.app().GetMacroFilePath(), h.file("fixture.mcr"));
    // The derived macro file is read exactly once.
    EXPECT_EQ(macro.read, std::vector<std::string>{h.file("fixture.mcr")});
    // The user's own definition stays.
    EXPECT_TRUE(std::filesystem::exists(h.file("fixture.def")));
}

// A workbook chosen in the open dialog goes to the import dialog, whose definition and text data
// are loaded and then deleted, whichever way the start-up ends.
TEST(StartUp, ImportedDefinitionIsLoadedAndDeleted) {
    for (const bool buildFails : {false, true}) {
        SCOPED_TRACE(buildFails ? "build fails" : "build succeeds");
        AppHarness h;
        writeFile(h.file("book.xlsx"), "");
        h.prompts().chooseFiles(QStringList{QString::fromStdString(h.file("book.xlsx"))});
        std::vector<std::string> given;
        // The lambda stands in for the import dialog: it receives the kind and the chosen files
        // and returns the path of the definition it wrote.
        h.app().SetImportDialog(
            [&](CKWApp::ImportKind kind, const std::vector<std::string>& files) {
                EXPECT_EQ(kind, CKWApp::ImportKind::Excel);
                given = files;
                const std::string def = h.file("temp/import.def");
                writeFile(def, AppHarness::fixtureDefinition());
                // Leaving out the text data makes the build fail, as in FailingBuildTellsAndEnds.
                if (!buildFails) writeFile(h.file("temp/import.dat"), AppHarness::fixtureData());
                return std::optional<std::string>(def);
            });
        EXPECT_EQ(h.start(), !buildFails);
        EXPECT_EQ(given, std::vector<std::string>{h.file("book.xlsx")});
        // Both import files are gone whether the build succeeded or failed.
        EXPECT_FALSE(std::filesystem::exists(h.file("temp/import.def")));
        EXPECT_FALSE(std::filesystem::exists(h.file("temp/import.dat")));
        if (buildFails) {
            EXPECT_EQ(shown(h.prompts()), std::vector<std::string>{"読み込みに失敗しました"});
        }
        h.exit();
        EXPECT_EQ(h.tempFiles(), std::vector<std::string>{});
    }
}

// The data file built from an import that temp/ cannot hold is told as the import tells it: the
// folder and the room needed, never a bare failure; and nothing of the build is left there.
TEST(StartUp, AnImportedBuildThatTempCannotHoldNamesTheFolderAndTheRoom) {
    AppHarness h;
    writeFile(h.file("book.xlsx"), "");
    h.prompts().chooseFiles(QStringList{QString::fromStdString(h.file("book.xlsx"))});
    h.app().SetImportDialog([&](CKWApp::ImportKind, const std::vector<std::string>&) {
        writeFile(h.file("temp/import.def"), AppHarness::fixtureDefinition());
        writeFile(h.file("temp/import.dat"), AppHarness::fixtureData());
        return std::optional<std::string>(h.file("temp/import.def"));
    });
    {
        // Free space is reported as 1 MiB while FullDisk is in place; 672 confirms that at least
        // one write was refused.
        const OneMebibyteFree room;
        const FullDisk full(0, "/temp/");
        EXPECT_FALSE(h.start());
        EXPECT_GT(FullDisk::refused(), 0);
        // The message is the one for lack of room, naming the temp folder, not the generic load
        // failure.
        EXPECT_EQ(shown(h.prompts()),
                  std::vector<std::string>{OneMebibyteFree::message(h.file("temp"))});
    }
    h.exit();
    EXPECT_EQ(h.tempFiles(), std::vector<std::string>{});
}

TEST(StartUp, FailingBuildTellsAndEnds) {
    AppHarness h;
    const std::string def = h.writeFixture();
    // Without its text data the definition cannot be built, so the start shows the generic failure
    // and leaves temp/ empty.
    std::filesystem::remove(h.file("fixture.dat"));
    EXPECT_FALSE(h.start({def}));
    EXPECT_EQ(shown(h.prompts()), std::vector<std::string>{"読み込みに失敗しました"});
    EXPECT_EQ(h.tempFiles(), std::vector<std::string>{});
}

// An item of no definition type never reaches the builder.
TEST(StartUp, BuildRefusesAnItemOfNoDefinitionType) {
    AppHarness h;
    CKWApp& app = h.app();
    writeFile(h.file("rows.dat"), "1\n2\n");
    // A start from a definition, two rows of text data, and a hand-made definition with a single
    // item.
    app.SetLoadMode(1);
    app.SetTextDataPath(h.file("rows.dat"));
    app.SetTempDataFile(h.file("built.zbq"));
    CStructDef& def = app.StructDef();
    def.header = 0;
    def.itemCount = 1;
    CItemDef item;
    item.name = "No";
    item.type = 6;  // "RecNo" names a caption, not a type
    def.items = {item};
    // The build returns 0, shows the generic failure, and leaves no partial data file behind.
    EXPECT_EQ(app.BuildDataFile(), 0);
    EXPECT_EQ(shown(h.prompts()), std::vector<std::string>{"読み込みに失敗しました"});
    EXPECT_FALSE(std::filesystem::exists(h.file("built.zbq")));
}

// --- Opening a data file: memory and passwords ---

std::string memoryMessage(std::int64_t physical, std::int64_t virtualMb, std::int64_t needed,
                          const char* ending) {
    // Three lines of MB figures separated by CRLF, then the closing sentence passed in.
    return "使用可能な物理メモリ：" + std::to_string(physical) + "MB\r\n使用可能な仮想メモリ：" +
           std::to_string(virtualMb) + "MB\r\n必要なメモリ：" + std::to_string(needed) + "MB\r\n" +
           ending;
}

// Replaces the reported memory for the lifetime of the object; the destructor passes nullopt to go
// back to the real figures.
class MemoryFigures {
public:
    MemoryFigures(std::int64_t physicalMb, std::int64_t virtualMb) {
        MemoryStatus s;
        // Just below the next whole MB, so that only the whole MB counts.
        s.availablePhysical = static_cast<std::uint64_t>(physicalMb) * 1000000 + 999999;
        s.availableVirtual = static_cast<std::uint64_t>(virtualMb) * 1000000 + 999999;
        setMemoryStatusForTest(s);
    }
    ~MemoryFigures() { setMemoryStatusForTest(std::nullopt); }
};

// A data file big enough to need a few MB: the fixture's records many times over.
std::string makeLargeDataFile(AppHarness& h) {
    const std::string data = AppHarness::fixtureData();
    // The first line is kept once and the remaining lines are repeated 8000 times.
    const std::size_t firstLine = data.find('\n') + 1;
    std::string large = data.substr(0, firstLine);
    for (int i = 0; i < 8000; ++i)
        large += data.substr(firstLine);
    h.writeFixture();
    writeFile(h.file("fixture.dat"), large);
    EXPECT_TRUE(h.start({h.file("fixture.def")}));
    h.app().SetSaveMode(1);
    h.app().SetSavePath(h.file("large.zbq"));
    EXPECT_EQ(h.app().SaveDataAndMacro("", 0), 1);
    h.exit();
    h.prompts().clear();
    return h.file("large.zbq");
}

TEST(StartUp, MemoryCheck) {
    AppHarness h;
    const std::string path = makeLargeDataFile(h);
    // Needed memory in the units the message shows; at least 2, so needed - 1 is still positive.
    const std::int64_t needed = KWgetFileMemory(path) / 1000;
    ASSERT_GE(needed, 2);

    struct Case {
        const char* name;
        std::int64_t physical, virtualMb;
        std::optional<ui::Answer> answer;
        bool opens;
        std::vector<std::string> messages;
    };
    // Equal figures open silently; too little virtual memory refuses without asking; too little
    // physical memory asks, and the answer decides.
    const Case cases[] = {
        {"equal to what is available", needed, needed, std::nullopt, true, {}},
        {"above the virtual memory",
         needed + 5,
         needed - 1,
         std::nullopt,
         false,
         {memoryMessage(needed + 5, needed - 1, needed,
                        "ファイルを読み込むためのメモリが足りません")}},
        {"above the physical memory, No",
         needed - 1,
         needed,
         ui::Answer::No,
         false,
         {memoryMessage(
             needed - 1, needed, needed,
             "利用可能なメモリが足りないため、読み込みに時間がかかります\r\nよろしいですか？")}},
        {"above the physical memory, Yes",
         needed - 1,
         needed,
         ui::Answer::Yes,
         true,
         {memoryMessage(
             needed - 1, needed, needed,
             "利用可能なメモリが足りないため、読み込みに時間がかかります\r\nよろしいですか？")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The faked figures hold for this iteration only.
        MemoryFigures figures(c.physical, c.virtualMb);
        // An answer is queued only for the cases that ask a question.
        if (c.answer) h.prompts().answer(*c.answer);
        EXPECT_EQ(h.restart({path}), c.opens);
        EXPECT_EQ(shown(h.prompts()), c.messages);
        h.exit();
        EXPECT_EQ(h.tempFiles(), std::vector<std::string>{});
        // The harness is shared across cases, so its messages are cleared before the next one.
        h.prompts().clear();
    }
}

TEST(StartUp, PasswordAttempts) {
    struct Case {
        const char* name;
        std::vector<std::optional<std::string>> answers;
        bool opens;
        std::vector<std::string> messages;
        int logins;
    };
    // There are at most three attempts: a right password on the third opens the file, three wrong
    // ones refuse it, and a cancel ends after the first dialog without a message.
    const Case cases[] = {
        {"two wrong, then right", {"nein", "falsch", "秘密7"}, true, {}, 3},
        {"three wrong", {"a", "b", "c"}, false, {"パスワードが一致しません"}, 3},
        {"cancelled", {std::nullopt}, false, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        RecordingWindows windows;
        h.usePorts(nullptr, &windows, nullptr);
        // The password is passed through cp932::literal, the same conversion the expected strings
        // get elsewhere.
        const std::string path = makeDataFile(h, "locked.zbq", cp932::literal("秘密7"));
        // Each entry answers one log-in dialog; nullopt cancels it.
        h.answerDialogs(c.answers);
        windows.calls.clear();
        EXPECT_EQ(h.restart({path}), c.opens);
        EXPECT_EQ(shown(h.prompts()), c.messages);
        // One log-in dialog per attempt, each naming the file.
        EXPECT_EQ(h.dialogsShown(), std::vector<std::string>(c.logins, "login locked.zbq"));
        // A cancelled log-in ends the program without the exit question.
        EXPECT_EQ(windows.count("CloseWithoutAsking"), c.answers.back() ? 0 : 1);
        h.exit();
        EXPECT_EQ(h.tempFiles(), std::vector<std::string>{});
    }
}

TEST(StartUp, UnreadableDataFileTellsWhyThenFailsToOpen) {
    AppHarness h;
    std::filesystem::create_directory(h.file("folder.zbq"));
    // A folder given as a data file makes the password check return a negative code; the first
    // message shows that same code.
    const std::int32_t code = ::KWpwdchk(h.file("folder.zbq"));
    ASSERT_LT(code, 0);
    EXPECT_FALSE(h.start({h.file("folder.zbq")}));
    EXPECT_EQ(shown(h.prompts()),
              (std::vector<std::string>{
                  "KWpwdchk()がエラー終了しました [errorNo:" + std::to_string(code) + "]",
                  kOpenFailure}));
    EXPECT_EQ(h.tempFiles(), std::vector<std::string>{});
}

// --- Hostile data files: refused with their message, the file untouched, temp/ empty ---

void putInt32(std::string& bytes, std::size_t offset, std::uint32_t value) {
    // Writes the value in little-endian order: byte i holds bits 8i to 8i+7.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// Reads back what putInt32 writes; the unsigned char cast stops bytes of 0x80 and above from
// sign-extending.
std::uint32_t getInt32(const std::string& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[offset + i]))
                 << (8 * i);
    return value;
}

TEST(StartUp, HostileDataFilesAreRefused) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* message;
    };
    // The header offset at which these cases read the position of the internal data block.
    constexpr std::size_t kBlobOffsetField = 92;
    const Case cases[] = {
        {"TruncatedFile", [](std::string& b) { b.resize(getInt32(b, kBlobOffsetField) / 2); },
         kOpenFailure},
        {"DamagedBlob",
         [](std::string& b) {
             // Inverts every seventh byte after the block's first four bytes.
             const std::size_t blob = getInt32(b, kBlobOffsetField);
             for (std::size_t i = blob + 4; i < b.size(); i += 7)
                 b[i] = static_cast<char>(~b[i]);
         },
         kBlobFailure},
        {"BlobCountOfTwoToThe31MinusOne",
         [](std::string& b) {
             // The display list's count, behind the definition part.
             const std::size_t blob = getInt32(b, kBlobOffsetField);
             // The block's first four bytes give the length of the definition part; the count
             // after it is set to 2^31 - 1.
             putInt32(b, blob + 4 + getInt32(b, blob), 0x7FFFFFFF);
         },
         kBlobFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        const std::string path = makeDataFile(h, "hostile.zbq");
        // The damaged bytes are written back, and 892 checks that the refused open left them
        // exactly as written.
        std::string bytes = readFile(path);
        c.damage(bytes);
        writeFile(path, bytes);
        EXPECT_FALSE(h.restart({path}));
        EXPECT_EQ(shown(h.prompts()), std::vector<std::string>{c.message});
        EXPECT_EQ(readFile(path), bytes);
        EXPECT_EQ(h.tempFiles(), std::vector<std::string>{});
    }
}

// --- ZBQ.ini ---

TEST(StartUp, ProfileTable) {
    struct Case {
        const char* name;
        const char* ini;
        std::vector<PrintMenuEntry> entries;  // format files relative to the program directory
    };
    const Case cases[] = {
        {"a gap is skipped",
         "[print]\r\nPRT01=40000,集計表,a.xlsx\r\nPRT03=40002,三番,c.xlsx\r\n",
         {{40000, "集計表", "a.xlsx"}, {40002, "三番", "c.xlsx"}}},
        {"a malformed entry is skipped",
         "[print]\r\nPRT01=40000,one,a.xlsx\r\nPRT02=40001,two\r\nPRT03=40002,,c.xlsx\r\n"
         "PRT04=40003,four,\r\nPRT05=x,five,e.xlsx\r\nPRT06=\r\nPRT07=7,seven,g.xlsx\r\n",
         {{40000, "one", "a.xlsx"}, {0, "five", "e.xlsx"}, {7, "seven", "g.xlsx"}}},
        {"keys in lower case, an absolute file",
         "[Print]\r\nprt01=12 ,sub/one,fmt/a.xlsx\r\nPrt02=13,two,/abs/b.xlsx\r\n",
         {{12, "sub/one", "fmt/a.xlsx"}, {13, "two", "/abs/b.xlsx"}}},
        // The number is the menu's command id: a second entry with one already taken could never
        // be chosen. A vertical tab or form feed before the number is white space, as to atoi.
        {"a taken number is left out, control white space before a number",
         "[print]\r\nPRT01=7,seven,a.xlsx\r\nPRT02=\v7,again,b.xlsx\r\nPRT03=\f8,eight,c.xlsx\r\n",
         {{7, "seven", "a.xlsx"}, {8, "eight", "c.xlsx"}}},
        {"no print section", "[image]\r\nPath=/srv/images\r\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        writeFile(h.file("ZBQ.ini"), cp932::literal(c.ini));
        h.app().ReadProfile();
        std::vector<PrintMenuEntry> expected;
        // Expectations go through the same conversion as the ini and the same folder rule as the
        // menu entries.
        for (PrintMenuEntry e : c.entries) {
            e.menuName = cp932::literal(e.menuName);
            if (e.formatFile.front() != '/') e.formatFile = h.file(e.formatFile);
            expected.push_back(e);
        }
        EXPECT_EQ(h.app().GetPrintMenu(), expected);
    }
    // A full start also takes the image folder from ZBQ.ini.
    AppHarness h;
    writeFile(h.file("ZBQ.ini"), "[image]\r\nPath=/srv/images\r\n");
    ASSERT_TRUE(h.start({h.writeFixture()}));
    EXPECT_EQ(h.app().GetImageDir(), "/srv/images");
}

// A FIFO in the place of ZBQ.ini would hold the start for good: it is refused at once with a
// message, and the run goes on without the settings.
TEST(StartUp, ProfileThatIsNoFileIsRefusedWithAMessage) {
    AppHarness h;
    // A FIFO is made at the ini's path; the watchdog reports whether anything opened it and
    // blocked.
    FifoWatchdog watchdog(h.file("ZBQ.ini"));
    ASSERT_TRUE(watchdog.made());
    h.app().ReadProfile();
    EXPECT_FALSE(watchdog.unblocked()) << "the start waited on the FIFO";
    EXPECT_EQ(shown(h.prompts()), std::vector<std::string>{"設定ファイル[" + h.file("ZBQ.ini") +
                                                           "]を読み込めません。"});
    // With the profile refused, the print menu and the image folder keep their empty defaults.
    EXPECT_TRUE(h.app().GetPrintMenu().empty());
    EXPECT_EQ(h.app().GetImageDir(), "");
}

// --- Temporary names and shutdown ---

TEST(StartUp, SameSecondStartsGetTheirOwnTemporaries) {
    const auto when = std::chrono::system_clock::from_time_t(1700000000);
    const std::string stamp = app::startupStamp(when);
    // The stamp is 12 characters long; every name of the run starts with it.
    ASSERT_EQ(stamp.size(), 12u);

    AppHarness h;
    // The start reads its time from this clock, so it gets the same stamp as the other run.
    h.app().SetClock([&] { return when; });
    // Another run of the same second holds one of the names.
    std::filesystem::create_directory(h.file("temp"));
    // One name with the plain stamp is already taken, so every name of this run moves to the "-2"
    // suffix, including those that were free.
    writeFile(h.file("temp/" + stamp + "_e.xlsx"), "theirs");
    ASSERT_TRUE(h.start({h.writeFixture()}));
    EXPECT_EQ(h.app().GetTempDataFile(), h.file("temp/" + stamp + "-2_t.zbq"));
    EXPECT_EQ(h.app().GetExportTempPath(), h.file("temp/" + stamp + "-2_e.xlsx"));
    h.exit();
    // Exit removes only this run's files; the other run's file survives with its contents.
    EXPECT_EQ(h.tempFiles(), std::vector<std::string>{stamp + "_e.xlsx"});
    EXPECT_EQ(readFile(h.file("temp/" + stamp + "_e.xlsx")), "theirs");
}

TEST(StartUp, ShutdownSparesWhatWasSavedToAndDeletesTheWorkbooks) {
    AppHarness h;
    ASSERT_TRUE(h.start({h.writeFixture()}));
    CKWApp& app = h.app();
    const std::string working = app.GetTempDataFile();
    // A graph and an export workbook exist, so the shutdown has both to delete.
    writeFile(app.GetGraphTempPath(), "graph");
    writeFile(app.GetExportTempPath(), "export");
    // Saved to under another spelling of its name.
    const std::string name = std::filesystem::path(working).filename();
    app.SetSaveMode(1);
    // temp/./ points at the same file as the working data file; after exit only that saved file
    // remains.
    app.SetSavePath(h.file("temp/./" + name));
    ASSERT_EQ(app.SaveDataAndMacro("", 0), 1);
    h.exit();
    EXPECT_EQ(h.tempFiles(), std::vector<std::string>{name});
}

// What temp/ may hold besides the runs' files: never touched by the clean-up.
void writeStrangers(AppHarness& h) {
    writeFile(h.file("temp/notes.txt"), "mine");
    // Names that only resemble a run's lock file; the clean-up leaves them.
    writeFile(h.file("temp/121212121212.lock.bak"), "");
    writeFile(h.file("temp/report.lock"), "");
    // A run that ended cleanly and spared what it had saved to: no lock file.
    writeFile(h.file("temp/010101010101_t.zbq"), "saved");
}

TEST(StartUp, TheNextStartRemovesWhatAKilledRunLeftButWhatItSavedTo) {
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved to its working file" : "nothing saved");
        AppHarness h;
        const std::string survey = makeDataFile(h, "survey.zbq");
        writeStrangers(h);
        ASSERT_TRUE(h.start({h.file("fixture.def")}));
        // The killed run's names are taken before abandon, while its working file name is still
        // known.
        const std::vector<std::string> killed = runTemporaries(h.app().GetTempDataFile());
        const std::string working = h.app().GetTempDataFile();
        if (saved) {
            h.app().SetSaveMode(1);
            h.app().SetSavePath(working);
            ASSERT_EQ(h.app().SaveDataAndMacro("", 0), 1);
        }
        const std::string savedBytes = readFile(working);
        // Ends the run without a shutdown, as a kill would, leaving its temporaries and lock file
        // in temp/.
        h.abandon();

        // A scratch file of a build the killed run had under way.
        writeFile(h.file("temp/.column.zbq-tmp.999999999.1.1"), "scratch");
        const std::vector<std::string> before = h.tempFiles();
        // Every temporary of the killed run must still be there before the next start.
        for (const std::string& name : killed)
            EXPECT_NE(std::find(before.begin(), before.end(), name), before.end()) << name;
        // A data file: this start writes nothing in temp/ that could tidy it by the way.
        ASSERT_TRUE(h.start({survey}));
        // Expected: the new run's own names, the strangers, and the saved working file if there
        // was one; everything else of the killed run is gone.
        std::vector<std::string> expected = runTemporaries(h.app().GetTempDataFile());
        for (const char* stranger :
             {"010101010101_t.zbq", "121212121212.lock.bak", "notes.txt", "report.lock"})
            expected.push_back(stranger);
        if (saved) expected.push_back(std::filesystem::path(working).filename());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(h.tempFiles(), expected);
        if (saved) {
            // The spared working file keeps the exact bytes that were saved to it.
            EXPECT_EQ(readFile(working), savedBytes);
        }
    }
}

// A folder the run cannot create its names in would leave it writing into names it never
// claimed, which another run may hold: the start is refused before anything is loaded.
TEST(StartUp, TemporariesThatCannotBeClaimedRefuseTheStart) {
    struct Case {
        const char* name;
        std::function<void(AppHarness&)> arrange;
        bool ordinaryUser;
    };
    const Case cases[] = {
        {"temp is a file",
         [](AppHarness& h) {
             // A regular file stands where the temp folder should be.
             std::filesystem::remove(h.file("temp"));
             writeFile(h.file("temp"), "not a folder");
         },
         false},
        {"temp may not be written",
         [](AppHarness& h) {
             // Read and search only: no entry can be created in the folder.
             std::filesystem::permissions(h.file("temp"), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::owner_exec);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppHarness h;
        RecordingWindows windows;
        h.usePorts(nullptr, &windows, nullptr);
        const std::string def = h.writeFixture();
        c.arrange(h);
        std::optional<AsOrdinaryUser> user;
        // The ordinary-user scope is held only across the start, and only for the case that
        // removes write permission.
        if (c.ordinaryUser) user.emplace(std::initializer_list<std::string>{h.programDir()});
        const bool started = h.start({def});
        user.reset();
        EXPECT_FALSE(started);
        const std::vector<std::string> messages = shown(h.prompts());
        ASSERT_EQ(messages.size(), 1u);
        // rfind at position 0 is a prefix test: the write-failure text followed by the temp folder
        // path.
        EXPECT_EQ(messages[0].rfind("ファイルの書出しに失敗しました。\n" + h.file("temp/"), 0), 0u)
            << messages[0];
        EXPECT_EQ(windows.count("ShowConsole"), 0);
        EXPECT_EQ(windows.count("CloseWithoutAsking"), 1);
        EXPECT_EQ(h.app().IsDataLoaded(), 0);
        EXPECT_EQ(h.tempFiles(), std::vector<std::string>{});
        std::error_code ec;
        // Restores permissions so the harness can clean up; the error code swallows the failure
        // when temp is a file.
        std::filesystem::permissions(h.file("temp"), std::filesystem::perms::owner_all, ec);
    }
}

// The exit status of a run: 1 when start-up ended it, the event loop's when it ran.
TEST(StartUp, ARefusedStartExitsWithOneAndARunWithTheLoopsStatus) {
    AppHarness h;
    writeFile(h.file("table.csv"), "a,b\n");
    bool looped = false;
    const auto loop = [&] {
        looped = true;
        return 7;
    };
    // The refused CSV ends start-up, so runProgram returns 1 and never enters the loop.
    EXPECT_EQ(app::runProgram(h.app(), {h.file("table.csv")}, loop), 1);
    EXPECT_FALSE(looped);

    // The refused run is dropped without a shutdown before the same application runs again.
    h.abandon();
    int over = 0;
    // The loop's 7 becomes the exit status, and the callback after the loop is called exactly
    // once.
    EXPECT_EQ(app::runProgram(h.app(), {h.writeFixture()}, loop, [&] { ++over; }), 7);
    EXPECT_TRUE(looped);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(h.tempFiles(), std::vector<std::string>{}) << "shut down after the loop";
}

// A running aggregation is cancelled and has ended before the engine closes.
TEST(StartUp, ShutdownWaitsForARunningAggregation) {
    AppHarness h;
    ASSERT_TRUE(h.start({h.writeFixture()}));
    kw::MolapCancel& cancel = h.app().Search().MolapCancelFlag();
    std::atomic<bool> started{false}, ended{false};
    std::thread worker([&] {
        // Marks an aggregation as running for the worker's scope; the worker polls until a cancel
        // arrives.
        kw::MolapCancel::Running running(cancel);
        started = true;
        while (!cancel.poll())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Winding down still reads the tables.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(h.app().Search().IsLoaded());
        ended = true;
    });
    // Spins until the aggregation is registered, so exit is sure to find it running.
    while (!started)
        std::this_thread::yield();
    h.exit();
    // ended is already true when exit returns, so exit waited for the worker to finish.
    EXPECT_TRUE(ended);
    EXPECT_FALSE(h.app().Search().IsLoaded());
    worker.join();
}

// --- auto_open ---

TEST(StartUp, OnlyAutoOpenSpelledSoIsOffered) {
    struct Case {
        std::vector<std::string> names;
        std::optional<ui::Answer> answer;
        int runs;
    };
    const std::string question =
        "マクロ「auto_open」を実行します。\nマクロを実行すると、画面を一度初期化します。\n"
        "実行してよろしいですか？";
    // Only the exact spelling auto_open is offered: Yes runs it once, No runs nothing, and a
    // different case or a trailing space means no question is asked.
    const Case cases[] = {
        {{"first", "auto_open"}, ui::Answer::Yes, 1},
        {{"auto_open"}, ui::Answer::No, 0},
        {{"Auto_Open", "auto_open "}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        AppHarness h;
        FakeMacro macro;
        macro.names = c.names;
        h.usePorts(nullptr, nullptr, &macro);
        // An answer is queued only when the question is expected.
        if (c.answer) h.prompts().answer(*c.answer);
        // The start succeeds in every case, whatever the answer.
        EXPECT_TRUE(h.start({h.writeFixture()}));
        EXPECT_EQ(shown(h.prompts()),
                  c.answer ? std::vector<std::string>{question} : std::vector<std::string>{});
        EXPECT_EQ(macro.autoOpenRuns, c.runs);
    }
}

// The road's other refusals: the console that cannot be made and the macro file.
TEST(StartUp, ConsoleOrMacroFileRefusalEndsWithoutAMessage) {
    // If the console cannot be shown, the macro file is never read; if the console shows but the
    // macro read returns 0, the start is refused after one read. No message is shown in either
    // case.
    for (const bool console : {false, true}) {
        AppHarness h;
        RecordingWindows windows;
        FakeMacro macro;
        windows.consoleShows = console;
        macro.readResult = 0;
        h.usePorts(nullptr, &windows, &macro);
        EXPECT_FALSE(h.start({h.writeFixture()}));
        EXPECT_EQ(shown(h.prompts()), std::vector<std::string>{});
        EXPECT_EQ(macro.read.size(), console ? 1u : 0u);
        EXPECT_EQ(h.tempFiles(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace zbq::test
