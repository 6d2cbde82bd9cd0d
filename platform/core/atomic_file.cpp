// Temporary-file-and-rename replacement of a file.
#include "atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "fd_io.h"
#include "temp_file.h"

namespace zbq {

mode_t keptMode(const struct stat& old, uid_t writer) {
    mode_t mode = old.st_mode & 07777;
    if (writer != old.st_uid) {
        mode &= ~S_ISUID;
        if (mode & S_IXGRP) mode &= ~S_ISGID;
    }
    return mode;
}

AtomicFile::AtomicFile(std::string targetPath) : target_(std::move(targetPath)) {}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

bool AtomicFile::fail() {
    if (error_ == 0) error_ = errno ? errno : EIO;
    discard();
    return false;
}

bool AtomicFile::open() {
    if (fd_ >= 0) return true;
    if (!openWriteTarget(target_, where_)) return fail();
    const int folder = where_.folder();
    const char* name = where_.name().c_str();
    // The check the write itself would make were the file written in place: by the effective
    // ids, so a read-only file stays read-only. ENOENT means a new file.
    if (::faccessat(folder, name, W_OK, AT_EACCESS) != 0 && errno != ENOENT) return fail();
    struct stat st {};
    if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        // A link come to stand at the name since the walk judged it: not ours to replace.
        if (S_ISLNK(st.st_mode)) {
            errno = ELOOP;
            return fail();
        }
        mode_ = keptMode(st, ::geteuid());
        // Only root can give a file away; for anyone else the new file is simply theirs.
        keepOwner_ = ::geteuid() == 0;
        uid_ = st.st_uid;
        gid_ = st.st_gid;
    } else {
        mode_ = kNewFileMode;
        keepOwner_ = false;
    }
    removeStaleTempFilesAt(folder);
    fd_ = createTempFileAt(folder, where_.name(), temp_);
    if (fd_ < 0) return fail();
    return true;
}

bool AtomicFile::write(const void* data, std::size_t size) {
    if (fd_ < 0) {
        if (error_ == 0) error_ = EBADF;
        return false;
    }
    return writeAll(fd_, data, size) || fail();
}

bool AtomicFile::commit() {
    if (fd_ < 0) {
        if (error_ == 0) error_ = EBADF;
        return false;
    }
    if (keepOwner_) {
        // Before the mode: a change of owner clears the set-id bits. A file system that keeps
        // one owner for all its files (FAT) refuses with EPERM, and an owner this user namespace
        // cannot name with EINVAL: the file then stays root's, which is no reason to lose it.
        struct stat st {};
        if (::fstat(fd_, &st) != 0) return fail();
        if ((st.st_uid != uid_ || st.st_gid != gid_) && ::fchown(fd_, uid_, gid_) != 0 &&
            errno != EPERM && errno != EINVAL)
            return fail();
    }
    if (!setMode(fd_, mode_)) return fail();
    if (::fsync(fd_) != 0) return fail();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail();
    if (::renameat(where_.folder(), temp_.c_str(), where_.folder(), where_.name().c_str()) != 0)
        return fail();
    committed_ = true;
    temp_.clear();
    where_.syncFolder();
    return true;
}

void AtomicFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlinkat(where_.folder(), temp_.c_str(), 0);
        temp_.clear();
    }
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, int* err) {
    AtomicFile file(path);
    bool ok = file.open() && file.write(bytes) && file.commit();
    if (err) *err = ok ? 0 : file.error();
    return ok;
}

}  // namespace zbq
