// Another program changes what stands at the workbook's name after the control has locked it:
// just before the old workbook is removed, just before the new one is renamed over it, or while
// the name is free. What that program put there is kept, or, where it is a workbook that
// another writer made at a free name, written as the control's own would have been.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>

#include "graphctl/graph_ctl.h"
#include "graphctl/graph_state.h"
#include "graphctl/workbook_lock.h"
#include "tests/platform_workbook/workbook_test_support.h"
#include "tests/support/temp_dir.h"

namespace {

using zbq::grafvik::GraphCtl;
using zbq::grafvik::LockMoment;
using zbq::grafvik::threadState;
using zbq::test::readFile;
using zbq::test::TempDir;

class NameSwapped : public ::testing::Test {
protected:
    void SetUp() override { threadState() = {}; }
    void TearDown() override { zbq::grafvik::setLockMomentHookForTesting(nullptr); }

    int call(int (GraphCtl::*method)(), const std::string& path) {
        ctl.setFilePath(path);
        ctl.setData("a\t1\tb\t2");
        return (ctl.*method)();
    }

    // At the first time `moment` comes, renames `from` over `to`, as another program would.
    void renameAt(LockMoment moment, const std::string& from, const std::string& to) {
        zbq::grafvik::setLockMomentHookForTesting([=, done = false](LockMoment now) mutable {
            if (now != moment || done) return;
            done = true;
            EXPECT_EQ(std::rename(from.c_str(), to.c_str()), 0);
        });
    }

    std::size_t sheetCount(const std::string& path) {
        return zbq::test::sheetsOf(zbq::test::readPackage(path)).size();
    }

    TempDir dir;
    GraphCtl ctl{nullptr};
};

// The name no longer names the file the control locked: the other program's file stays, and
// the call fails as a write failure, leaving no temporary.
TEST_F(NameSwapped, AFileSwappedInAfterTheLockIsKept) {
    struct Case {
        const char* what;
        int (GraphCtl::*method)();
        LockMoment moment;
    } cases[] = {
        {"ShowGraph, before its rename", &GraphCtl::showGraph, LockMoment::BeforeReplace},
        {"ExNormal, before its delete", &GraphCtl::exNormal, LockMoment::BeforeRemove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir here;
        const std::string book = here.file("g.xlsx"), theirs = here.file("theirs.xlsx");
        ASSERT_EQ(call(&GraphCtl::exNormal, book), GRAFVIK_OK);
        // Another program's workbook: one sheet of its own.
        ASSERT_EQ(call(&GraphCtl::showGraph, theirs), GRAFVIK_OK);
        const std::string bytes = readFile(theirs);
        renameAt(c.moment, theirs, book);
        EXPECT_EQ(call(c.method, book), GRAFVIK_E_WRITE);
        EXPECT_TRUE(readFile(book) == bytes);
        EXPECT_EQ(zbq::test::entriesIn(here.path()), 1u);
    }
}

// Between removing the old workbook and placing the new one, another writer puts a workbook at
// the free name: ExNormal replaces it as it replaced the old one, and ShowGraph adds its summary
// to it rather than replacing it with a workbook that lacks the other's sheets.
TEST_F(NameSwapped, AWorkbookPutAtTheFreeNameIsLockedAndWritten) {
    struct Case {
        const char* what;
        int (GraphCtl::*method)();
        bool bookFirst;               // a workbook at the name before the call
        int (GraphCtl::*theirsBy)();  // how the other writer's workbook was made
        std::size_t sheets;           // at the name afterwards
    } cases[] = {
        // Their summary alone (one sheet) is replaced by the eight sheets of a chart workbook.
        {"ExNormal", &GraphCtl::exNormal, true, &GraphCtl::showGraph, 8},
        // Their chart workbook's eight sheets, and the summary in front.
        {"ShowGraph", &GraphCtl::showGraph, false, &GraphCtl::exNormal, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir here;
        const std::string book = here.file("g.xlsx"), theirs = here.file("theirs.xlsx");
        if (c.bookFirst) {
            ASSERT_EQ(call(&GraphCtl::showGraph, book), GRAFVIK_OK);
        }
        ASSERT_EQ(call(c.theirsBy, theirs), GRAFVIK_OK);
        renameAt(LockMoment::BeforeTakeFree, theirs, book);
        EXPECT_EQ(call(c.method, book), GRAFVIK_OK);
        EXPECT_EQ(sheetCount(book), c.sheets);
        EXPECT_EQ(zbq::test::entriesIn(here.path()), 1u);
    }
}

}  // namespace
