// The working data file held open (held_data_file.h).
#include "app/held_data_file.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <utility>

#include "platform/core/regular_file.h"

namespace zbq::app {

namespace {

bool sameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

FileStamp FileStamp::of(const struct stat& st) {
    return FileStamp{static_cast<std::int64_t>(st.st_size),
                     st.st_mtim,
                     st.st_ctim,
                     st.st_mode,
                     st.st_uid,
                     st.st_gid,
                     st.st_nlink};
}

bool FileStamp::same(const FileStamp& other) const {
    if (size != other.size || !sameTime(modified, other.modified)) return false;
    const bool metadataMoved =
        mode != other.mode || owner != other.owner || group != other.group || links != other.links;
    return metadataMoved || sameTime(changed, other.changed);
}

HeldDataFile::~HeldDataFile() {
    release();
}

HeldDataFile::HeldDataFile(HeldDataFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      path_(std::move(other.path_)),
      stamp_(other.stamp_),
      watch_(std::exchange(other.watch_, -1)),
      wrote_(std::exchange(other.wrote_, false)) {}

HeldDataFile& HeldDataFile::operator=(HeldDataFile&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        stamp_ = other.stamp_;
        watch_ = std::exchange(other.watch_, -1);
        wrote_ = std::exchange(other.wrote_, false);
    }
    return *this;
}

bool HeldDataFile::hold(const std::string& path) {
    RegularFileError error;
    const int fd = openRegularFile(path, std::numeric_limits<std::uint64_t>::max(), error);
    if (fd < 0) {
        release();
        return false;
    }
    return adopt(fd, path);
}

bool HeldDataFile::adopt(int fd, const std::string& path) {
    release();
    fd_ = fd;
    path_ = path;
    if (record()) return true;
    release();
    return false;
}

bool HeldDataFile::renamedTo(const std::string& path) {
    if (fd_ < 0) return false;
    path_ = path;
    if (record()) return true;
    release();
    return false;
}

void HeldDataFile::release() {
    if (fd_ >= 0) ::close(fd_);
    if (watch_ >= 0) ::close(watch_);
    fd_ = -1;
    watch_ = -1;
    wrote_ = false;
    path_.clear();
    stamp_ = {};
}

bool HeldDataFile::record() {
    // Watched before it is stamped, so that no write falls between the two. A rename of our own
    // keeps the watch and what it has seen: the file is the same.
    if (watch_ < 0) watch();
    struct stat st {};
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp_ = FileStamp::of(st);
    return true;
}

std::string HeldDataFile::readPath() const {
    if (fd_ < 0) return {};
    const std::string own = descriptorPath(fd_);
    return ::access(own.c_str(), R_OK) == 0 ? own : path_;
}

void HeldDataFile::watch() {
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch < 0) return;
    // The descriptor's own name reaches the held file even when another file now stands at the
    // path, or none does.
    if (::inotify_add_watch(watch, descriptorPath(fd_).c_str(), IN_MODIFY | IN_CLOSE_WRITE) < 0) {
        ::close(watch);
        return;
    }
    watch_ = watch;
}

bool HeldDataFile::written() const {
    if (watch_ < 0 || wrote_) return wrote_;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t n = ::read(watch_, events, sizeof events);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) return wrote_;
        if (n <= 0) return wrote_ = true;  // the watch cannot be read: it vouches for nothing
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(events + at);
            // An overflowed queue has lost events, a write among them for all we know.
            if (event->mask & (IN_MODIFY | IN_CLOSE_WRITE | IN_Q_OVERFLOW)) wrote_ = true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

bool HeldDataFile::unchanged() const {
    struct stat st {};
    return fd_ >= 0 && !written() && ::fstat(fd_, &st) == 0 && FileStamp::of(st).same(stamp_);
}

}  // namespace zbq::app
