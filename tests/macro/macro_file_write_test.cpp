// Writing the macro file over an old one: the ".bak" copy replaced whatever its mode, a full disk
// reported by the file it stopped rather than by a key, and a file the start-up reading refused
// or read only in part kept once as ".refused" before a write replaces it, also when that write
// fails or is undone.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/macro/macro_fixture.h"
#include "tests/support/folder_swap_race.h"
#include "tests/support/full_disk.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/temp_dir.h"

namespace zbq::test {
namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string failure(const std::string& path) {
    return "ファイルの書出しに失敗しました。\n[" + path + "]";
}

class MacroFileWriting : public MacroTest {
protected:
    MacroFileWriting() {
        app.StructDef() = everyItemType();
        app.SetLoadMode(2);
        EXPECT_EQ(macro.LoadStructureDefinition(), 1);
        macro.AddMacro("one", "", {"DispConsole"});
        macro.AddMacro("two", "", {"OpenLogTab", "SelectSet,1"});
    }

    // What the writer makes of the two macros: a file the start-up reads whole.
    std::string wholeFile() {
        const std::string scratch = dir.file("scratch.mcr");
        EXPECT_EQ(macro.WriteMacroFile(scratch), 1);
        const std::string bytes = readFile(scratch);
        std::filesystem::remove(scratch);
        return bytes;
    }

