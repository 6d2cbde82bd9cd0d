// Replacing a file without ever losing the old one: write a temporary file in the same folder,
// flush it, rename it over the target and sync the folder. A failure at any step removes only the
// temporary and leaves the target exactly as it was.
//
// A target the caller may not write (a read-only ZBQ.ini) is refused with EACCES before anything
// is written: replacing it would overrule the permission the user set. The new file takes the
// old one's permission bits, and when the caller is root its owner and group too; a new file gets
// 0644 whatever the umask. A caller who is not the old file's owner drops its set-user bit, and
// its set-group bit where the group may execute it, as a write in place would clear them. Until the
// commit the temporary is the caller's alone (0600, a fresh name: temp_file.h); opening also
// removes stale temporaries that killed writers left there.
//
// A target that is a symbolic link stays one: the file it names is replaced, through a temporary
// beside that file; a dangling link is refused (ENOENT). The path is walked once, at open()
// (temp_file.h: openWriteTarget); every later step goes through the folder it reached, so that a
// folder on the way swapped for a link meanwhile cannot move the write.
//
// One AtomicFile writes one target; it is not shared between threads. Failures are values:
// every call returns false and error() holds the errno of the first failure.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "temp_file.h"

namespace zbq {

inline constexpr mode_t kNewFileMode = 0644;

// The permission bits a file written by `writer` in place of `old` is given: the old ones, less
// the set-user bit (and the set-group bit, where the group may execute the file) when the writer
// is not the old file's owner, as the kernel clears them on such a write in place.
mode_t keptMode(const struct stat& old, uid_t writer);

class AtomicFile {
public:
    explicit AtomicFile(std::string targetPath);
    ~AtomicFile();  // discards the temporary unless commit() succeeded
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Checks that the target may be written and creates the temporary beside it.
    bool open();
    // Appends bytes; short writes and EINTR are retried.
    bool write(const void* data, std::size_t size);
    bool write(std::string_view bytes) { return write(bytes.data(), bytes.size()); }
    // Gives the temporary the target's mode (and owner), flushes, closes, renames it over the
    // target and syncs the folder.
    bool commit();
    // Closes and removes the temporary; the target is untouched.
    void discard();

    int fd() const { return fd_; }
    int error() const { return error_; }
    const std::string& targetPath() const { return target_; }
    // The temporary, by a path through the folder held open (valid while open).
    std::string tempPath() const { return temp_.empty() ? std::string() : where_.pathOf(temp_); }
    // The folder written in and the name replaced there, once open() succeeded.
    const WriteTarget& where() const { return where_; }

private:
    bool fail();  // records errno once and discards

    std::string target_;
    WriteTarget where_;  // the folder of the target, or of the file it links to
    std::string temp_;   // the temporary's name in that folder
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
    // What the file is to be given at the commit.
    mode_t mode_ = kNewFileMode;
    bool keepOwner_ = false;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
};

// The whole file at once. On failure returns false and, when err is given, the errno.
bool writeFileAtomically(const std::string& path, std::string_view bytes, int* err = nullptr);

}  // namespace zbq
