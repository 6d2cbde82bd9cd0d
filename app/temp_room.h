// Room in temp/: what this process may still write into a folder, and the message that tells the
// user the folder cannot hold what a load writes there (the folder, the room needed and the room
// there is), shared by the import and by the data-file build that follows it.
//
// Thread-safe but for setFreeSpaceQueryForTesting.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace zbq::app {

// What this process may still write into `folder` (root may use the blocks kept back for it);
// nullopt when the file system does not say.
std::optional<std::uint64_t> freeSpace(const std::string& folder);

// "The temporary folder [folder] has too little free space ..." with at least `needed` bytes
// and the room there is now, in the language in force.
std::string noRoomMessage(const std::string& folder, std::uint64_t needed);

// Tests put their own answer in place of the file system's; nullptr restores it. Returns the
// query it replaces.
using FreeSpaceQuery = std::optional<std::uint64_t> (*)(const std::string& folder);
FreeSpaceQuery setFreeSpaceQueryForTesting(FreeSpaceQuery query);

}  // namespace zbq::app
