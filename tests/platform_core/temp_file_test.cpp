// Temporaries: fresh private files and scratch folders under one recognisable name, and the sweep
// that removes those a killed writer left behind without ever touching a live writer's or anyone
// else's.
#include "platform/core/temp_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/folders.h"
#include "tests/support/temp_dir.h"

namespace {

using zbq::test::readFile;
using zbq::test::TempDir;
using zbq::test::writeFile;

std::string decimal(long long n) {
    return std::to_string(n);
}

// The pid of a process that has ended.
pid_t goneProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

std::string tempName(const std::string& stem, long long pid, long long start, int serial = 0) {
    return "." + stem + ".zbq-tmp." + decimal(pid) + "." + decimal(start) + "." + decimal(serial);
}

TEST(TempFile, FreshPrivateFileBesideTheTargetNamedForItsOwner) {
    TempDir dir;
    const long long myStart = zbq::processStartTicks(::getpid());
    ASSERT_GT(myStart, 0);
    for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{0277}}) {
        SCOPED_TRACE(mask);
        std::string first, second, folder;
        const mode_t old = ::umask(mask);
        const int a = zbq::createTempFile(dir.file("data.zbq"), first);
        const int b = zbq::createTempFile(dir.file("data.zbq"), second);
        const int c = zbq::createTempFolder(dir.file("data.zbq"), folder);
        ::umask(old);
        ASSERT_GE(a, 0);
        ASSERT_GE(b, 0);
        ASSERT_GE(c, 0);
        EXPECT_NE(first, second);
        // A scratch folder is named as the temporaries are, private whatever the umask.
        EXPECT_NE(folder, first);
        EXPECT_EQ(zbq::parentFolder(folder), dir.path());
        EXPECT_TRUE(zbq::parseTempFileName(folder.substr(dir.path().size() + 1)));
        struct stat folderStat {};
        ASSERT_EQ(::fstat(c, &folderStat), 0);
        EXPECT_TRUE(S_ISDIR(folderStat.st_mode));
        EXPECT_EQ(folderStat.st_mode & 0777, 0700u);
        ::close(c);
        ::rmdir(folder.c_str());
        EXPECT_EQ(zbq::parentFolder(first), dir.path());
        const std::string name = first.substr(dir.path().size() + 1);
        EXPECT_TRUE(name.starts_with(".data.zbq.zbq-tmp.")) << name;
        const auto owner = zbq::parseTempFileName(name);
        ASSERT_TRUE(owner);
        EXPECT_EQ(owner->pid, ::getpid());
        EXPECT_EQ(owner->start, myStart);
        struct stat st {};
        ASSERT_EQ(::fstat(a, &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ::close(a);
        ::close(b);
        ::unlink(first.c_str());
        ::unlink(second.c_str());
    }
}

TEST(TempFile, LongTargetNameStillGivesAUsableName) {
    TempDir dir;
    std::string name(240, 'x');
    name += "\xE3\x81\x82.zbq";  // a UTF-8 character near the cut
    std::string path;
    const int fd = zbq::createTempFile(dir.file(name), path);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    ::close(fd);
    EXPECT_TRUE(zbq::parseTempFileName(path.substr(dir.path().size() + 1)));
}

TEST(TempFile, OnlyTheOnePatternIsATemporaryName) {
    const struct {
        const char* name;
        bool temporary;
    } cases[] = {
        {".data.zbq.zbq-tmp.123.456.7", true},
        {".a.b.zbq-tmp.zbq-tmp.1.2.3", true},   // the last marker counts
        {"data.zbq.zbq-tmp.123.456.7", false},  // not hidden
        {".zbq-tmp.123.456.7", false},          // no target
        {".data.zbq.zbq-tmp.123.456", false},
        {".data.zbq.zbq-tmp.123.456.7.8", false},
        {".data.zbq.zbq-tmp.0.456.7", false},  // pid 0 would mean our process group
        {".data.zbq.zbq-tmp.-1.456.7", false},
        {".data.zbq.zbq-tmp.+1.456.7", false},
        {".data.zbq.zbq-tmp.99999999999.1.1", false},
        {".data.zbq.tmp123.4", false},  // another program's, or an older pattern
        {"data.zbq.001", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zbq::parseTempFileName(c.name).has_value(), c.temporary) << c.name;
}

TEST(StaleTempFiles, OnlyThoseWhoseOwnerIsGoneAreRemoved) {
    TempDir dir;
    const pid_t me = ::getpid();
    const long long myStart = zbq::processStartTicks(me);
    const long long initStart = zbq::processStartTicks(1);
    ASSERT_GT(myStart, 0);
    const pid_t gone = goneProcess();

    struct Case {
        std::string name;
        bool removed;
    };
    std::vector<Case> cases = {
        {tempName("a.zbq", gone, 5), true},            // the owner has ended
        {tempName("a.zbq.001", gone, myStart), true},  // a column file of a killed build
        {tempName("b.zbq", me, myStart), false},       // ours, in use
        {tempName("c.zbq", me, myStart - 1), true},    // older than the program now running
        {".a.zbq.tmp" + decimal(gone) + ".1", false},  // not our pattern
        {"a.zbq.001", false},
    };
    if (initStart >= 0) {
        cases.push_back({tempName("d.zbq", 1, initStart), false});  // alive, not ours to signal
        cases.push_back({tempName("e.zbq", 1, initStart + 1), true});
    }
    for (const Case& c : cases)
        writeFile(dir.file(c.name), "x");
    // A scratch folder whose owner is gone goes with its files; one holding a folder stays, as
    // does one in use.
    const std::string stale = tempName("s.zbq", gone, 1);
    ASSERT_EQ(::mkdir(dir.file(stale).c_str(), 0700), 0);
    writeFile(dir.file(stale) + "/tmp.x1y2z3", "scratch");
    writeFile(dir.file(stale) + "/tmp.a1b2c3", "scratch");
    const std::string nested = tempName("n.zbq", gone, 1);
    ASSERT_EQ(::mkdir(dir.file(nested).c_str(), 0700), 0);
    ASSERT_EQ(::mkdir((dir.file(nested) + "/inner").c_str(), 0700), 0);
    const std::string live = tempName("l.zbq", me, myStart);
    ASSERT_EQ(::mkdir(dir.file(live).c_str(), 0700), 0);
    writeFile(dir.file(live) + "/tmp.in-use", "scratch");
    // Not files or folders of ours: a link under the pattern, left alone.
    writeFile(dir.file("target"), "keep");
    const std::string link = tempName("g.zbq", gone, 1);
    ASSERT_EQ(::symlink(dir.file("target").c_str(), dir.file(link).c_str()), 0);
    std::string foreign;
    if (::geteuid() == 0) {
        foreign = tempName("h.zbq", gone, 1);
        writeFile(dir.file(foreign), "x");
        ASSERT_EQ(::chown(dir.file(foreign).c_str(), 65534, 65534), 0);
    }

    int expected = 1;  // the stale scratch folder
    for (const Case& c : cases)
        expected += c.removed;
    EXPECT_EQ(zbq::removeStaleTempFiles(dir.path()), expected);
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir.file(c.name)), !c.removed) << c.name;
    EXPECT_FALSE(std::filesystem::exists(dir.file(stale)));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file(nested) + "/inner"));
    EXPECT_TRUE(std::filesystem::exists(dir.file(live) + "/tmp.in-use"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.file(link)));
    EXPECT_EQ(readFile(dir.file("target")), "keep");
    if (!foreign.empty()) {
        EXPECT_TRUE(std::filesystem::exists(dir.file(foreign))) << "another user's file";
    }
    EXPECT_EQ(zbq::removeStaleTempFiles(dir.file("no such folder")), 0);
}

}  // namespace

