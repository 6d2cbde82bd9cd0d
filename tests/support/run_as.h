// Runs a piece of a test in a child process as another user, so that a rule that depends on who
// writes (whose link may be followed, whose bits are kept) is tried by real processes of real
// users, as root can set them up. Header-only.
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <utility>

namespace zbq::test {

inline constexpr uid_t kRootUid = 0;
inline constexpr uid_t kNobodyUid = 65534;
// What runAs returns when the child could not become the user, or was killed at its deadline.
inline constexpr int kCouldNotRun = 255;
inline constexpr int kKilled = -1;

// The exit status of child `pid`, waited for until `within` has passed and killed then (kKilled;
// also for a child that a signal ended).
inline int reapWithin(pid_t pid, std::chrono::milliseconds within) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : kKilled;
        if (done < 0) return kKilled;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return kKilled;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Starts `body` (returning 0..254) in a child whose real, effective and saved user and group ids
// are `user`'s, with no supplementary groups; root stays root. The child's pid, or -1.
template <class Body>
pid_t startAs(uid_t user, Body&& body) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (user != kRootUid && (::setgroups(0, nullptr) != 0 || ::setresgid(user, user, user) != 0 ||
                             ::setresuid(user, user, user) != 0))
        ::_exit(kCouldNotRun);
    ::_exit(std::forward<Body>(body)());
}

// Runs `body` as above and waits for it: its result, kCouldNotRun, or kKilled past `within`.
template <class Body>
int runAs(uid_t user, Body&& body, std::chrono::milliseconds within = std::chrono::seconds(60)) {
    const pid_t child = startAs(user, std::forward<Body>(body));
    return child < 0 ? kCouldNotRun : reapWithin(child, within);
}

}  // namespace zbq::test
