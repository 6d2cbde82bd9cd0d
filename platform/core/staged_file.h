// A file made whole in a temporary beside its target before anything is replaced, and put in
// place later, so that a caller can make several files complete first and replace them after.
//
// It is meant for copies the program keeps of its own files: placed over its target whatever
// that target's mode (a backup is ours to replace), or kept under the first free name of a
// series, never over another file. A target that is a symbolic link stays one: the file it
// names is what is replaced (and the series is named after it); a dangling link is refused. The
// path is walked once, by write() (temp_file.h: openWriteTarget), and the temporary is placed in
// the folder that walk reached, whatever has become of the path since. Until
// it is placed, the temporary (temp_file.h) is removed when the object goes. One object per file,
// not shared between threads; failures are values (false or "", with errno set).
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

#include "temp_file.h"

namespace zbq {

class StagedFile {
public:
    explicit StagedFile(std::string target);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Writes all the bytes into a fresh temporary with `mode`, flushed to disk.
    bool write(std::string_view bytes, mode_t mode);
    // Renames the temporary over the target.
    bool replaceTarget();
    // Puts the temporary under the target's name, or "<target>.1", "<target>.2" ... whichever is
    // free first. The name it took (by the path the walk found, for messages); "" when it could
    // not be placed.
    std::string placeUnderFreeName();

    // Puts the temporary under the target's name only if no file has it; false with EEXIST when
    // one has, even one made a moment ago by another writer.
    bool placeIfFree();

    const std::string& target() const { return target_; }
    // The folder the walk of write() reached, and the name the temporary was last placed under
    // there ("" until placed): for undoing a placement without going by the path again.
    const WriteTarget& where() const { return where_; }
    const std::string& placedName() const { return placed_; }

private:
    void discard();
    // 1: placed under `name`; 0: the name is taken; -1: failed (errno).
    int placeAt(const std::string& name);

    std::string target_;
    WriteTarget where_;  // the folder of the target, or of the file it links to
    std::string temp_;   // the temporary's name in that folder
    std::string placed_;
};

}  // namespace zbq
