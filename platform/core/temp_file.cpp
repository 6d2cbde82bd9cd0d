#include "temp_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <utility>
#include <vector>

#include "fd_io.h"
#include "folders.h"

namespace zbq {

namespace {

constexpr std::string_view kMarker = ".zbq-tmp.";
// The target's name is cut so that the temporary's name stays well inside NAME_MAX (255).
constexpr std::size_t kMaxStemBytes = 160;
// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinks = 40;

std::string decimal(long long value) {
    char buf[24];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}

// Digits only, nothing else; false for an empty text or one out of range.
bool parseDecimal(std::string_view text, long long& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// The target's file name, cut on a UTF-8 character boundary.
std::string stemOf(const std::string& target) {
    const auto slash = target.rfind('/');
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.size() > kMaxStemBytes) {
        std::size_t cut = kMaxStemBytes;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80)
            --cut;
        base.resize(cut);
    }
    return base;
}

long long ownStart() {
    static const long long start = processStartTicks(::getpid());
    return start;
}

// Whether the process that made a temporary has ended.
bool ownerIsGone(const TempFileOwner& owner) {
    if (::kill(owner.pid, 0) != 0 && errno == ESRCH) return true;
    // Alive (or not ours to signal): gone all the same when the pid now names another process.
    // A start time we cannot read proves nothing, and the file stays.
    const long long start = processStartTicks(owner.pid);
    return start >= 0 && start != owner.start;
}

// Whether a link may be followed, by the rule the kernel applies to links in shared folders: it
// is the caller's, or its folder is not both sticky and writable by anyone, or the folder's
// owner owns the link too.
bool linkMayBeFollowed(const struct stat& link, const struct stat& folder) {
    constexpr mode_t kShared = S_ISVTX | S_IWOTH;
    return link.st_uid == ::geteuid() || (folder.st_mode & kShared) != kShared ||
           folder.st_uid == link.st_uid;
}

}  // namespace

long long processStartTicks(pid_t pid) {
    const std::string path = "/proc/" + decimal(pid) + "/stat";
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    char buf[1024];
    ssize_t n;
    do {
        n = ::read(fd, buf, sizeof buf);
    } while (n < 0 && errno == EINTR);
    ::close(fd);
    if (n <= 0) return -1;
    const std::string_view stat(buf, static_cast<std::size_t>(n));
    // The command name in parentheses may hold blanks and parentheses: fields count from the
    // last ')'. The start time is field 22, the 20th behind it.
    auto at = stat.rfind(')');
    if (at == std::string_view::npos) return -1;
    ++at;
    for (int field = 0; field < 19; ++field) {
        at = stat.find(' ', at + 1);
        if (at == std::string_view::npos) return -1;
    }
    const auto end = stat.find(' ', at + 1);
    if (end == std::string_view::npos) return -1;
    long long start = 0;
    return parseDecimal(stat.substr(at + 1, end - at - 1), start) ? start : -1;
}

std::optional<TempFileOwner> parseTempFileName(std::string_view name) {
    if (name.empty() || name.front() != '.') return std::nullopt;
    const auto marker = name.rfind(kMarker);
    if (marker == std::string_view::npos || marker == 0) return std::nullopt;
    std::string_view rest = name.substr(marker + kMarker.size());
    long long parts[3];
    for (int i = 0; i < 3; ++i) {
        const auto dot = i < 2 ? rest.find('.') : rest.size();
        if (dot == std::string_view::npos || !parseDecimal(rest.substr(0, dot), parts[i]))
            return std::nullopt;
        rest.remove_prefix(i < 2 ? dot + 1 : dot);
    }
    if (parts[0] <= 0 || parts[0] > 0x7fffffff) return std::nullopt;  // never kill(0) or (-1)
    return TempFileOwner{static_cast<pid_t>(parts[0]), parts[1]};
}

WriteTarget::WriteTarget(WriteTarget&& other) noexcept
    : folder_(std::exchange(other.folder_, -1)),
      name_(std::move(other.name_)),
      shown_(std::move(other.shown_)) {}

WriteTarget& WriteTarget::operator=(WriteTarget&& other) noexcept {
    if (this != &other) {
        reset();
        folder_ = std::exchange(other.folder_, -1);
        name_ = std::move(other.name_);
        shown_ = std::move(other.shown_);
    }
    return *this;
}

void WriteTarget::reset() {
    if (folder_ >= 0) {
        const int e = errno;
        ::close(folder_);
        errno = e;
    }
    folder_ = -1;
    name_.clear();
    shown_.clear();
}

std::string WriteTarget::pathOf(const std::string& name) const {
    return "/proc/self/fd/" + decimal(folder_) + "/" + name;
}

void WriteTarget::syncFolder() const {
    if (folder_ < 0) return;
    const int e = errno;
    if (::fsync(folder_) != 0) {
        // A path descriptor cannot be synced: a readable one of the same folder can.
        const int fd = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
    errno = e;
}

namespace {

// A descriptor that closes itself, errno kept.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() { reset(-1); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset(int fd) {
        if (fd_ >= 0) {
            const int e = errno;
            ::close(fd_);
            errno = e;
        }
        fd_ = fd;
    }

private:
    int fd_;
};

