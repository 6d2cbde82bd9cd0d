// Reading and saving the tool's two sections of ZBQ.ini, through the document model (no display).
#include "app/print_entries.h"
#include "settingstool/settings_model.h"
#include "settingstool/string_ids.h"
#include "tests/settingstool/settings_fixture.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

namespace zbq::settings {
namespace {

using test::iniBytes;
using test::sjis;
using zbq::test::readFile;
using zbq::test::TempDir;
using zbq::test::writeFile;

// Tests how SettingsModel reads the [image] path and the [print] entries of ZBQ.ini, and how it
// saves them back while every other line keeps its bytes. Each test builds a file from iniBytes
// plus lines passed through sjis, writes it into a TempDir, then loads it and checks the rows, the
// refused entries and the statuses. The SaveRules fixture loads kFullIni before each of its tests,
// which then edit the model and save. Further tests swap folders, cap the file size, drop
// privileges or kill a forked save, and they expect the old file or the whole new one to remain.
// The SharedWithZbq tests hand the saved file to app::readPrintEntries, so the tool's list and
// ZBQ's menu are checked against one reader.
PrintFormatRow row(std::string_view number, std::string_view menu, std::string_view file) {
    return {sjis(number), sjis(menu), sjis(file)};
}

// Only the value goes through sjis; the keys in every expected refused list are plain ASCII, so
// they are compared as given.
RefusedEntry refused(int id, std::string_view key, std::string_view value) {
    return {id, std::string(key), sjis(value)};
}

// One row of the parameter table: rows is the expected table in order, and refused lists the
// expected refusals in the order their lines appear in the file.
struct LoadCase {
    const char* name;
    std::vector<std::string_view> print;  // the lines after [print]
    std::vector<PrintFormatRow> rows;
    std::vector<RefusedEntry> refused;
};

// GoogleTest calls this to print a parameter in failure messages, so only the case name appears
// and not the raw encoded bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadRules : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadRules, RowsAndRefusedEntries) {
    const LoadCase& c = GetParam();
    std::string bytes = iniBytes({"[image]", "path=/srv/images", "[print]"});
    for (std::string_view line : c.print)
        bytes += sjis(line) + "\r\n";
    TempDir dir;
    writeFile(dir.file("ZBQ.ini"), bytes);

