// The message that tells the user temp/ cannot hold what a load writes there (the folder, the
// room needed and the room there is, as zbq::freeSpace tells it), shared by the import and by
// the data-file build that follows it. Thread-safe.
#pragma once

#include <cstdint>
#include <string>

namespace zbq::app {

// "The temporary folder [folder] has too little free space ..." with at least `needed` bytes
// and the room there is now, in the language in force.
std::string noRoomMessage(const std::string& folder, std::uint64_t needed);

}  // namespace zbq::app
