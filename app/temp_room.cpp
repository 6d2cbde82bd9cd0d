// Room in temp/ (temp_room.h).
#include "app/temp_room.h"

#include "app/shown_message.h"
#include "platform/core/fd_io.h"
#include "platform/core/shown_text.h"

namespace zbq::app {

namespace {

// clang-format off
constexpr char kNoRoom[] = ZBQ_SHOWN("一時フォルダ[%1]の空き容量が足りません。\nこの読込には少なくとも%2の空きが必要です（今の空きは%3です）。");
// clang-format on

// A size for the user: megabytes with one decimal, rounded up (what is needed) or down (what is
// free).
std::string megabytes(std::uint64_t bytes, bool roundUp) {
    constexpr std::uint64_t kTenth = (std::uint64_t{1} << 20) / 10;
    const std::uint64_t tenths = roundUp ? (bytes + kTenth - 1) / kTenth : bytes / kTenth;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MB";
}

}  // namespace

std::string noRoomMessage(const std::string& folder, std::uint64_t needed) {
    return shownMessage(kNoRoom, {folder, megabytes(needed, true),
                                  megabytes(zbq::freeSpace(folder).value_or(0), false)});
}

}  // namespace zbq::app
