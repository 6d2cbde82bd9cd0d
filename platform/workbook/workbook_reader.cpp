// Telling the workbook format by its signature, and the messages of failed readings.
#include "platform/workbook/workbook_reader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/cp932.h"
#include "platform/core/regular_file.h"
#include "platform/workbook/workbook_reader_formats.h"
#include "platform/workbook/workbook_reader_xls.h"

namespace zbq::workbook {

namespace {

// The one pump every reading calls, whatever reader runs it; setReadingPump replaces it, and
// nullptr turns it off.
void (*readingPump)() = nullptr;

}  // namespace

void setReadingPump(void (*pump)()) {
    readingPump = pump;
}

namespace detail {

// Does nothing while no pump is set, so readers can call it at each step without checking.
void pumpWhileReading() {
    if (readingPump) readingPump();
}

// Always returns false, so a caller can write `return fail(...)`; with a null `failure` it reports
// nothing beyond that false.
bool fail(ReadFailure* failure, ReadStage stage, ReadError error, std::string detail) {
    if (failure) *failure = ReadFailure{stage, error, std::move(detail)};
    return false;
}

std::string cp932Lossy(std::string_view utf8) {
    return cp932::fromUtf8Replacing(utf8);
}

}  // namespace detail

namespace {

std::string stageMessage(ReadStage stage);

}  // namespace

// Starts with the stage's own message; any error other than Encrypted, TooOld and NoSheet adds no
// second line.
std::string readFailureMessage(const ReadFailure& failure) {
    std::string message = stageMessage(failure.stage);
    if (failure.error == ReadError::Encrypted)
        message += "\n" + cp932::literal("パスワードで保護されたブックは読み込めません。");
    else if (failure.error == ReadError::TooOld)
        message += "\n" + cp932::literal("ブックの形式が古すぎるため読み込めません。");
    else if (failure.error == ReadError::NoSheet)
        message += "\n" + cp932::literal("ブックにワークシートがありません。");
    return message;
}

namespace {

std::string stageMessage(ReadStage stage) {
    // ReadData, and any value outside the listed cases, falls through to the data-reading message
    // below.
    switch (stage) {
        case ReadStage::ListSheets:
            return cp932::literal("Excelのシート名の取得に失敗しました。処理を中止します。");
        case ReadStage::ReadItems:
            return cp932::literal("Excelからの読込に失敗しました。処理を中止します。");
        case ReadStage::ReadData:
            break;
    }
    return cp932::literal("Excelからのデータ読込に失敗しました。処理を中止します。");
}

}  // namespace

std::unique_ptr<WorkbookReader> WorkbookReader::open(const std::string& path, ReadStage stage,
                                                     ReadFailure* failure) {
    // Opened without blocking and looked at before a byte is read: a FIFO or a device named as
    // a workbook must not stop the program in open() or feed it without end.
    RegularFileError error;
    // ReadFailed is reported the same as CannotOpen, because the caller only needs to know the
    // file could not be read.
    const int fd = openRegularFile(path, kMaxFileSize, error);
    switch (error) {
        case RegularFileError::None:
            break;
        case RegularFileError::NotRegular:
            detail::fail(failure, stage, ReadError::NotWorkbook, path + ": not a regular file");
            return nullptr;
        case RegularFileError::TooLarge:
            detail::fail(failure, stage, ReadError::TooLarge, path + ": larger than a workbook is");
            return nullptr;
        case RegularFileError::CannotOpen:
        case RegularFileError::ReadFailed:
            detail::fail(failure, stage, ReadError::CannotOpen, path + ": cannot open");
            return nullptr;
    }
    // The buffer is zero-filled, and got keeps the real byte count, so a file shorter than eight
    // bytes is judged only by the bytes it has.
    unsigned char head[8] = {};
    ssize_t got;
    while ((got = ::pread(fd, head, sizeof head, 0)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    if (got < 0) {
        detail::fail(failure, stage, ReadError::CannotOpen, path + ": read failed");
        return nullptr;
    }
    static constexpr unsigned char kZip[4] = {'P', 'K', 3, 4};
    static constexpr unsigned char kCompound[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    // A workbook without a worksheet has nothing an import could take: that is said rather
    // than listing nothing.
    auto listed = [&](std::unique_ptr<WorkbookReader> book) {
        if (book && book->sheets().empty()) {
            detail::fail(failure, stage, ReadError::NoSheet,
                         path + ": the workbook holds no sheet");
            return std::unique_ptr<WorkbookReader>();
        }
        return book;
    };
    // A zip package needs only its first four bytes to match, so a five-byte file starting with
    // "PK\3\4" is still tried as .xlsx; a compound file must match all eight.
    if (got >= 4 && std::memcmp(head, kZip, 4) == 0)
        return listed(detail::openXlsx(path, stage, failure));
    if (got == 8 && std::memcmp(head, kCompound, 8) == 0)
        return listed(detail::openXls(path, stage, failure));
    // With fewer than four bytes isOldBiff returns false, so an empty file ends as NotWorkbook
    // below.
    if (detail::isOldBiff(
            std::string_view(reinterpret_cast<const char*>(head), static_cast<std::size_t>(got)))) {
        detail::fail(failure, stage, ReadError::TooOld,
                     path + ": a workbook older than Excel 5, in a format too old to read");
        return nullptr;
    }
    detail::fail(failure, stage, ReadError::NotWorkbook,
                 path + ": neither a zip package nor a compound file");
    return nullptr;
}

}  // namespace zbq::workbook
