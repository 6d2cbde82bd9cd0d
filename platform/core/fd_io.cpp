/*
 * Low-level descriptor helpers: writes retried until every byte is out, a mode change that skips
 * unchanged bits, and a free-space query. Writes and free-space queries go through swappable hooks
 * that tests install, so failures can be simulated without a real disk.
 */
#include "fd_io.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace zbq {

namespace {

// Null means the real system call. The hooks are atomic so a test thread can swap them while
// writers run.
std::atomic<WriteFunction> g_write{nullptr};
std::atomic<FreeSpaceFunction> g_freeSpace{nullptr};

}  // namespace

ssize_t writeSome(int fd, const void* data, std::size_t size) {
    if (const WriteFunction f = g_write.load(std::memory_order_acquire)) return f(fd, data, size);
    return ::write(fd, data, size);
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = writeSome(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            // No progress and no error: stop rather than spin; the caller sees a failure.
            errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool setMode(int fd, mode_t mode) {
    struct stat st {};
    // Nothing is changed when the permission bits already match. An EPERM refusal still counts as
    // success, leaving the file with the mode it has.
    if (::fstat(fd, &st) == 0 && (st.st_mode & 07777) == mode) return true;
    return ::fchmod(fd, mode) == 0 || errno == EPERM;
}

WriteFunction setWriteFunctionForTesting(WriteFunction f) {
    return g_write.exchange(f, std::memory_order_acq_rel);
}

std::optional<std::uint64_t> freeSpace(const std::string& folder) {
    if (const FreeSpaceFunction f = g_freeSpace.load(std::memory_order_acquire)) return f(folder);
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) return std::nullopt;
    // Root may use the reserved blocks, so it counts f_bfree; others count f_bavail. For example,
    // 1000 blocks of 4096 bytes gives 4,096,000.
    const std::uint64_t blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return blocks * std::uint64_t{disk.f_frsize};
}

FreeSpaceFunction setFreeSpaceFunctionForTesting(FreeSpaceFunction f) {
    return g_freeSpace.exchange(f, std::memory_order_acq_rel);
}

}  // namespace zbq