    SettingsModel model;
    const SettingsModel::LoadResult result = model.load(dir.file("ZBQ.ini"));
    // The later checks mean nothing unless the file loaded, so ASSERT stops the test here.
    ASSERT_EQ(result.status, SettingsModel::LoadStatus::Loaded);
    EXPECT_EQ(model.linkFolder(), "/srv/images");
    EXPECT_EQ(model.table().rows(), c.rows);
    EXPECT_EQ(result.refused, c.refused);
}

// Worked cases: in the first, prt02 repeats number 1, so it is refused as DuplicateEntry and only
// prt01's row is kept. In the number case, "05" and "5" share a value, and "0" clashes with "abc",
// so "abc" counts as 0; "-3" is kept. prt100 and prt1 have the wrong digit count and are refused,
// while the empty prt101 is only skipped. Only the first two commas split a value. Blanks around
// the whole value are dropped, and those inside a field stay.
INSTANTIATE_TEST_SUITE_P(
    SettingsFile, LoadRules,
    ::testing::Values(
        LoadCase{"DuplicateNumberAndMissingCommaShowOneRow",
                 {"prt01=1,売上明細,uriage.xlsx", "prt02=1,顧客ｶｰﾄﾞ,kokyaku.xlsx", "prt03=ｶﾝﾏなし"},
                 {row("1", "売上明細", "uriage.xlsx")},
                 {refused(ids::DuplicateEntry, "prt02", "1,顧客ｶｰﾄﾞ,kokyaku.xlsx"),
                  refused(ids::InvalidEntry, "prt03", "ｶﾝﾏなし")}},
        LoadCase{"GapIsSkippedAsZbqSkipsIt",
                 {"prt01=1,a,a.xls", "prt03=3,c,c.xls", "prt04=4,d,d.xls", "prt98=98,x,x.xls"},
                 {row("1", "a", "a.xls"), row("3", "c", "c.xls"), row("4", "d", "d.xls"),
                  row("98", "x", "x.xls")},
                 {}},
        LoadCase{
            "EmptyValueIsSkipped", {"prt01=", "prt02=2,b,b.xls"}, {row("2", "b", "b.xls")}, {}},
        // ZBQ's menu never shows them, so neither does the list; the user is told before the
        // Save drops them.
        LoadCase{"KeysZbqNeverReadsAreRefused",
                 {"prt100=100,c,c.xls", "prt1=2,b,b.xls", "prt01=1,a,a.xls", "prt101=", "foo=x"},
                 {row("1", "a", "a.xls")},
                 {refused(ids::InvalidEntry, "prt100", "100,c,c.xls"),
                  refused(ids::InvalidEntry, "prt1", "2,b,b.xls"),
                  refused(ids::InvalidEntry, "foo", "x")}},
        // A vertical tab or form feed before the number is white space to ZBQ's conversion too.
        LoadCase{"ControlCharactersBeforeANumberAreWhiteSpace",
                 {"prt01=7,a,a.xls", "prt02=\v7,b,b.xls", "prt03=\f8,c,c.xls"},
                 {row("7", "a", "a.xls"), row("\f8", "c", "c.xls")},
                 {refused(ids::DuplicateEntry, "prt02", "\v7,b,b.xls")}},
        LoadCase{"ThirdCommaBelongsToTheMacroFile",
                 {"prt01=3,月次,getsuji,bumon,.xlsx"},
                 {row("3", "月次", "getsuji,bumon,.xlsx")},
                 {}},
        LoadCase{"WhatZbqSkipsIsRefusedAndTheWalkGoesOn",
                 {"prt01=5,name", "prt02=6,name,", "prt03=7,,c.xls", "prt04=8,h,h.xls"},
                 {row("8", "h", "h.xls")},
                 {refused(ids::InvalidEntry, "prt01", "5,name"),
                  refused(ids::InvalidEntry, "prt02", "6,name,"),
                  refused(ids::InvalidEntry, "prt03", "7,,c.xls")}},
        // A text the file cannot hold again would make every later Save fail.
        LoadCase{"NulOrLoneCrIsRefused",
                 {std::string_view("prt01=1,a\0b,a.xls", 17), "prt02=2,b\rc,b.xls",
                  "prt03=3,c,c.xls\r", "prt04=4,d,d.xls"},
                 {row("4", "d", "d.xls")},
                 {refused(ids::InvalidEntry, "prt01", std::string_view("1,a\0b,a.xls", 11)),
                  refused(ids::InvalidEntry, "prt02", "2,b\rc,b.xls"),
                  refused(ids::InvalidEntry, "prt03", "3,c,c.xls\r")}},
        LoadCase{"NumbersCompareByValueAndKeepTheirText",
                 {"prt01=05,a,a.xls", "prt02=5,b,b.xls", "prt03=abc,c,c.xls", "prt04=0,d,d.xls",
                  "prt05=-3,e,e.xls"},
                 {row("05", "a", "a.xls"), row("abc", "c", "c.xls"), row("-3", "e", "e.xls")},
                 {refused(ids::DuplicateEntry, "prt02", "5,b,b.xls"),
                  refused(ids::DuplicateEntry, "prt04", "0,d,d.xls")}},
        LoadCase{"BlanksInsideTheValueStay",
                 {"prt01 =  8, 名前 ,x.xls  "},
                 {row("8", " 名前 ", "x.xls")},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsFile, SectionAndKeyNamesIgnoreCase) {
    TempDir dir;
    writeFile(dir.file("ZBQ.ini"), iniBytes({"[IMAGE]", "Path=/a", "[Print]", "PRT01=1,a,a.xls"}));
    SettingsModel model;
    ASSERT_EQ(model.load(dir.file("ZBQ.ini")).status, SettingsModel::LoadStatus::Loaded);
    EXPECT_EQ(model.linkFolder(), "/a");
    ASSERT_EQ(model.table().size(), 1);

    // Changing the folder makes the save rewrite the value of the Path line; the expected bytes
    // show that the key and section spellings are written back unchanged.
    model.setLinkFolder("/b");
    ASSERT_EQ(model.save().status, SettingsModel::SaveStatus::Saved);
    // Lines keep their spelling; ZBQ and the tool find PRT01 and prt01 alike.
    EXPECT_EQ(readFile(dir.file("ZBQ.ini")),
              iniBytes({"[IMAGE]", "Path=/b", "[Print]", "PRT01=1,a,a.xls"}));
}

// The file's folder is swapped for a link to another folder while the tool saves: the file is
// read, checked and replaced in the folder the path named when the save began, and the other
// folder's file of the same name is never touched.
TEST(SettingsFile, AFolderSwappedForALinkDuringTheSaveDoesNotMoveIt) {
    TempDir dir;
    for (const char* folder : {"theirs", "other"})
        ASSERT_EQ(::mkdir(dir.file(folder).c_str(), 0755), 0);
    const std::string ini = iniBytes({"[image]", "Path=/a"});
    writeFile(dir.file("theirs/ZBQ.ini"), ini);
    writeFile(dir.file("other/ZBQ.ini"), ini);
    SettingsModel model;
    ASSERT_EQ(model.load(dir.file("theirs/ZBQ.ini")).status, SettingsModel::LoadStatus::Loaded);
    model.setLinkFolder("/b");
    // The hook runs just before the file is replaced. It renames theirs to moved and puts a
    // symlink named theirs in its place that points at other.
    model.setBeforeReplaceForTesting([&] {
        ASSERT_EQ(::rename(dir.file("theirs").c_str(), dir.file("moved").c_str()), 0);
        ASSERT_EQ(::symlink(dir.file("other").c_str(), dir.file("theirs").c_str()), 0);
    });
    EXPECT_EQ(model.save().status, SettingsModel::SaveStatus::Saved);
    // The new bytes land in the renamed folder, and the file in other keeps its old bytes.
    EXPECT_EQ(readFile(dir.file("moved/ZBQ.ini")), iniBytes({"[image]", "Path=/b"}));
    EXPECT_EQ(readFile(dir.file("other/ZBQ.ini")), ini);
    // Exactly one entry in each folder means no scratch file was left in either of them.
    EXPECT_EQ(zbq::test::entriesIn(dir.file("other")), 1u);
    EXPECT_EQ(zbq::test::entriesIn(dir.file("moved")), 1u);
}

TEST(SettingsFile, ListEndsAtPrt99AsZbqsMenuDoes) {
    std::string bytes = iniBytes({"[image]", "path=/a", "[print]"});
    // Writes prt01 to prt101, each with its own number, so the only clashes are the keys above 99.
    for (int i = 1; i <= 101; ++i)
        bytes += printKey(i) + "=" + decimalText(i) + ",m,f.xls\r\n";
    TempDir dir;
    writeFile(dir.file("ZBQ.ini"), bytes);
    SettingsModel model;
    const SettingsModel::LoadResult loaded = model.load(dir.file("ZBQ.ini"));
    // Only prt01 to prt99 become rows, and a full table of 99 rows allows no further row.
    EXPECT_EQ(model.table().size(), 99);
    EXPECT_FALSE(model.canAdd());
    // The two refusals are prt100 and prt101, in file order.
    ASSERT_EQ(loaded.refused.size(), 2u);
    EXPECT_EQ(loaded.refused[0].key, "prt100");
    // This pins printKey to three digits above 99, so the refused key is the same text the loop
    // wrote.
    EXPECT_EQ(printKey(100), "prt100");
}

// A file with everything around the tool's two sections: comments, ZBQ's own sections and
// blank lines must come back exactly as they were.
const std::string kFullIni = iniBytes({
    "; ZEBRINE の設定",
    "[OLAP]",
    "NODATA=－",
    "",
    "[image]",
    "; 添付ファイルのフォルダ",
    "path=/srv/旧フォルダ",
    "Other=kept",
    "",
    "[print]",
    "; 定型印刷",
    "prt01=5,売上明細表,uriage.xlsx",
    "prt02=2,顧客ｶｰﾄﾞ,kokyaku.xlsx",
    "prt03=09,ソ表示,so.xlsx",
    "",
    "[MEMORY]",
    "MemoryReadCsvSize=50",
});

// Each test gets a fresh folder holding kFullIni and a model already loaded from it; if loading
// fails, SetUp's ASSERT skips the test body.
class SaveRules : public ::testing::Test {
protected:
    void SetUp() override {
        writeFile(path(), kFullIni);
        ASSERT_EQ(model.load(path()).status, SettingsModel::LoadStatus::Loaded);
    }
    std::string path() const { return dir.file("ZBQ.ini"); }

    TempDir dir;
    // Declared after dir, so the model is destroyed before the folder is removed.
    SettingsModel model;
};

TEST_F(SaveRules, UnchangedSaveGivesTheSameBytes) {
    // A save with no edits must give back kFullIni byte for byte, including its comments, blank
    // lines and the other sections.
    ASSERT_EQ(model.save().status, SettingsModel::SaveStatus::Saved);
    EXPECT_EQ(readFile(path()), kFullIni);
}

TEST_F(SaveRules, OnlyTheLinkFolderAndTheEntriesChange) {
    model.setLinkFolder(sjis("/srv/新フォルダ"));
    // Row 0 is prt01's entry, number 5.
    model.table().remove(0);                              // 5 goes
    model.table().append(row("7", "ﾒﾆｭｰ表", "表.xlsx"));  // 0x5C trail bytes
    ASSERT_EQ(model.save().status, SettingsModel::SaveStatus::Saved);
    // The remaining entries are renumbered prt01 to prt03 in table order, and the appended row
    // comes last. The comment in [print], [OLAP] and [MEMORY] stay as they were, and only the path
    // value changes in [image].
    EXPECT_EQ(readFile(path()), iniBytes({
                                    "; ZEBRINE の設定",
                                    "[OLAP]",
                                    "NODATA=－",
                                    "",
                                    "[image]",
                                    "; 添付ファイルのフォルダ",
                                    "path=/srv/新フォルダ",
                                    "Other=kept",
                                    "",
                                    "[print]",
                                    "; 定型印刷",
                                    "prt01=2,顧客ｶｰﾄﾞ,kokyaku.xlsx",
                                    "prt02=09,ソ表示,so.xlsx",
                                    "prt03=7,ﾒﾆｭｰ表,表.xlsx",
                                    "",
                                    "[MEMORY]",
                                    "MemoryReadCsvSize=50",
                                }));
    // A second model loading the saved file must list the same rows, so what was written reads
    // back unchanged.
    SettingsModel again;
    again.load(path());
    EXPECT_EQ(again.table().rows(), model.table().rows());
}

TEST_F(SaveRules, KeysAreRenumberedNumbersKept) {
    // Display order 2, 5, 9 after a sort; the leading zero stays until the row is edited.
    model.table().sortBy(kNumberColumn);
    ASSERT_EQ(model.save().status, SettingsModel::SaveStatus::Saved);
    ProfileFile saved(readFile(path()));
    EXPECT_EQ(saved.getString("print", "prt01"), sjis("2,顧客ｶｰﾄﾞ,kokyaku.xlsx"));
    EXPECT_EQ(saved.getString("print", "prt02"), sjis("5,売上明細表,uriage.xlsx"));
    EXPECT_EQ(saved.getString("print", "prt03"), sjis("09,ソ表示,so.xlsx"));

    // After the sort, row 2 is the "09" row; setting the value 9 replaces its text, so the saved
    // value loses its leading zero.
    ASSERT_TRUE(model.table().setNumber(2, 9));
    ASSERT_EQ(model.save().status, SettingsModel::SaveStatus::Saved);
    EXPECT_EQ(ProfileFile(readFile(path())).getString("print", "prt03"), sjis("9,ソ表示,so.xlsx"));
}

TEST_F(SaveRules, RefusedEntriesAreGoneAfterTheSave) {
    writeFile(path(), iniBytes({"[image]", "path=/a", "[print]", "prt01=1,a,a.xls",
                                "prt02=1,b,b.xls", "prt03=nocomma", "prt04=4,d,d.xls"}));
    SettingsModel fresh;
    ASSERT_EQ(fresh.load(path()).refused.size(), 2u);
    // The refused lines are dropped, and prt04's entry moves up to become prt02.
    ASSERT_EQ(fresh.save().status, SettingsModel::SaveStatus::Saved);
    EXPECT_EQ(readFile(path()),
              iniBytes({"[image]", "path=/a", "[print]", "prt01=1,a,a.xls", "prt02=4,d,d.xls"}));
}

TEST_F(SaveRules, KeysAreRewrittenInPlaceAndLeftoversGo) {
    // The [print] section here is out of key order and also holds a foreign key, memo=x.
    writeFile(path(), iniBytes({"[image]", "path=/a", "[print]", "; head", "prt02=2,b,b.xls",
                                "memo=x", "prt01=1,a,a.xls", "; tail", "[OLAP]"}));
    SettingsModel fresh;
    fresh.load(path());
    // Rows follow key number, not position in the file, so row 0 is prt01's "1,a,a.xls" even
    // though its line comes later.
    fresh.table().remove(0);
    ASSERT_EQ(fresh.save().status, SettingsModel::SaveStatus::Saved);
    // The remaining row is written as prt01 into the first key line's place; memo and the old
    // prt01 line are gone, and both comments stay.
    EXPECT_EQ(readFile(path()), iniBytes({"[image]", "path=/a", "[print]", "; head",
                                          "prt01=2,b,b.xls", "; tail", "[OLAP]"}));
}

TEST_F(SaveRules, EmptyLinkFolderWritesNothing) {
    model.setLinkFolder("");
    model.table().remove(0);
    // With no folder, the save is refused before anything is written, even though a row was
    // removed.
    EXPECT_EQ(model.save().status, SettingsModel::SaveStatus::NoLinkFolder);
    EXPECT_EQ(readFile(path()), kFullIni);
}

TEST_F(SaveRules, HandEditsToOtherSectionsSinceTheStartSurvive) {
    // Edits the [MEMORY] value on disk after the model loaded it.
    std::string edited = kFullIni;
    edited.replace(edited.find("50"), 2, "80");
    writeFile(path(), edited);
    ASSERT_EQ(model.save().status, SettingsModel::SaveStatus::Saved);
    // The save keeps the 80, so it works from the file as it now is, not from the bytes read at
    // load.
    EXPECT_EQ(readFile(path()), edited);
}

TEST_F(SaveRules, FileRemovedMeanwhileIsNotCreatedAgain) {
    // Deletes the file between load and save.
    std::filesystem::remove(path());
    const SettingsModel::SaveResult result = model.save();
    EXPECT_EQ(result.status, SettingsModel::SaveStatus::Failed);
    // The save reports ENOENT and must not leave a new ZBQ.ini behind.
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_FALSE(std::filesystem::exists(path()));
}

TEST_F(SaveRules, FailedWriteReportsAndLeavesTheOldFile) {
    model.table().remove(0);
    // A file-size limit makes the write fail even for root; the signal it raises is ignored.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // A 16-byte soft limit is far below kFullIni's size, so the save's write exceeds it. With
    // SIGXFSZ ignored, the process is not killed and the write fails with EFBIG.
    tiny.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const SettingsModel::SaveResult result = model.save();
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(result.status, SettingsModel::SaveStatus::Failed);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(readFile(path()), kFullIni);
    // ZBQ.ini must be the only entry in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1)
        << "a temporary file was left behind";
}

// A read-only ZBQ.ini is the user's decision: saving must fail (message 10020), not replace it.
TEST_F(SaveRules, ReadOnlyFileIsRefusedAndKept) {
    model.table().remove(0);
    // The owner's write bit is removed.
    ASSERT_EQ(::chmod(path().c_str(), 0444), 0);
    // Declared outside the block so the result outlives user's scope.
    SettingsModel::SaveResult result;
    {
        zbq::test::AsOrdinaryUser user{dir.path(), path()};
        ASSERT_TRUE(user.ok());
        // The save runs only while user is in scope.
        result = model.save();
    }
    EXPECT_EQ(result.status, SettingsModel::SaveStatus::Failed);
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(readFile(path()), kFullIni);
    struct stat st {};
    ASSERT_EQ(::stat(path().c_str(), &st), 0);
    // The mode bits must still be 0444, so the file was neither replaced nor given a new mode.
    EXPECT_EQ(st.st_mode & 07777, 0444u);
}

TEST_F(SaveRules, LineBreakInATextIsRefusedNotWritten) {
    // The line break is followed by text shaped like a prt09 line. If it were written, it would
    // add a key the table never held.
    model.table().setText(0, kMenuNameColumn, "a\r\nprt09=9,x,y");
    const SettingsModel::SaveResult result = model.save();
    EXPECT_EQ(result.status, SettingsModel::SaveStatus::Failed);
    // The save refuses with EINVAL and leaves the file untouched.
    EXPECT_EQ(result.error, EINVAL);
    EXPECT_EQ(readFile(path()), kFullIni);
}

TEST(SettingsFile, LfLinesAreReadCleanAndWrittenAsCrLf) {
    TempDir dir;
    // Lines end in LF only.
    writeFile(dir.file("ZBQ.ini"),
              "[image]\npath=/a\n[print]\nprt01=1,a,a.xls\n[OLAP]\nNODATA=-\n");
    SettingsModel model;
    model.load(dir.file("ZBQ.ini"));
    ASSERT_EQ(model.table().size(), 1);
    // The macro file reads as "a.xls" with nothing trailing, even though the line breaks differ
    // from the usual ones.
    EXPECT_EQ(model.table().row(0).macroFile, "a.xls");
    ASSERT_EQ(model.save().status, SettingsModel::SaveStatus::Saved);
    // Every line is written back with CRLF, including the lines of [OLAP], which the tool does not
    // edit.
    EXPECT_EQ(readFile(dir.file("ZBQ.ini")),
              "[image]\r\npath=/a\r\n[print]\r\nprt01=1,a,a.xls\r\n[OLAP]\r\nNODATA=-\r\n");
}

TEST(SettingsFile, MissingOrUnreadableFileIsNotCreated) {
    TempDir dir;
    SettingsModel model;
    // A missing file is reported as Missing, and loading it must not create it.
    EXPECT_EQ(model.load(dir.file("ZBQ.ini")).status, SettingsModel::LoadStatus::Missing);
    EXPECT_FALSE(std::filesystem::exists(dir.file("ZBQ.ini")));

    // A directory under the file's name makes the read fail.
    std::filesystem::create_directory(dir.file("ZBQ.ini"));
    const SettingsModel::LoadResult result = model.load(dir.file("ZBQ.ini"));
    EXPECT_EQ(result.status, SettingsModel::LoadStatus::Unreadable);
    EXPECT_EQ(result.error, EISDIR);
}

// A Save killed at any moment leaves the old file or the whole new one, never a mix; the scratch
// file a killed Save leaves behind is gone once the tool starts again. The kills fall at random
// moments of the save itself: the child says when its load is done, and the parent waits a random
// part of one save's time before it kills.
TEST(SettingsFile, KilledAnywhereInASaveLeavesTheOldFileOrTheNewOne) {
    TempDir dir;
    const std::string path = dir.file("ZBQ.ini");
    // 99 entries plus 4000 filler lines in [OLAP] make one save long enough for kills to land
    // inside it.
    std::string old = iniBytes({"[image]", "path=/srv/old", "[print]"});
    for (int i = 1; i <= 99; ++i)
        old += printKey(i) + "=" + decimalText(i) + ",menu" + decimalText(i) + ",m.xlsx\r\n";
    old += "[OLAP]\r\n";
    for (int i = 0; i < 4000; ++i)
        old += "K" + decimalText(i) + "=" + std::string(40, 'v') + "\r\n";  // a save of some length

    // Loads, changes the folder and saves, which is the same work the forked child does.
    const auto saveAsTheToolDoes = [&path] {
        SettingsModel model;
        model.load(path);
        model.setLinkFolder("/srv/new");
        return model.save().status == SettingsModel::SaveStatus::Saved;
    };
    writeFile(path, old);
    // One measured save sets the range of the random delays below.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(saveAsTheToolDoes());
    const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    const std::string saved = readFile(path);
    // The save must change the bytes; otherwise old and new could not be told apart after a kill.
    ASSERT_NE(saved, old);

    // Counts the folder's entries whose names contain ".zbq-tmp.".
    const auto scratch = [&dir] {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().filename().string().find(".zbq-tmp.") != std::string::npos) ++count;
        return count;
    };
    // A fixed seed makes the delays repeat from run to run.
    std::mt19937 random(50);
    int oldKept = 0, newWhole = 0, scratchLeft = 0, scratchAfterStart = 0;
    constexpr int kKills = 30;
    for (int kill = 0; kill < kKills; ++kill) {
        // Every round starts from the old bytes, whatever the previous kill left.
        writeFile(path, old);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child loads before it signals, so the parent's delay starts at the start of the save
        // itself.
        if (child == 0) {
            ::close(ready[0]);
            SettingsModel model;
            model.load(path);
            model.setLinkFolder("/srv/new");
            const char go = 1;
            // _exit leaves the forked child without running the test framework's exit handlers.
            if (::write(ready[1], &go, 1) != 1) ::_exit(2);
            model.save();
            ::pause();  // a save that ended waits for its kill all the same
            ::_exit(0);
        }
        ::close(ready[1]);
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);
        ::close(ready[0]);
        // The delay falls between 0 and one save's time in microseconds, so a kill can land
        // before, during or after the save.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (oneSave + 1)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const std::string after = readFile(path);
        // Anything other than the exact old bytes or the exact new bytes would be a torn file.
        ASSERT_TRUE(after == old || after == saved) << "torn after kill " << kill;
        (after == old ? oldKept : newWhole)++;
        // Counts the scratch files this kill left behind, before the next load has a chance to
        // clear them.
        scratchLeft += scratch();
        SettingsModel next;
        // Loading again, as the tool does at start, is expected to remove any scratch file.
        ASSERT_EQ(next.load(path).status, SettingsModel::LoadStatus::Loaded);
        scratchAfterStart += scratch();
        EXPECT_EQ(scratch(), 0) << "after kill " << kill;
    }
    // The summary shows how the kills fell, which the assertions above do not report.
    std::printf(
        "%d kills: %d left the old file, %d the whole new one, %d scratch files left "
        "by the kills, %d after the next start\n",
        kKills, oldKept, newWhole, scratchLeft, scratchAfterStart);
}

// What the tool saves is what ZBQ's menu offers: a file under the program folder is named
// relative to it, any other by its absolute path, and ZBQ finds both; an entry of an older file
// (a bare name) still resolves against the program folder.
TEST(SharedWithZbq, EntriesTheToolSavesOpenTheFilesThatWereChosen) {
    TempDir program, elsewhere;
    writeFile(program.file("ZBQ.ini"),
              iniBytes({"[image]", "path=/srv/images", "[print]", "prt01=7,旧,old.xls"}));
    SettingsModel model;
    ASSERT_EQ(model.load(program.file("ZBQ.ini")).status, SettingsModel::LoadStatus::Loaded);
    // A file under the program folder comes back relative to it, and one elsewhere comes back as
    // its absolute path.
    const std::string inside = macroFileName(program.file("temp/月報.xlsx"), program.path());
    const std::string outside = macroFileName(elsewhere.file("週報.xlsm"), program.path());
    EXPECT_EQ(inside, "temp/月報.xlsx");
    EXPECT_EQ(outside, elsewhere.file("週報.xlsm"));
    ASSERT_TRUE(model.table().append(row("1", "月報", inside)));
    ASSERT_TRUE(model.table().append(row("2", "週報", outside)));
    ASSERT_EQ(model.save().status, SettingsModel::SaveStatus::Saved);

    ProfileFile ini;
    ASSERT_TRUE(ProfileFile::load(program.file("ZBQ.ini"), ini));
    // ZBQ's own reader resolves the entries against the program folder.
    const std::vector<PrintMenuEntry> entries = app::readPrintEntries(ini, program.path());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].number, 7);
    // The old bare name resolves inside the program folder.
    EXPECT_EQ(entries[0].formatFile, program.file("old.xls"));
    EXPECT_EQ(entries[1].menuName, sjis("月報"));
    EXPECT_EQ(entries[1].formatFile, program.file("temp/月報.xlsx"));
    // The appended rows follow the old entry in the order they were added, which makes three
    // entries in all.
    EXPECT_EQ(entries[2].number, 2);
    EXPECT_EQ(entries[2].formatFile, elsewhere.file("週報.xlsm"));
}

