// Temporary files: a file written beside its target and renamed over it (atomic_file.h), or the
// scratch files of a build, deleted when it ends.
//
// Every temporary is created fresh (O_CREAT|O_EXCL|O_NOFOLLOW, so a name planted in advance,
// a symbolic link above all, is never opened), with mode 0600 whatever the umask, in the folder
// of its target, under a name no other writer uses:
//
//     <folder>/.<target's name>.zbq-tmp.<pid>.<start>.<serial>
//
// <pid> and <start> identify the process that owns it (<start> is its start time in clock ticks
// since boot), <serial> tells its temporaries apart. A writer whose library makes scratch files
// of its own names gets a private folder (0700) under the same pattern to make them in. A process
// killed while it saves or builds leaves its temporaries behind; removeStaleTempFiles finds them
// by this one pattern and removes those whose owner is gone: no process with that pid, or one
// that started at another time than the owner did (the pid has been reused, so the file is older
// than the program now running under it); a scratch folder goes with the files in it (a folder
// holding more than files stays). Temporaries of a live owner, other users' files and anything
// of another name stay. Thread-safe; failures are values (errno).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace zbq {

inline constexpr mode_t kTempFileMode = 0600;

// The folder a write lands in, held open, and the name the write takes there. Every step of a
// write after the walk (the temporary, the check of what stands at the name, the rename, a
// removal) goes through folder(): a folder on the way swapped for a link once the walk is done
// cannot move the write. Move-only; closes the folder when it goes.
class WriteTarget {
public:
    WriteTarget() = default;
    ~WriteTarget() { reset(); }
    WriteTarget(WriteTarget&& other) noexcept;
    WriteTarget& operator=(WriteTarget&& other) noexcept;
    WriteTarget(const WriteTarget&) = delete;
    WriteTarget& operator=(const WriteTarget&) = delete;

    bool isOpen() const { return folder_ >= 0; }
    // The folder's descriptor (read-only where the folder may be read, else a path descriptor):
    // good for openat, renameat, unlinkat, linkat, fstatat and faccessat.
    int folder() const { return folder_; }
    const std::string& name() const { return name_; }
    // A path to `name` in the open folder that goes through this process's descriptor of it,
    // never through the names the walk took: for code that takes only a path. Valid while this
    // object holds the folder.
    std::string pathOf(const std::string& name) const;
    std::string path() const { return pathOf(name_); }
    // The file by the name it had when the walk was done: the path given, or through a link
    // the real path of the linked file. For messages; nothing is opened by it.
    const std::string& shownPath() const { return shown_; }
    // Flushes the folder's entries to disk (after a rename); a folder that cannot be read is
    // left to the file system.
    void syncFolder() const;
    void reset();

private:
    friend bool walkInto(const std::string&, WriteTarget&, bool*, bool);
    int folder_ = -1;
    std::string name_;
    std::string shown_;
};

// Walks `target` once, one name at a time, the way the kernel walks a path, each step opened
// from the folder before it without following a link (O_PATH | O_NOFOLLOW), and holds the folder
// where the write lands. A symbolic link on the way is followed from the folder that holds it, so
// that a save keeps a link and writes the linked file, its temporary beside that file. Every
// link is judged in that folder, whatever the kernel's own setting: one in a sticky folder that
// anyone may write is followed only when it is the caller's (effective uid) or the folder
// owner's, so that a link planted there by another user never turns a write into one of the
// file it names; root is no exception (EACCES). False with errno for such a link, a dangling
// one at the end (ENOENT: a write through it would replace the link by a file), one that cannot
// be followed (ELOOP, EACCES), or a folder on the way that is missing or cannot be searched;
// `folderMissing`, when given, tells a missing folder on a way without links (no place for the
// file at all) from the rest. A name that does not exist yet in a reachable folder is a new file.
// A path made by WriteTarget::pathOf starts from the folder that object holds.
bool openWriteTarget(const std::string& target, WriteTarget& out, bool* folderMissing = nullptr);

// The folder that holds the last name of `path`, walked as above, and that name, not followed
// whatever stands there: for removing a name (a link at it is removed, never the file it names).
bool openNameFolder(const std::string& path, WriteTarget& out);

// Creates a new temporary for `target` and opens it write-only. The descriptor, with the
// temporary's path in `path`; or -1 with errno set and `path` empty. For scratch files in the
// program's own folders; a write that replaces a file names its folder by a WriteTarget.
int createTempFile(const std::string& target, std::string& path);
// The same in the open folder `folder`, for a target named `targetName` there; `name` receives
// the temporary's name in that folder.
int createTempFileAt(int folder, const std::string& targetName, std::string& name);

// Creates a new private scratch folder for a write to `target`, beside it. A descriptor of the
// folder (O_DIRECTORY, close-on-exec), with its path in `path`; or -1 with errno set and `path`
// empty. The caller removes it and what it made in it.
int createTempFolder(const std::string& target, std::string& path);

// Removes the stale temporaries of `folder` (above). The number removed; a folder that cannot
// be read removes nothing.
int removeStaleTempFiles(const std::string& folder);
int removeStaleTempFilesAt(int folder);

// The owner a temporary's file name (without folder) records; nullopt for any other name.
struct TempFileOwner {
    pid_t pid = 0;
    long long start = 0;
};
std::optional<TempFileOwner> parseTempFileName(std::string_view name);

// The start time of a process in clock ticks since boot; -1 when it cannot be read.
long long processStartTicks(pid_t pid);

}  // namespace zbq
