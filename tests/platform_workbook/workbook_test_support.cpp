// Reading back workbooks in tests.
#include "workbook_test_support.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>

#include "platform/workbook/package_xml.h"

// Declared here so that runProgram can pass the test's own environment on to the child it spawns.
extern char** environ;

namespace zbq::test {

using workbook::ZipPackage;

// On a bad file this records a non-fatal test failure that includes the loader's error text, then
// returns an empty package so the test can go on and report further mismatches.
ZipPackage readPackage(const std::string& path) {
    std::string error;
    auto pkg = ZipPackage::fromFile(path, &error);
    if (!pkg) {
        ADD_FAILURE() << path << ": " << error;
        return {};
    }
    return std::move(*pkg);
}

// When the part is missing or cannot be parsed, this records a failure and returns an empty
// document, so later child lookups find nothing and do not crash.
pugi::xml_document xmlPart(const ZipPackage& pkg, std::string_view part) {
    pugi::xml_document doc;
    if (!workbook::loadXml(pkg, part, doc)) ADD_FAILURE() << "no readable part " << part;
    return doc;
}

// Lists (name, state) for each sheet in workbook order; a sheet with no state attribute gets an
// empty state string, since pugixml returns "" for an absent attribute.
std::vector<std::pair<std::string, std::string>> sheetsOf(const ZipPackage& pkg) {
    std::vector<std::pair<std::string, std::string>> out;
    pugi::xml_document book = xmlPart(pkg, workbook::workbookPartOf(pkg));
    for (pugi::xml_node s : book.child("workbook").child("sheets").children("sheet"))
        out.emplace_back(s.attribute("name").value(), s.attribute("state").value());
    return out;
}

// Resolves the sheet name to its part and parses it; an unknown sheet records a failure and yields
// an empty document.
pugi::xml_document sheetXml(const ZipPackage& pkg, std::string_view sheet) {
    auto part = workbook::sheetPart(pkg, sheet);
    if (!part) {
        ADD_FAILURE() << "no sheet " << sheet;
        return {};
    }
    return xmlPart(pkg, *part);
}

// Follows the relationship chain sheet, then drawing, then chart. A missing link at any step
// returns an empty document without recording a failure, so tests can use this to check that a
// sheet has no chart.
pugi::xml_document chartXmlOf(const ZipPackage& pkg, std::string_view sheet) {
    pugi::xml_document doc;
    auto part = workbook::sheetPart(pkg, sheet);
    if (!part) return doc;
    std::string drawing = workbook::relatedPart(pkg, *part, "/drawing");
    std::string chart = drawing.empty() ? "" : workbook::relatedPart(pkg, drawing, "/chart");
    if (!chart.empty()) workbook::loadXml(pkg, chart, doc);
    return doc;
}

namespace {

// Little-endian, low byte first: 0x1234 becomes the bytes 0x34, 0x12.
void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

// Low 16 bits first, which keeps the whole 32-bit value little-endian.
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

constexpr uint32_t kMiB = 1u << 20;

}  // namespace

// Builds the archive by hand so that tests can make the local headers disagree with the central
// directory. The directory always gets the entry's true time, CRC and sizes. Each local header
// instead uses localTimeDelta as its time, the CRC XORed with localCrcXor, and both sizes raised
// by localSizeDelta. The directory is buffered and appended after all the entry data, then closed
// by the end-of-central-directory record.
std::string rawZip(const std::vector<RawZipEntry>& entries) {
    std::string out, directory;
    for (const RawZipEntry& e : entries) {
        // The fields a local header and a directory entry share, from "version needed" on.
        auto fields = [&](uint16_t time, uint32_t crc, uint32_t sizeDelta) {
            std::string common;
            put16(common, 20);                       // version needed: deflate
            put16(common, 0);                        // flags
            put16(common, e.deflated ? 8 : 0);       // method
            put16(common, time);                     // time
            // DOS date packing: year offset 0 in bits 9 and up, month 1 in bits 5 to 8, day 1 in
            // the low bits.
            put16(common, (0 << 9) | (1 << 5) | 1);  // 1980-01-01
            put32(common, crc);
            put32(common, static_cast<uint32_t>(e.data.size()) + sizeDelta);
            put32(common, e.unpackedSize + sizeDelta);
            put16(common, static_cast<uint32_t>(e.name.size()));
            put16(common, 0);  // extra field length
            return common;
        };
        // The unaltered fields, kept for the central directory entry.
        const std::string common = fields(0, e.crc, 0);

        // The offset is taken before the local header is written, so the directory points at that
        // header's signature.
        const auto offset = static_cast<uint32_t>(out.size());
        put32(out, 0x04034b50);
        out += fields(e.localTimeDelta, e.crc ^ e.localCrcXor, e.localSizeDelta) + e.name + e.data;

        put32(directory, 0x02014b50);
        put16(directory, 20);  // version made by
        directory += common;
        put16(directory, 0);  // comment length
        put16(directory, 0);  // disk
        put16(directory, 0);  // internal attributes
        put32(directory, 0);  // external attributes
        put32(directory, offset);
        directory += e.name;
    }
    const auto directoryOffset = static_cast<uint32_t>(out.size());
    out += directory;
    // End record: disk numbers 0, then the entry count on this disk and in total, then the
    // directory's size and its start offset.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(entries.size()));
    put16(out, static_cast<uint32_t>(entries.size()));
    put32(out, static_cast<uint32_t>(directory.size()));
    put32(out, directoryOffset);
    put16(out, 0);  // comment length
    return out;
}

// Produces a well-formed deflated entry: the CRC and unpacked size come from `plain`, and the data
// is its raw deflate stream. If deflateInit2 fails, the entry keeps its CRC and size but has empty
// data.
RawZipEntry deflatedEntry(std::string name, const std::string& plain) {
    RawZipEntry e;
    e.name = std::move(name);
    e.deflated = true;
    e.unpackedSize = static_cast<uint32_t>(plain.size());
    e.crc = static_cast<uint32_t>(crc32(crc32(0, nullptr, 0),
                                        reinterpret_cast<const Bytef*>(plain.data()),
                                        static_cast<uInt>(plain.size())));
    z_stream z{};
    // Raw deflate (negative window bits): a zip entry carries no zlib header.
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        ADD_FAILURE() << "deflateInit2";
        return e;
    }
    // deflateBound gives room for the whole output, so one Z_FINISH call can finish the stream;
    // the buffer is then trimmed to total_out.
    e.data.resize(deflateBound(&z, static_cast<uLong>(plain.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(e.data.data());
    z.avail_out = static_cast<uInt>(e.data.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) ADD_FAILURE() << "deflate";
    e.data.resize(z.total_out);
    deflateEnd(&z);
    return e;
}

namespace {

// `plain` as raw deflate blocks, none of them final (`last`: ending the stream), so that the
// blocks of several pieces, each deflated on its own, join into one stream.
std::string deflatePiece(const std::string& plain, bool last) {
    z_stream z{};
    if (deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
        ADD_FAILURE() << "deflateInit2";
        return {};
    }
    // The 64 extra bytes leave room for the empty stored block that Z_FULL_FLUSH appends past the
    // deflateBound estimate.
    std::string out(deflateBound(&z, static_cast<uLong>(plain.size())) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = static_cast<uInt>(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // A full flush ends on a byte boundary and drops the history window, so the next piece never
    // refers back into this one and the pieces can simply be joined.
    if (deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH) != (last ? Z_STREAM_END : Z_OK))
        ADD_FAILURE() << "deflate";
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

uLong crcOf(const std::string& s) {
    return crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(s.data()),
                 static_cast<uInt>(s.size()));
}

}  // namespace

// Describes a large entry without ever building its uncompressed text. `unit` is repeated as many
// whole times as fit in 1 MiB; a 3-byte unit gives 349525 copies, or 1048575 bytes. That block is
// deflated once and appended `mebibytes` times between the head and the tail. The CRC is assembled
// with crc32_combine, piece by piece in stream order.
RawZipEntry repeatedEntry(std::string name, const std::string& head, const std::string& unit,
                          std::size_t mebibytes, const std::string& tail) {
    std::string block;
    while (block.size() + unit.size() <= kMiB)
        block += unit;
    const std::string blockDeflated = deflatePiece(block, false);
    const uLong blockCrc = crcOf(block);
    RawZipEntry e;
    e.name = std::move(name);
    e.deflated = true;
    e.data = deflatePiece(head, false);
    uLong crc = crcOf(head);
    for (std::size_t i = 0; i < mebibytes; ++i) {
        e.data += blockDeflated;
        crc = crc32_combine(crc, blockCrc, static_cast<z_off_t>(block.size()));
    }
    // Only the tail is finished with Z_FINISH, so its last block is the only final block in the
    // stream.
    e.data += deflatePiece(tail, true);
    crc = crc32_combine(crc, crcOf(tail), static_cast<z_off_t>(tail.size()));
    e.crc = static_cast<uint32_t>(crc);
    e.unpackedSize = static_cast<uint32_t>(head.size() + mebibytes * block.size() + tail.size());
    return e;
}

// The deflated 1 MiB of zeros is computed once and reused. Only the name and the declared size
// change, so the data and CRC always stay those of exactly one MiB of zeros.
RawZipEntry zerosEntry(std::string name, uint32_t unpackedSize) {
    static const RawZipEntry zeros = deflatedEntry("", std::string(kMiB, '\0'));
    RawZipEntry e = zeros;
    e.name = std::move(name);
    e.unpackedSize = unpackedSize;
    return e;
}

// Rounds up to whole MiB entries: 2.5 MiB gives i = 0, 1 and 2, so three entries and 3 MiB in
// total. A value of 0 gives an archive with no entries.
std::string inflatingZip(std::size_t unpacked) {
    std::vector<RawZipEntry> entries;
    for (std::size_t i = 0; i * kMiB < unpacked; ++i)
        entries.push_back(zerosEntry("zeros/" + std::to_string(i), kMiB));
    return rawZip(entries);
}

// Every entry is default-constructed apart from its name, so only the archive's count of parts
// grows.
std::string manyPartsZip(std::size_t count) {
    std::vector<RawZipEntry> entries(count);
    for (std::size_t i = 0; i < count; ++i)
        entries[i].name = "p/" + std::to_string(i);
    return rawZip(entries);
}

// Runs argv[0], found through PATH, and gathers stdout and stderr interleaved in one pipe. An
// empty argv or a failed pipe returns the default ProgramRun.
ProgramRun runProgram(const std::vector<std::string>& argv) {
    ProgramRun run;
    int fds[2];
    if (argv.empty() || ::pipe(fds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr both go to the write end, and it closes its copy of the read
    // end.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        run.output.append(buf, n);
    ::close(fds[0]);
    // Any bytes read are replaced by the start-failure message; the status keeps its initial
    // value.
    if (rc != 0) {
        run.output = "cannot start " + argv[0];
        return run;
    }
    int status = 0;
    // The status is set only for a normal exit; a child killed by a signal leaves the initial
    // value.
    if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    return run;
}

// Puts the configured interpreter in front of the given arguments.
ProgramRun runPython(const std::vector<std::string>& args) {
    std::vector<std::string> argv{ZBQ_TEST_PYTHON};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

std::string json(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", c);
            out += esc;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// An empty result means the check script accepted the workbook. Otherwise the result is the
// script's combined output, or a fixed message when it printed nothing.
std::string openpyxlMismatch(const std::string& path, const std::string& expectationJson) {
    ProgramRun run =
        runProgram({ZBQ_TEST_PYTHON, ZBQ_CHECK_WORKBOOK_SCRIPT, path, expectationJson});
    if (run.status == 0) return {};
    return run.output.empty() ? "check_workbook.py failed" : run.output;
}

const char* kindName(workbook::CellKind k) {
    switch (k) {
        case workbook::CellKind::Empty:
            return "empty";
        case workbook::CellKind::Number:
            return "number";
        case workbook::CellKind::Text:
            return "text";
        case workbook::CellKind::Boolean:
            return "boolean";
        case workbook::CellKind::Error:
            return "error";
    }
    // Reached only for a value outside the listed enumerators.
    return "?";
}

}  // namespace zbq::test