// ZBQ's own reader is the reference: what the tool lists, up to prt99, is what ZBQ's menu shows.
TEST(SharedWithZbq, ToolListsWhatZbqShows) {
    // The first file has a gap at prt02. The second has lines that both readers skip, plus prt99
    // as the last key read. The third has a number that is not digits, a comma inside the file
    // name and blanks around a number.
    const std::vector<std::vector<std::string_view>> files = {
        {"prt01=1,a,a.xls", "prt03=3,c,c.xls", "prt04=4,d,d.xls"},
        {"PRT02=", "Prt05=5,e,e.xls", "prt06=6,,f.xls", "prt07=7,g,", "prt08=8", "prt99=9,z,z.xls"},
        {"prt01=x,名前,a,b.xls", "prt50= 12 ,空白 ,c.xls"},
    };
    for (const auto& lines : files) {
        std::string bytes = iniBytes({"[image]", "path=/a", "[print]"});
        for (std::string_view line : lines)
            bytes += sjis(line) + "\r\n";
        TempDir program;
        writeFile(program.file("ZBQ.ini"), bytes);
        SettingsModel model;
        ASSERT_EQ(model.load(program.file("ZBQ.ini")).status, SettingsModel::LoadStatus::Loaded);
        ProfileFile ini;
        ASSERT_TRUE(ProfileFile::load(program.file("ZBQ.ini"), ini));
        const std::vector<PrintMenuEntry> shown = app::readPrintEntries(ini, program.path());
        ASSERT_EQ(static_cast<std::size_t>(model.table().size()), shown.size()) << bytes;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const PrintFormatRow& listed = model.table().row(static_cast<int>(i));
            // Each row's value must match ZBQ's number, and its file, joined to the program
            // folder, must match ZBQ's path.
            EXPECT_EQ(listed.value(), shown[i].number);
            EXPECT_EQ(listed.menuName, shown[i].menuName);
            EXPECT_EQ(program.file(listed.macroFile), shown[i].formatFile);
        }
    }
}

TEST(SharedWithZbq, ZbqSkipsAnEmptyKeyAndReadsOn) {
    TempDir program;
    writeFile(program.file("ZBQ.ini"),
              iniBytes({"[print]", "PRT01=", "PRT02=5,five,five.xls", "PRT04=6,six,six.xls"}));
    ProfileFile ini;
    ASSERT_TRUE(ProfileFile::load(program.file("ZBQ.ini"), ini));
    const std::vector<PrintMenuEntry> entries = app::readPrintEntries(ini, program.path());
    // ZBQ's reader skips the empty key and the gap, and still reads PRT02 and PRT04.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].number, 5);
    EXPECT_EQ(entries[1].number, 6);
}

}  // namespace
}  // namespace zbq::settings
