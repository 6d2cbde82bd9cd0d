// Files completed in a temporary and placed later.
#include "staged_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fd_io.h"
#include "temp_file.h"

namespace zbq {

namespace {

// The highest ".N" tried before giving up: a folder holding that many kept copies has a
// problem no further name solves.
constexpr int kMaxSeries = 999;

}  // namespace

StagedFile::StagedFile(std::string target) : target_(std::move(target)) {}

StagedFile::~StagedFile() {
    discard();
}

void StagedFile::discard() {
    if (temp_.empty()) return;
    const int e = errno;
    ::unlinkat(where_.folder(), temp_.c_str(), 0);
    temp_.clear();
    errno = e;
}

bool StagedFile::write(std::string_view bytes, mode_t mode) {
    discard();
    placed_.clear();
    if (!openWriteTarget(target_, where_)) return false;
    const int fd = createTempFileAt(where_.folder(), where_.name(), temp_);
    if (fd < 0) return false;
    const bool written =
        writeAll(fd, bytes.data(), bytes.size()) && setMode(fd, mode) && ::fsync(fd) == 0;
    const int e = errno;
    const bool closed = ::close(fd) == 0;
    if (written && closed) return true;
    if (!written) errno = e;
    discard();
    return false;
}

bool StagedFile::replaceTarget() {
    if (temp_.empty()) {
        errno = EBADF;
        return false;
    }
    const int folder = where_.folder();
    if (::renameat(folder, temp_.c_str(), folder, where_.name().c_str()) != 0) return false;
    temp_.clear();
    placed_ = where_.name();
    where_.syncFolder();
    return true;
}

int StagedFile::placeAt(const std::string& name) {
    const int folder = where_.folder();
    // A link never replaces a name that is taken, even by a file made a moment ago.
    if (::linkat(folder, temp_.c_str(), folder, name.c_str(), 0) == 0) {
        discard();
        where_.syncFolder();
        placed_ = name;
        return 1;
    }
    if (errno == EEXIST) return 0;
    // A file system without hard links: a rename that keeps a taken name, or one made once the
    // name is seen to be free.
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return -1;
    if (::renameat2(folder, temp_.c_str(), folder, name.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) return 0;
        if (errno != EINVAL && errno != ENOSYS) return -1;
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
            errno = EEXIST;
            return 0;
        }
        if (::renameat(folder, temp_.c_str(), folder, name.c_str()) != 0) return -1;
    }
    temp_.clear();
    where_.syncFolder();
    placed_ = name;
    return 1;
}

bool StagedFile::placeIfFree() {
    if (temp_.empty()) {
        errno = EBADF;
        return false;
    }
    const int placed = placeAt(where_.name());
    if (placed == 0) errno = EEXIST;
    return placed == 1;
}

std::string StagedFile::placeUnderFreeName() {
    if (temp_.empty()) {
        errno = EBADF;
        return {};
    }
    for (int n = 0; n <= kMaxSeries; ++n) {
        const std::string suffix = n == 0 ? std::string() : "." + std::to_string(n);
        const int placed = placeAt(where_.name() + suffix);
        if (placed == 1) return where_.shownPath() + suffix;
        if (placed < 0) return {};
    }
    errno = EEXIST;
    return {};
}

}  // namespace zbq
