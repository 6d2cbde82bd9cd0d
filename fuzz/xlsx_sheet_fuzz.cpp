// One worksheet part from the fuzzer, in a package that is sound otherwise (shared strings, and
// styles with a date, a time, a text and two elapsed-time formats): read through, or refused.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/workbook_fuzz_support.h"

namespace {

// Namespace texts that the fixed parts below share.
const std::string kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const std::string kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The table-driven CRC-32 that zip entries carry, its table built once on first use; an empty
// string gives 0, since the starting all-ones value is inverted straight back.
uint32_t crc32Of(const std::string& data) {
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : data)
        c = table[(c ^ b) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Low byte first: put16 with 0x1234 appends 0x34, then 0x12.
void put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first, so the four bytes come out lowest to highest.
void put32(std::string& out, uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The parts stored uncompressed: packing them costs next to nothing beside the reading.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& parts) {
    std::string out, directory;
    for (const auto& part : parts) {
        const std::string& name = part.first;
        const std::string& data = part.second;
        // Offset of this part's local header, which its central entry points back to.
        const uint32_t offset = static_cast<uint32_t>(out.size());
        const uint32_t crc = crc32Of(data), size = static_cast<uint32_t>(data.size());
        // Writes the part's local header, or with central its directory entry, which carries
        // further fields ending in the local header's offset; both size fields hold size, nothing
        // being packed.
        auto header = [&](std::string& to, bool central) {
            put32(to, central ? 0x02014b50 : 0x04034b50);
            if (central) put16(to, 20);
            for (uint32_t v : {20u, 0u, 0u, 0u, 0u})
                put16(to, v);
            put32(to, crc);
            put32(to, size);
            put32(to, size);
            put16(to, static_cast<uint32_t>(name.size()));
            put16(to, 0);
            if (central) {
                for (uint32_t v : {0u, 0u, 0u})
                    put16(to, v);
                put32(to, 0);
                put32(to, offset);
            }
            to += name;
        };
        // Each part's header and data go out in order, while its directory entry collects apart,
        // to be appended after the last part.
        header(out, false);
        out += data;
        header(directory, true);
    }
    // Where the directory starts, written into the closing record along with the part count, given
    // twice, and the directory's length.
    const uint32_t at = static_cast<uint32_t>(out.size());
    out += directory;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<uint32_t>(parts.size()));
    put16(out, static_cast<uint32_t>(parts.size()));
    put32(out, static_cast<uint32_t>(directory.size()));
    put32(out, at);
    put16(out, 0);
    return out;
}

// The fixed parts: the root relationship to the workbook, one sheet named S whose relationships
// point at the worksheet, shared strings and styles; the fuzzer's bytes become the worksheet part.
std::vector<std::pair<std::string, std::string>> frame() {
    // Shared string indexes 0 to 2 and cell format indexes 0 to 6 exist, the last shared string
    // split into two runs, so a fuzzed sheet can reach each of them.
    return {
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type=")" +
             kRel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml", R"(<workbook xmlns=")" + kMain + R"(" xmlns:r=")" + kRel +
                                R"("><sheets><sheet name="S" sheetId="1" r:id="rId1"/>)"
                                R"(</sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
         R"(<Relationship Id="rId1" Type=")" +
             kRel + R"(/worksheet" Target="worksheets/sheet1.xml"/>)" +
             R"(<Relationship Id="rId2" Type=")" + kRel +
             R"(/sharedStrings" Target="sharedStrings.xml"/>)" +
             R"(<Relationship Id="rId3" Type=")" + kRel +
             R"(/styles" Target="styles.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml", R"(<sst xmlns=")" + kMain +
                                     R"("><si><t>a</t></si><si><t>日本</t></si>)"
                                     R"(<si><r><t>b</t></r><r><t>c</t></r></si></sst>)"},
        {"xl/styles.xml", R"(<styleSheet xmlns=")" + kMain +
                              R"("><numFmts><numFmt numFmtId="164" formatCode="yyyy/m/d"/>)"
                              R"(<numFmt numFmtId="165" formatCode="[mm]:ss.0"/></numFmts>)"
                              R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/>)"
                              R"(<xf numFmtId="20"/><xf numFmtId="22"/><xf numFmtId="49"/>)"
                              R"(<xf numFmtId="46"/><xf numFmtId="165"/></cellXfs></styleSheet>)"},
    };
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Built once per process; each run copies the parts so the static list never grows.
    static const auto parts = frame();
    auto withSheet = parts;
    // The worksheet goes last, under the name the workbook's relationships point at; an empty
    // input still yields a package, with an empty worksheet part.
    withSheet.emplace_back("xl/worksheets/sheet1.xml",
                           std::string(reinterpret_cast<const char*>(data), size));
    const std::string bytes = storedZip(withSheet);
    // The package is read back from an in-memory file, as the package target reads its input.
    zbq::fuzz::MemoryFile file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    zbq::fuzz::readEverySheet(file.path());
    return 0;
}