    TempDir dir;
    const std::string path = dir.file("data.mcr");
};

TEST_F(MacroFileWriting, AReadOnlyBackupIsReplacedAsTheProgramsOwnFile) {
    writeFile(path, "the old file");
    writeFile(path + ".bak", "an older file");
    ASSERT_EQ(::chmod((path + ".bak").c_str(), 0444), 0);
    AsOrdinaryUser user{dir.path(), path, path + ".bak"};
    ASSERT_TRUE(user.ok());

    EXPECT_EQ(macro.WriteMacroFile(path), 1);
    EXPECT_EQ(messages(), std::vector<std::string>{});
    EXPECT_EQ(readFile(path + ".bak"), "the old file");
    struct stat st {};
    ASSERT_EQ(::stat((path + ".bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u) << "the backup takes the mode of the file it copies";
    EXPECT_EQ(entriesIn(dir.path()), 2u) << "a temporary was left behind";
}

TEST_F(MacroFileWriting, AFullDiskNamesTheFileItStopped) {
    const std::size_t size = wholeFile().size();
    struct Case {
        const char* name;
        const char* old;  // nullptr: no file yet
        std::size_t room;
        std::string fails;
    };
    const Case cases[] = {
        {"no room at all", nullptr, 0, path},
        {"room for a few lines", nullptr, 40, path},
        {"one byte short", nullptr, size - 1, path},
        {"no room for the backup", "the old file", 0, path + ".bak"},
        {"room for the backup only", "the old file", 12, path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.clear();
        std::filesystem::remove(path);
        if (c.old) writeFile(path, c.old);
        std::int32_t written;
        {
            FullDisk disk(c.room);
            written = macro.WriteMacroFile(path);
        }
        EXPECT_EQ(written, 0);
        EXPECT_EQ(messages(), std::vector<std::string>{failure(c.fails)});
        if (c.old) {
            EXPECT_EQ(readFile(path), c.old);
        } else {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
        EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
        EXPECT_EQ(entriesIn(dir.path()), c.old ? 1u : 0u) << "a temporary was left behind";
    }
}

TEST_F(MacroFileWriting, AFileTheStartUpCouldNotReadWholeIsKeptOnceBeforeItIsReplaced) {
    const std::string whole = wholeFile();
    const auto cp = [](const char* utf8) { return cp932::literal(utf8); };
    std::string pastTheLimit = whole.substr(0, whole.find(cp("[マクロ]"))) + cp("[マクロ]\r\n");
    for (int n = 1; n <= 1000; ++n) {
        const std::string i = std::to_string(n);
        pastTheLimit +=
            "Name" + i + "=m" + i + "\r\nStepCnt" + i + "=1\r\nStep" + i + "_1=DispConsole\r\n";
    }
    struct Case {
        const char* name;
        std::string text;
        bool kept;
    };
    const Case cases[] = {
        {"read whole", whole, false},
        {"another version", replaced(whole, "Version=2.0", "Version=3.0"), true},
        {"a damaged key", replaced(whole, "StepCnt1=1", "StepCnt1="), true},
        {"another structure", replaced(whole, "ItemCsvNo1=1", "ItemCsvNo1=9"), true},
        {"a name twice", replaced(whole, "Name2=two", "Name2=one"), true},
        {"a name too long", replaced(whole, "Name2=two", "Name2=" + std::string(65, 'x')), true},
        {"a macro without steps", replaced(whole, "StepCnt2=2", "StepCnt2=0"), true},
        {"past 999 macros", pastTheLimit, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(entry.path());
        writeFile(path, c.text);
        CMacro reader(app);
        for (int i = 0; i < 3; ++i)
            prompts.answer(ui::Answer::Yes);
        ASSERT_EQ(reader.ReadMacroFile(path), 1);
        reader.AddMacro("recorded", "", {"DispConsole"});

        for (int write = 1; write <= 3; ++write) {
            SCOPED_TRACE("write " + std::to_string(write));
            ASSERT_EQ(reader.WriteMacroFile(path), 1);
            EXPECT_EQ(std::filesystem::exists(path + ".refused"), c.kept);
            if (c.kept) {
                EXPECT_EQ(readFile(path + ".refused"), c.text);
            }
            EXPECT_FALSE(std::filesystem::exists(path + ".refused.1"));
        }
        EXPECT_NE(readFile(path), c.text);
    }
}

// Only a write that replaces the file read at start-up keeps it; one that fails or is undone
// keeps nothing and leaves the next write to keep it.
TEST_F(MacroFileWriting, TheRefusedFileIsKeptByTheWriteThatReplacesIt) {
    const std::string refused = replaced(wholeFile(), "Version=2.0", "Version=3.0");
    writeFile(path, refused);
    CMacro reader(app);
    prompts.answer(ui::Answer::Yes);
    ASSERT_EQ(reader.ReadMacroFile(path), 1);

    const std::string other = dir.file("other.mcr");
    ASSERT_EQ(reader.WriteMacroFile(other), 1);
    EXPECT_FALSE(std::filesystem::exists(other + ".refused"));
    EXPECT_FALSE(std::filesystem::exists(path + ".refused"));

    {
        FullDisk disk(0, "data.mcr.zbq-tmp");
        EXPECT_EQ(reader.WriteMacroFile(path), 0);
    }
    EXPECT_EQ(readFile(path), refused);
    EXPECT_FALSE(std::filesystem::exists(path + ".refused"));

    std::unique_ptr<MacroFileWrite> undone = reader.PrepareMacroFile(path);
    ASSERT_TRUE(undone);
    ASSERT_TRUE(undone->commit());
    EXPECT_EQ(undone->keptFile(), path + ".refused");
    undone->undo();
    EXPECT_EQ(undone->keptFile(), "");
    EXPECT_EQ(readFile(path), refused);
    EXPECT_FALSE(std::filesystem::exists(path + ".refused"));

    std::unique_ptr<MacroFileWrite> kept = reader.PrepareMacroFile(path);
    ASSERT_TRUE(kept);
    ASSERT_TRUE(kept->commit());
    EXPECT_EQ(kept->keptFile(), path + ".refused");
    EXPECT_EQ(readFile(path + ".refused"), refused);
    EXPECT_NE(readFile(path), refused);
}

// Another user swaps a folder of the macro file's path for a link to the writer's private folder,
// over and over, while the writer writes the file, or writes it where there was none and undoes
// that: the old file is read, copied to ".bak" and put back, and a new one removed, in the folder
// the path named when the write began, or the write is refused at the link; the private folder
// keeps its file of the same name, and no copy of that file nor any temporary is left behind.
TEST_F(MacroFileWriting, AFolderSwappedForALinkDuringTheWriteNeverMovesIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folder and link take root";
    using Outcome = FolderSwapRace::Outcome;
    const int rounds = raceRounds(100);
    for (const uid_t writer : {0u, 65534u}) {
        SCOPED_TRACE("uid " + std::to_string(writer));
        TempDir raceDir;
        FolderSwapRace race(raceDir.path(), writer, "data.mcr", "secret");
        ASSERT_TRUE(race.ok());
        const std::string theirs = "/proc/self/fd/" + std::to_string(race.theirsFd()) + "/";
        const auto tally = race.run(writer, rounds, [&](int round) {
            const bool undone = round % 2 == 1;
            if (undone)
                for (const std::string& name : race.inTheirs())
                    ::unlinkat(race.theirsFd(), name.c_str(), 0);
            const std::unique_ptr<MacroFileWrite> file =
                macro.PrepareMacroFile(race.named("data.mcr"));
            if (!file) return Outcome::Refused;
            if (!file->commit()) return Outcome::Failed;
            if (undone) file->undo();
            const std::set<std::string> left = race.inTheirs();
            if (undone && !left.empty()) return Outcome::Failed;
            for (const std::string& name : left)
                if ((name != "data.mcr" && name != "data.mcr.bak") ||
                    readFile(theirs + name) == "secret")
                    return Outcome::Failed;
            return Outcome::Written;
        });
        ASSERT_TRUE(tally.ran);
        expectTheWriterHeld(tally, "uid" + std::to_string(writer));
    }
}

}  // namespace
}  // namespace zbq::test
