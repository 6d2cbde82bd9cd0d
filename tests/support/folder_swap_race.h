// A folder on a write's path swapped for a link while the write runs, by another user, as fast
// as that user can: the attack a writer in a shared folder must withstand. Header-only; needs
// root to set up the users' files.
//
// Under the test's folder: "shared" (sticky, anyone may write, root's), in it "theirs", a folder
// of the other user that anyone may write, and "swap", the other user's link to the writer's
// private folder "own" (0700), which holds one file of the writer's. The writer is given a path
// in "theirs"; the other user exchanges "theirs" and "swap" in a loop (renameat2 with
// RENAME_EXCHANGE), so that the name "theirs" is now the folder, now the link. A sound writer
// writes into the folder that was "theirs" when its write began, or refuses the link it met;
// nothing of it ever reaches "own".
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/run_as.h"

namespace zbq::test {

class FolderSwapRace {
public:
    static constexpr uid_t kOther = 65533;  // the user who swaps

    // How the writer's rounds went, and what it found in "own" after each.
    struct Tally {
        int written = 0;
        int refused = 0;
        int failed = 0;      // neither written nor refused as a link: something else broke
        int ownTouched = 0;  // rounds after which "own" was not as it was
        bool ran = false;    // the writer's child reported at all
    };
    enum class Outcome { Written, Refused, Failed };

    // `root`: an empty folder of the test; `writer`: the uid that writes; `ownFile` and
    // `ownBytes`: the writer's private file, named as the file the writer is given.
    FolderSwapRace(const std::string& root, uid_t writer, const std::string& ownFile,
                   const std::string& ownBytes)
        : shared_(root + "/shared"), own_(root + "/own"), ownFile_(ownFile), ownBytes_(ownBytes) {
        ok_ = ::chmod(root.c_str(), 0755) == 0 && ::mkdir(shared_.c_str(), 0755) == 0 &&
              ::chmod(shared_.c_str(), 01777) == 0 && ::mkdir(own_.c_str(), 0700) == 0 &&
              ::mkdir(theirs().c_str(), 0777) == 0 && ::chmod(theirs().c_str(), 0777) == 0 &&
              ::chown(theirs().c_str(), kOther, kOther) == 0 &&
              ::symlink(own_.c_str(), (shared_ + "/swap").c_str()) == 0 &&
              ::lchown((shared_ + "/swap").c_str(), kOther, kOther) == 0 &&
              put(own_ + "/" + ownFile, ownBytes) &&
              ::chown((own_ + "/" + ownFile).c_str(), writer, writer) == 0 &&
              ::chown(own_.c_str(), writer, writer) == 0;
        theirsFd_ = ::open(theirs().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        void* shared = ::mmap(nullptr, sizeof(Swaps), PROT_READ | PROT_WRITE,
                              MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared != MAP_FAILED) swaps_ = new (shared) Swaps{0};
        ok_ = ok_ && theirsFd_ >= 0 && swaps_ != nullptr;
    }
    ~FolderSwapRace() {
        stop();
        if (theirsFd_ >= 0) ::close(theirsFd_);
        if (swaps_) ::munmap(swaps_, sizeof(Swaps));
    }
    FolderSwapRace(const FolderSwapRace&) = delete;
    FolderSwapRace& operator=(const FolderSwapRace&) = delete;

    bool ok() const { return ok_; }
    // The path the writer is given: `name` in the other user's folder.
    std::string named(const std::string& name) const { return theirs() + "/" + name; }
    // The other user's folder, wherever the swaps have put it.
    int theirsFd() const { return theirsFd_; }
    const std::string& own() const { return own_; }

    // Names in the other user's folder, and in "shared" and "own".
    std::set<std::string> inTheirs() const { return namesIn(theirsFd_); }

    // Starts the other user swapping; it goes on until stop().
    bool start() {
        const std::string a = theirs(), b = shared_ + "/swap";
        swapper_ = startAs(kOther, [&] {
            for (;;)
                if (::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(),
                              RENAME_EXCHANGE) == 0)
                    swaps_->fetch_add(1, std::memory_order_relaxed);
            return 0;
        });
        return swapper_ > 0;
    }
    void stop() {
        if (swapper_ <= 0) return;
        ::kill(swapper_, SIGKILL);
        reapWithin(swapper_, std::chrono::seconds(10));
        swapper_ = -1;
    }

