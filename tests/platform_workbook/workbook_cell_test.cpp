// ReadCell texts, date serials, format codes and the item type proposed from a sample cell.
#include "platform/workbook/workbook_cell.h"

#include <gtest/gtest.h>

#include <list>

#include "platform/core/cp932.h"

namespace {

using namespace zbq::workbook;
using zbq::cp932::literal;

// A cell names its format, held here as a workbook would hold it.
std::string_view heldFormat(std::string_view formatUtf8) {
    static std::list<std::string> held;
    return held.emplace_back(literal(formatUtf8));
}

ReadCell number(double v, std::string_view formatUtf8) {
    ReadCell c;
    c.kind = CellKind::Number;
    c.number = v;
    c.formatCode = heldFormat(formatUtf8);
    return c;
}

TEST(WorkbookCell, ProposesTheTypeFromTheSampleCellAndItsFormat) {
    enum { Int, Float, Date, Time, Str };
    struct Case {
        const char* what;
        ReadCell sample;
        int expected;
    };
    ReadCell text;
    text.kind = CellKind::Text;
    text.formatCode = heldFormat("G/標準");
    ReadCell boolean;
    boolean.kind = CellKind::Boolean;
    boolean.number = 1;
    ReadCell error;
    error.kind = CellKind::Error;
    auto elapsed = [](double v, std::string_view code) {
        ReadCell c = number(v, code);
        c.temporal = Temporal::Elapsed;
        return c;
    };
    ReadCell isoDate = number(45293, "G/標準");
    isoDate.temporal = Temporal::Date;
    const Case cases[] = {
        {"general whole", number(3, "G/標準"), Int},
        {"general decimal", number(1.5, "G/標準"), Float},
        {"general past 32 bits", number(4294967296.0, "G/標準"), Float},
        {"general at the 32-bit edge", number(-2147483648.0, "G/標準"), Int},
        {"the date format", number(45000, "yyyy/m/d"), Date},
        {"the time format", number(0.5, "h:mm:ss"), Time},
        {"a point in the format", number(2, "0.0"), Float},
        {"a date format not exactly the one", number(45000, "yyyy/mm/dd"), Str},
        {"date and time", number(45000.5, "yyyy/m/d h:mm"), Str},
        {"month only", number(3, "m\"月\""), Str},
        {"integer format, whole", number(7, "0"), Int},
        {"integer format, decimal", number(7.25, "0"), Float},
        {"percent, decimal", number(0.25, "0%"), Float},
        {"text", text, Str},
        {"empty", ReadCell{}, Str},
        {"boolean", boolean, Str},
        {"error", error, Str},
        {"elapsed time", elapsed(1.5, "[h]:mm:ss"), Str},
        {"elapsed seconds with a point", elapsed(1.5, "[s].00"), Str},
        {"a date value in the general format", isoDate, Str},
    };
    for (const Case& c : cases)
        EXPECT_EQ(proposeTypeChoice(c.sample), c.expected) << c.what;
    // The trail bytes of ノ, ペ and ヅ in CP932 are 'm', 'y' and 'd': no date tokens.
    EXPECT_EQ(proposeTypeChoice(number(5, "0\"ノペヅ\"")), Int);
}

TEST(WorkbookCell, TellsDatesAndTimesFromFormatCodes) {
    struct Case {
        const char* code;
        Temporal expected;
    };
    const Case cases[] = {
        {"G/標準", Temporal::None},       {"General", Temporal::None},
        {"0.00E+00", Temporal::None},     {"#,##0.00", Temporal::None},
        {"yyyy/m/d", Temporal::Date},     {"[$-411]ggge\"年\"m\"月\"d\"日\"", Temporal::Date},
        {"mmm-yy", Temporal::Date},       {"h:mm:ss", Temporal::Time},
        {"mm:ss", Temporal::Time},        {"[h]:mm", Temporal::Elapsed},
        {"[s]", Temporal::Elapsed},       {"[Red][mm]:ss.00", Temporal::Elapsed},
        {"[h]:mm AM/PM", Temporal::Time}, {"yyyy/m/d [h]:mm", Temporal::DateTime},
        {"h:mm AM/PM", Temporal::Time},   {"yyyy/m/d h:mm", Temporal::DateTime},
        {"\"yyyy\"0", Temporal::None},    {"0\\d", Temporal::None},
        {"[Red]0.0", Temporal::None},     {"0_m", Temporal::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(temporalOf(c.code), c.expected) << c.code;
}

TEST(WorkbookCell, WritesSerialsAsDatesAndTimes) {
    struct Case {
        double serial;
        Temporal temporal;
        bool date1904;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {1, Temporal::Date, false, "1900/1/1"},
        {59, Temporal::Date, false, "1900/2/28"},
        {60, Temporal::Date, false, "1900/2/29"},
        {61, Temporal::Date, false, "1900/3/1"},
        {0, Temporal::Date, false, "1900/1/0"},
        {45000, Temporal::Date, false, "2023/3/15"},
        {45000.75, Temporal::Date, false, "2023/3/15"},
        {2958465, Temporal::Date, false, "9999/12/31"},
        {2958466, Temporal::Date, false, std::nullopt},
        {2958465.999999999, Temporal::DateTime, false, std::nullopt},
        {9223372036854775808.0, Temporal::Date, false, std::nullopt},
        {1e300, Temporal::DateTime, false, std::nullopt},
        {1.8e19, Temporal::Time, true, std::nullopt},
        {-1, Temporal::Date, false, std::nullopt},
        {0, Temporal::Date, true, "1904/1/1"},
        {43538, Temporal::Date, true, "2023/3/15"},
        {0.2952430555555556, Temporal::Time, false, "7:05:09"},
        {1.5, Temporal::Time, false, "12:00:00"},
        {0.99999999, Temporal::Time, false, "0:00:00"},
        {45000.5, Temporal::DateTime, false, "2023/3/15 12:00:00"},
        {45000.999999999, Temporal::DateTime, false, "2023/3/16 0:00:00"},
        {45000, Temporal::None, false, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serialText(c.serial, c.temporal, c.date1904), c.expected) << c.serial;
}

// Each text as LibreOffice shows the same value in the same format: the first field counts
// the whole span, the value rounded to the seconds or fraction shown, then each field cut.
TEST(WorkbookCell, ShowsElapsedTimeAsSpreadsheetProgramsDo) {
    struct Case {
        const char* code;  // UTF-8
        double value;
        std::optional<std::string> expected;  // UTF-8
    };
    const Case cases[] = {
        {"[h]:mm:ss", 12345.6789, "296296:17:37"},
        {"[mm]:ss", 12345.6789, "17777777:37"},
        {"[s]", 12345.6789, "1066666657"},
        {"[h]:mm:ss.00", 12345.6789, "296296:17:36.96"},
        {"[mm]:ss.00", 0.0694, "99:56.16"},
        {"[h]:mm", 12345.6789, "296296:17"},
        {"[h]:mm", 0.999999, "24:00"},
        {"[h]:mm:ss", 0.99999999, "24:00:00"},
        {"[h]:mm:ss", 0.25, "6:00:00"},
        {"[mm]:ss", 0.0000057, "00:00"},
        {"[s]", 0.0000057, "0"},
        {"[h]:mm:ss", -0.5, "-12:00:00"},
        {"[h]:mm:ss", -12345.6789, "-296296:17:37"},
        {"[h]:mm:ss.00", -1.000001, "-24:00:00.09"},
        {"[hh]:mm:ss", -0.0121180556, "-00:17:27"},
        {"[h]", -0.0121180556, "-0"},
        {"[h]:m:s", -1.5, "-36:0:0"},
        {"[h]:mm:ss;\"neg \"[h]:mm:ss", -1.5, "neg 36:00:00"},
        {"[h]\"時間\"mm\"分\"", 0.0694, "1時間39分"},
        {"[ss].000", 12345.6789, "1066666656.960"},
        {"[h]:mm:ss", 1e300, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.value));
        ASSERT_EQ(temporalOf(c.code), Temporal::Elapsed);
        const auto text = serialText(c.value, Temporal::Elapsed, false, literal(c.code));
        EXPECT_EQ(text, c.expected ? std::optional(literal(*c.expected)) : std::nullopt);
    }
}

TEST(WorkbookCell, ReadsIsoDatesAsSerials) {
    struct Case {
        const char* iso;
        bool date1904;
        std::optional<double> serial;
        Temporal holds;
    };
    const Case cases[] = {
        {"2024-01-02", false, 45293, Temporal::Date},
        {"2024-01-02T00:00:00", false, 45293, Temporal::Date},
        {"2024-01-02T12:30:00", false, 45293 + 0.75 / 1.44, Temporal::DateTime},
        {"2024-01-02T12:30:00.5Z", false, 45293 + (45000.5 / 86400), Temporal::DateTime},
        {"2024-01-02 12:30:00+09:00", false, 45293 + 0.75 / 1.44, Temporal::DateTime},
        {"12:30", false, 0.75 / 1.44, Temporal::Time},
        {"1900-03-01", false, 61, Temporal::Date},
        {"1900-02-29", false, 60, Temporal::Date},
        {"1900-02-28", false, 59, Temporal::Date},
        {"1899-12-31", false, 0, Temporal::Date},
        {"1899-12-30", false, std::nullopt, Temporal::None},
        {"1904-01-01", true, 0, Temporal::Date},
        {"1900-02-29", true, std::nullopt, Temporal::None},
        {"2023-02-29", false, std::nullopt, Temporal::None},
        {"2024-01-02T24:00:00", false, std::nullopt, Temporal::None},
        {"2024-1-2", false, std::nullopt, Temporal::None},
        {"2024-01-02T12:30:00junk", false, std::nullopt, Temporal::None},
        {"", false, std::nullopt, Temporal::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iso);
        Temporal holds = Temporal::None;
        const auto serial = isoSerial(c.iso, c.date1904, holds);
        ASSERT_EQ(serial.has_value(), c.serial.has_value());
        if (!serial) continue;
        EXPECT_NEAR(*serial, *c.serial, 1e-9);
        EXPECT_EQ(holds, c.holds);
    }
}

TEST(WorkbookCell, WritesNumbersInFifteenDigitsWithoutLocale) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {3, "3"},
        {-2.5, "-2.5"},
        {0.1 + 0.2, "0.3"},
        {1234567.891, "1234567.891"},
        {1e14, "100000000000000"},
        {123456789012345678.0, "1.23456789012346e+17"},
        {1.0 / 3, "0.333333333333333"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(numberText(value), text) << value;
}

TEST(WorkbookCell, RewritesIsoDatesAndNamesCells) {
    EXPECT_EQ(isoToCellText("2024-03-05"), "2024/3/5");
    EXPECT_EQ(isoToCellText("07:05:09"), "7:05:09");
    EXPECT_EQ(isoToCellText("2024-03-05 17:05:09"), "2024/3/5 17:05:09");
    EXPECT_EQ(isoToCellText("2024-3-5"), "2024-3-5");
    EXPECT_EQ(cellName(3, 12), "C12");
    EXPECT_EQ(columnLetters(26), "Z");
    EXPECT_EQ(columnLetters(27), "AA");
    EXPECT_EQ(columnLetters(16384), "XFD");
    EXPECT_EQ(builtinFormatCode(0), "G/標準");
    EXPECT_EQ(builtinFormatCode(14), "yyyy/m/d");
    EXPECT_EQ(builtinFormatCode(21), "h:mm:ss");
    EXPECT_EQ(builtinFormatCode(22), "yyyy/m/d h:mm");
    EXPECT_EQ(builtinFormatCode(164), std::nullopt);
}

}  // namespace
