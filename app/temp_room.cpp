// Room in temp/ (temp_room.h).
#include "app/temp_room.h"

#include <sys/statvfs.h>
#include <unistd.h>

#include "app/shown_message.h"
#include "platform/core/shown_text.h"

namespace zbq::app {

namespace {

// clang-format off
constexpr char kNoRoom[] = ZBQ_SHOWN("一時フォルダ[%1]の空き容量が足りません。\nこの読込には少なくとも%2の空きが必要です（今の空きは%3です）。");
// clang-format on

std::optional<std::uint64_t> systemFreeSpace(const std::string& folder) {
    struct statvfs disk {};
    if (::statvfs(folder.c_str(), &disk) != 0) return std::nullopt;
    const std::uint64_t blocks = ::geteuid() == 0 ? disk.f_bfree : disk.f_bavail;
    return blocks * std::uint64_t{disk.f_frsize};
}

FreeSpaceQuery& query() {
    static FreeSpaceQuery q = &systemFreeSpace;
    return q;
}

// A size for the user: megabytes with one decimal, rounded up (what is needed) or down (what is
// free).
std::string megabytes(std::uint64_t bytes, bool roundUp) {
    constexpr std::uint64_t kTenth = (std::uint64_t{1} << 20) / 10;
    const std::uint64_t tenths = roundUp ? (bytes + kTenth - 1) / kTenth : bytes / kTenth;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

std::optional<std::uint64_t> freeSpace(const std::string& folder) {
    return query()(folder);
}

std::string noRoomMessage(const std::string& folder, std::uint64_t needed) {
    return shownMessage(kNoRoom, {folder, megabytes(needed, true),
                                  megabytes(freeSpace(folder).value_or(0), false)});
}

FreeSpaceQuery setFreeSpaceQueryForTesting(FreeSpaceQuery replacement) {
    const FreeSpaceQuery previous = query();
    query() = replacement ? replacement : &systemFreeSpace;
    return previous;
}

}  // namespace zbq::app