constexpr int kStepFlags = O_PATH | O_NOFOLLOW | O_CLOEXEC;
constexpr std::string_view kOwnDescriptors = "/proc/self/fd/";

// The descriptor a path of the form "/proc/self/fd/<n>/<names>" starts from, with `rest` set to
// the names; -1 for any other path.
int heldFolder(std::string_view path, std::string_view& rest) {
    if (path.substr(0, kOwnDescriptors.size()) != kOwnDescriptors) return -1;
    std::string_view tail = path.substr(kOwnDescriptors.size());
    const auto slash = tail.find('/');
    if (slash == std::string_view::npos) return -1;
    long long fd = 0;
    if (!parseDecimal(tail.substr(0, slash), fd) || fd > INT_MAX) return -1;
    rest = tail.substr(slash + 1);
    return static_cast<int>(fd);
}

std::string descriptorLinkText(int fd) {
    std::string text(static_cast<std::size_t>(PATH_MAX), '\0');
    const std::string link = std::string(kOwnDescriptors) + decimal(fd);
    const ssize_t n = ::readlink(link.c_str(), text.data(), text.size());
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return text;
}

}  // namespace

// openWriteTarget, and with `followLast` false openNameFolder; a friend of WriteTarget.
bool walkInto(const std::string& target, WriteTarget& out, bool* folderMissing, bool followLast) {
    out.reset();
    if (folderMissing) *folderMissing = false;
    if (target.empty()) {
        errno = ENOENT;
        return false;
    }
    // `here` is the folder reached so far, `left` the names still to walk, the next one last;
    // `done` the same folder by name, for messages only: the real path, no link in it.
    Fd here;
    std::string done;
    std::string_view rest = target;
    const int held = heldFolder(target, rest);
    if (held >= 0) {
        // A path through a folder this process holds (WriteTarget::pathOf) starts there, not
        // at the name the descriptor's link would show.
        here.reset(::openat(held, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (here.get() < 0) return false;
        done = descriptorLinkText(held);
    } else {
        here.reset(::open(target.front() == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (here.get() < 0) return false;
        if (target.front() != '/') {
            char* cwd = ::getcwd(nullptr, 0);
            done = cwd != nullptr ? cwd : ".";
            ::free(cwd);
        }
    }
    if (done == "/") done.clear();
    std::vector<std::string> left;
    const auto pushNames = [&left](std::string_view path) {
        std::vector<std::string> names;
        std::size_t at = 0;
        while (at <= path.size()) {
            const auto slash = std::min(path.find('/', at), path.size());
            if (slash > at) names.emplace_back(path.substr(at, slash - at));
            at = slash + 1;
        }
        left.insert(left.end(), names.rbegin(), names.rend());
    };
    pushNames(rest);
    // A path of nothing but slashes and dots names a folder, which no write replaces.
    std::string leaf;

    int links = 0;
    // Whether the name that ends the walk came out of a link: a link to no file is refused,
    // since a write through it would put a file where the link is.
    bool lastFromLink = false;
    while (!left.empty()) {
        const std::string name = std::move(left.back());
        left.pop_back();
        if (name == ".") continue;
        if (name == "..") {
            // The real parent of the folder reached, as the kernel takes it.
            Fd up(::openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (up.get() < 0) return false;
            here.reset(up.release());
            done.resize(done.empty() ? 0 : done.rfind('/'));
            continue;
        }
        if (left.empty() && !followLast) {
            leaf = name;  // whatever stands there, a link too, is the name's own
            break;
        }
        Fd step(::openat(here.get(), name.c_str(), kStepFlags));
        if (step.get() < 0) {
            const int e = errno;
            if (e == ENOENT && left.empty() && !lastFromLink) {
                leaf = name;  // a new file
                break;
            }
            if (folderMissing && e == ENOENT && !left.empty() && links == 0) *folderMissing = true;
            errno = e;
            return false;
        }
        struct stat st {};
        if (::fstat(step.get(), &st) != 0) return false;
        if (!S_ISLNK(st.st_mode)) {
            if (left.empty()) {
                leaf = name;
                break;
            }
            if (!S_ISDIR(st.st_mode)) {
                errno = ENOTDIR;
                return false;
            }
            here.reset(step.release());
            done += "/" + name;
            continue;
        }
        // The kernel's rule for links in shared folders, applied whatever it is set to: a link
        // that someone else left in a sticky folder anyone may write is refused, even to root.
        struct stat folder {};
        if (::fstat(here.get(), &folder) != 0) return false;
        if (!linkMayBeFollowed(st, folder)) {
            errno = EACCES;
            return false;
        }
        if (++links > kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        // Read from the link that was judged, not from whatever stands at its name by now.
        std::string text(static_cast<std::size_t>(PATH_MAX), '\0');
        const ssize_t n = ::readlinkat(step.get(), "", text.data(), text.size());
        if (n < 0) return false;
        if (n == 0 || static_cast<std::size_t>(n) >= text.size()) {
            errno = n == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        text.resize(static_cast<std::size_t>(n));
        if (left.empty()) lastFromLink = true;
        if (text.front() == '/') {
            here.reset(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (here.get() < 0) return false;
            done.clear();
        }
        pushNames(text);
    }
    if (leaf.empty()) {
        errno = EISDIR;
        return false;
    }
    // Readable where it may be, so that the folder can be listed and synced through it.
    const int readable = ::openat(here.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable >= 0) here.reset(readable);
    out.folder_ = here.release();
    out.shown_ = links == 0 && held < 0 ? target : done + "/" + leaf;
    out.name_ = std::move(leaf);
    return true;
}

bool openWriteTarget(const std::string& target, WriteTarget& out, bool* folderMissing) {
    return walkInto(target, out, folderMissing, true);
}

bool openNameFolder(const std::string& path, WriteTarget& out) {
    return walkInto(path, out, nullptr, false);
}

namespace {

// Makes the scratch folder `name` in `dfd` and opens it; -1 with errno when it cannot be made
// (EEXIST when the name is taken).
int makeTempFolder(int dfd, const std::string& name) {
    if (::mkdirat(dfd, name.c_str(), 0700) != 0) return -1;
    const int fd = ::openat(dfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // The umask may have narrowed the mode (0500 would keep us from making files in it).
    if (fd >= 0 && ::fchmod(fd, 0700) == 0) return fd;
    const int e = errno;
    if (fd >= 0) ::close(fd);
    ::unlinkat(dfd, name.c_str(), AT_REMOVEDIR);
    errno = e;
    return -1;
}

// Creates the temporary `name` (without folder) in the folder `dfd`, or beside it with
// AT_FDCWD; `path` is the name it was opened by. A scratch folder with `asFolder`.
int openTempFile(int dfd, const std::string& stem, const std::string& folder, std::string& name,
                 bool asFolder = false) {
    static std::atomic<unsigned long long> serial{0};
    const std::string prefix = "." + stem + std::string(kMarker) + decimal(::getpid()) + "." +
                               decimal(ownStart() < 0 ? 0 : ownStart()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = folder + prefix +
               decimal(static_cast<long long>(serial.fetch_add(1) & 0x7fffffffffffULL));
        if (asFolder) {
            const int fd = makeTempFolder(dfd, name);
            if (fd >= 0) return fd;
            if (errno != EEXIST) break;
            continue;
        }
        const int fd = ::openat(
            dfd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kTempFileMode);
        if (fd >= 0) {
            // The umask may have narrowed the mode (0400 would keep us from reopening the file).
            if (setMode(fd, kTempFileMode)) return fd;
            const int e = errno;
            ::close(fd);
            ::unlinkat(dfd, name.c_str(), 0);
            name.clear();
            errno = e;
            return -1;
        }
        if (errno != EEXIST) break;  // a name taken (by a planted file too): try the next one
    }
    name.clear();
    return -1;
}

}  // namespace

int createTempFile(const std::string& target, std::string& path) {
    return openTempFile(AT_FDCWD, stemOf(target), parentFolder(target) + "/", path);
}

int createTempFileAt(int folder, const std::string& targetName, std::string& name) {
    return openTempFile(folder, stemOf(targetName), std::string(), name);
}

int createTempFolder(const std::string& target, std::string& path) {
    return openTempFile(AT_FDCWD, stemOf(target), parentFolder(target) + "/", path, true);
}

namespace {

// Removes the stale scratch folder `name` of `folder` with the files in it; false when anything
// else stands in it, which then stays.
bool removeScratchFolder(int folder, const char* name) {
    const int fd = ::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return false;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..") continue;
        ::unlinkat(fd, entry->d_name, 0);  // a folder is no file: it stays, and so does this one
    }
    ::closedir(dir);
    return ::unlinkat(folder, name, AT_REMOVEDIR) == 0;
}

}  // namespace

int removeStaleTempFiles(const std::string& folder) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd < 0) return 0;
    const int removed = removeStaleTempFilesAt(dfd);
    ::close(dfd);
    return removed;
}

int removeStaleTempFilesAt(int folder) {
    // A descriptor of its own to read with: closedir closes it, and the caller keeps `folder`.
    const int own = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return 0;
    DIR* dir = ::fdopendir(own);
    if (dir == nullptr) {
        ::close(own);
        return 0;
    }
    const uid_t me = ::geteuid();
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<TempFileOwner> owner = parseTempFileName(entry->d_name);
        if (!owner) continue;
        struct stat st {};
        if (::fstatat(folder, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if ((!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) || st.st_uid != me) continue;
        if (!ownerIsGone(*owner)) continue;
        if (S_ISDIR(st.st_mode) ? removeScratchFolder(folder, entry->d_name)
                                : ::unlinkat(folder, entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(dir);
    return removed;
}

}  // namespace zbq