namespace walk {

// The folder and name a write lands in, walked the way the kernel walks the path: links on the
// way followed (the user's own), ".." to the real parent of the folder reached, a missing name
// a new file, and a dangling link, a missing folder or a file used as a folder refused.
TEST(WriteTarget, TheWalkEndsInTheFolderTheKernelWouldReach) {
    TempDir dir;
    for (const char* folder : {"a", "b"})
        ASSERT_EQ(::mkdir(dir.file(folder).c_str(), 0755), 0);
    writeFile(dir.file("a/f"), "f");
    ASSERT_EQ(::symlink("a", dir.file("la").c_str()), 0);
    ASSERT_EQ(::symlink("../b/none", dir.file("a/dangling").c_str()), 0);
    struct Case {
        std::string path;
        const char* folder;  // under dir; nullptr: refused
        const char* name;
        int error;
    } cases[] = {
        {dir.file("a/f"), "a", "f", 0},
        {dir.file("la/f"), "a", "f", 0},
        {dir.file("a/../b/new"), "b", "new", 0},
        {dir.file("la/../b/new"), "b", "new", 0},  // the parent of a, not of the link
        {dir.file("la/./new"), "a", "new", 0},
        {dir.file("a/dangling"), nullptr, nullptr, ENOENT},
        {dir.file("none/new"), nullptr, nullptr, ENOENT},
        {dir.file("a/f/new"), nullptr, nullptr, ENOTDIR},
        {"/", nullptr, nullptr, EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        zbq::WriteTarget where;
        errno = 0;
        const bool ok = zbq::openWriteTarget(c.path, where);
        if (!c.folder) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(errno, c.error);
            EXPECT_FALSE(where.isOpen());
            continue;
        }
        ASSERT_TRUE(ok) << std::strerror(errno);
        struct stat held {
        }, named{};
        ASSERT_EQ(::fstat(where.folder(), &held), 0);
        ASSERT_EQ(::stat(dir.file(c.folder).c_str(), &named), 0);
        EXPECT_EQ(held.st_ino, named.st_ino);
        EXPECT_EQ(where.name(), c.name);
    }
    // A folder missing on a way without links is told apart: there is no place for the file.
    zbq::WriteTarget where;
    bool missing = false;
    EXPECT_FALSE(zbq::openWriteTarget(dir.file("none/new"), where, &missing));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(zbq::openWriteTarget(dir.file("a/dangling"), where, &missing));
    EXPECT_FALSE(missing);
    // Through a link, messages name the real file.
    ASSERT_TRUE(zbq::openWriteTarget(dir.file("la/f"), where));
    EXPECT_EQ(where.shownPath(), std::filesystem::canonical(dir.file("a/f")).string());
    // A name's own folder: the link at the end is the name, not followed.
    ASSERT_TRUE(zbq::openNameFolder(dir.file("la"), where));
    EXPECT_EQ(where.name(), "la");
}

// A path through the folder a walk holds reaches that folder, whatever has been renamed or
// swapped for a link at its name since: the promise every later step of a write relies on.
TEST(WriteTarget, APathThroughTheHeldFolderReachesItAfterASwap) {
    TempDir dir;
    for (const char* folder : {"a", "elsewhere"})
        ASSERT_EQ(::mkdir(dir.file(folder).c_str(), 0755), 0);
    zbq::WriteTarget where;
    ASSERT_TRUE(zbq::openWriteTarget(dir.file("a/f"), where));
    ASSERT_EQ(::rename(dir.file("a").c_str(), dir.file("moved").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("elsewhere").c_str(), dir.file("a").c_str()), 0);
    writeFile(where.path(), "through the descriptor");
    EXPECT_EQ(readFile(dir.file("moved/f")), "through the descriptor");
    // Walked again by that path, it starts from the held folder too.
    zbq::WriteTarget again;
    ASSERT_TRUE(zbq::openWriteTarget(where.pathOf("g"), again));
    struct stat held {
    }, moved{};
    ASSERT_EQ(::fstat(again.folder(), &held), 0);
    ASSERT_EQ(::stat(dir.file("moved").c_str(), &moved), 0);
    EXPECT_EQ(held.st_ino, moved.st_ino);
    EXPECT_EQ(again.name(), "g");
    EXPECT_EQ(zbq::test::entriesIn(dir.file("elsewhere")), 0u);
    // Not from the name the descriptor's link shows: the folder may have none left.
    ASSERT_EQ(::unlink(dir.file("moved/f").c_str()), 0);
    ASSERT_EQ(::rmdir(dir.file("moved").c_str()), 0);
    EXPECT_TRUE(zbq::openWriteTarget(where.pathOf("g"), again));
}

}  // namespace walk