    // Runs `rounds` calls of `write(round)` in a child as `writer`, while the other user swaps,
    // checking "own" after each.
    template <class Write>
    Tally run(uid_t writer, int rounds, Write&& write) {
        Tally tally;
        int pipe[2];
        if (!ok_ || ::pipe2(pipe, O_CLOEXEC) != 0) return tally;
        if (!start()) {
            ::close(pipe[0]);
            ::close(pipe[1]);
            return tally;
        }
        const pid_t child = startAs(writer, [&] {
            Tally t;
            t.ran = true;
            for (int round = 0; round < rounds; ++round) {
                awaitSwap();
                switch (write(round)) {
                    case Outcome::Written:
                        ++t.written;
                        break;
                    case Outcome::Refused:
                        ++t.refused;
                        break;
                    case Outcome::Failed:
                        ++t.failed;
                        break;
                }
                if (!ownAsItWas()) ++t.ownTouched;
            }
            return ::write(pipe[1], &t, sizeof t) == static_cast<ssize_t>(sizeof t) ? 0 : 1;
        });
        ::close(pipe[1]);
        if (child > 0) {
            // Generous: a round is a write of a small file.
            const int status = reapWithin(child, std::chrono::minutes(10));
            if (status == 0 && ::read(pipe[0], &tally, sizeof tally) != sizeof tally)
                tally.ran = false;
        }
        ::close(pipe[0]);
        stop();
        return tally;
    }

    // Whether "own" holds its one file, with its bytes, and nothing else.
    bool ownAsItWas() const {
        const int fd = ::open(own_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return false;
        const std::set<std::string> names = namesIn(fd);
        std::string bytes;
        const int file = ::openat(fd, ownFile_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        if (file < 0) return false;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(file, buf, sizeof buf)) > 0)
            bytes.append(buf, static_cast<std::size_t>(n));
        ::close(file);
        return names == std::set<std::string>{ownFile_} && bytes == ownBytes_;
    }

private:
    using Swaps = std::atomic<unsigned long>;

    std::string theirs() const { return shared_ + "/theirs"; }

    // Waits until the other user has swapped once more (a few seconds at most), so that a busy
    // machine that leaves the swapper no time cannot turn the race into a run of plain writes.
    void awaitSwap() const {
        const unsigned long seen = swaps_->load(std::memory_order_relaxed);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (swaps_->load(std::memory_order_relaxed) == seen &&
               std::chrono::steady_clock::now() < deadline)
            ::sched_yield();
    }

    static bool put(const std::string& path, const std::string& bytes) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        return std::fclose(f) == 0 && ok;
    }

    static std::set<std::string> namesIn(int folder) {
        std::set<std::string> names;
        const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (own < 0) return names;
        DIR* dir = ::fdopendir(own);
        if (!dir) {
            ::close(own);
            return names;
        }
        while (const dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") names.insert(name);
        }
        ::closedir(dir);
        return names;
    }

    std::string shared_, own_, ownFile_, ownBytes_;
    int theirsFd_ = -1;
    Swaps* swaps_ = nullptr;  // swaps made, counted in memory both processes share
    pid_t swapper_ = -1;
    bool ok_ = false;
};

// The number of rounds a race test runs: ZBQ_RACE_ROUNDS from the environment when set (to
// measure), else `fallback`.
inline int raceRounds(int fallback) {
    const char* text = std::getenv("ZBQ_RACE_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

// What every race test asks of its rounds: nothing reached "own", nothing broke, and the race was
// run (some write met the link, some got through). The counts go beside the test as the
// property `key`, for a measured run.
inline void expectTheWriterHeld(const FolderSwapRace::Tally& tally, const std::string& key) {
    ::testing::Test::RecordProperty(
        key, std::to_string(tally.written) + " written, " + std::to_string(tally.refused) +
                 " refused, " + std::to_string(tally.ownTouched) + " touching the own folder");
    EXPECT_EQ(tally.ownTouched, 0);
    EXPECT_EQ(tally.failed, 0);
    EXPECT_GT(tally.refused, 0) << "no write met the link: the race was never run";
    EXPECT_GT(tally.written, 0);
}

}  // namespace zbq::test
