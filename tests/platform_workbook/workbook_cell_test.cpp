// ReadCell texts, date serials, format codes and the item type proposed from a sample cell.
#include "platform/workbook/workbook_cell.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <list>
#include <random>

#include "platform/core/cp932.h"

namespace {

using namespace zbq::workbook;
using zbq::cp932::literal;

// A cell names its format, held here as a workbook would hold it.
std::string_view heldFormat(std::string_view formatUtf8) {
    // A std::list never moves its strings when it grows, so every view handed out stays valid for
    // the whole test run; each call adds a new string, even for a format already held, and none is
    // freed.
    static std::list<std::string> held;
    // The string is stored in its CP932 form, as a workbook's format would be read, and
    // emplace_back returns the stored string the view points into.
    return held.emplace_back(literal(formatUtf8));
}

// Builds a Number cell whose format code lives in the held list; its temporal stays at the
// ReadCell default.
ReadCell number(double v, std::string_view formatUtf8) {
    ReadCell c;
    c.kind = CellKind::Number;
    c.number = v;
    c.formatCode = heldFormat(formatUtf8);
    return c;
}

TEST(WorkbookCell, ProposesTheTypeFromTheSampleCellAndItsFormat) {
    // The values 0 to 4 are compared directly with proposeTypeChoice's int result, so their order
    // must match the order of the choices it returns.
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
    // Sets temporal to Elapsed after the cell is built, so the case depends on that mark and not
    // only on the format code.
    auto elapsed = [](double v, std::string_view code) {
        ReadCell c = number(v, code);
        c.temporal = Temporal::Elapsed;
        return c;
    };
    // The format is the general one yet the cell is marked Date, as a date read from ISO text
    // would be; the case expects Str, not Int.
    ReadCell isoDate = number(45293, "G/標準");
    isoDate.temporal = Temporal::Date;
    // Int covers only whole values that fit a signed 32-bit int: -2147483648 stays Int, while
    // 4294967296 becomes Float. Date and Time need exactly "yyyy/m/d" and "h:mm:ss"; any other
    // date format gives Str.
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
    // Quoted text, a backslash escape, a bracketed colour and the character after "_" hold no date
    // tokens. Bracketed h, m or s mean Elapsed, unless AM/PM makes the code a clock Time. A date
    // part alongside any time part gives DateTime.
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
    // Serial 60 is 1900/2/29 and 0 is "1900/1/0" in the 1900 system. The 1904 system starts at 0 =
    // 1904/1/1, so 2023/3/15 is 43538 there and 45000 in 1900, 1462 apart. Time drops whole days:
    // 1.5 gives 12:00:00, and 0.99999999 rounds up to a full day and wraps to 0:00:00. DateTime
    // 45000.999999999 carries the rounding into the next day. Past 2958465 (9999/12/31), negative,
    // huge, or None all give nullopt.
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
    // Worked case: 12345.6789 days × 24 = 296296.2936 h; 0.2936 h = 17.616 min; 0.616 min = 36.96
    // s. This gives 296296:17:37 at whole seconds and 296296:17:36.96 with two decimals. For
    // [h]:mm at 0.999999, 1439.99856 min rounds to 1440, giving 24:00. A negative value shows its
    // sign before the magnitude; a second format section takes the negative value without that
    // sign.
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
        // Every code here must be read as Elapsed, otherwise the serialText call below would not
        // test elapsed formatting.
        ASSERT_EQ(temporalOf(c.code), Temporal::Elapsed);
        // The code is passed in its CP932 form, and the result is compared against the CP932 form
        // of the expected UTF-8 text.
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
    // 0.75 / 1.44 = 12.5 / 24, which is 12:30 as a fraction of a day. The .5Z case adds 45000.5 s
    // / 86400, which is 12:30:00.5. A +09:00 offset leaves the serial unchanged. 1899-12-31 is
    // serial 0; 1899-12-30 and, in the 1904 system, 1900-02-29 are refused. One-digit fields,
    // trailing junk, 24:00 and empty text are refused too.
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
        // holds is only checked when a serial comes back, so refused texts say nothing about it.
        Temporal holds = Temporal::None;
        const auto serial = isoSerial(c.iso, c.date1904, holds);
        // An ASSERT here stops the case before a missing serial would be dereferenced below.
        ASSERT_EQ(serial.has_value(), c.serial.has_value());
        if (!serial) continue;
        EXPECT_NEAR(*serial, *c.serial, 1e-9);
        EXPECT_EQ(holds, c.holds);
    }
}

TEST(WorkbookCell, WritesNumbersInFifteenDigitsWithoutLocale) {
    // 15 significant digits make 0.1 + 0.2 print "0.3" and 1/3 print fifteen 3s. Negative zero
    // prints "0". 1e14 prints whole, while a value needing more than 15 digits switches to
    // exponent form.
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

// The text every number had when it was printed at a precision of 15 (as %.15g prints it, "0"
// for both zeros): the reference that the quicker ways of printing it must meet byte for byte.
std::string fifteenDigitText(double value) {
    // to_chars would write "-0" for negative zero, so both zeros return "0" before it is called.
    if (value == 0) return "0";
    // 64 bytes hold 15 digits, a sign, a point and an exponent with room to spare.
    char buf[64];
    // The general form at precision 15 chooses fixed or exponent notation as %.15g does, dropping
    // trailing zeros.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

TEST(WorkbookCell, NumberTextsAreTheFifteenDigitTextsOfHardValues) {
    const double hard[] = {
        // Whole numbers about the 15 digits and the exponent's threshold.
        1, -1, 999999999999999, -999999999999999, 999999999999998, 1e15, -1e15, 1e15 + 1,
        1e15 - 0.5, 999999999999999.9, 999999999999999.4, 1e16, 123456789012345678.0,
        9007199254740992.0, 9007199254740993.0, 2147483648.0, -2147483649.0, 4294967296.0,
        // Sums and fractions whose shortest form holds 16 or 17 digits.
        0.1 + 0.2, 0.1 + 0.7, 1.0 / 3, 2.0 / 3, -1.0 / 3, 1.1 * 1.1, 100.0 / 7, 0.30000000000000004,
        1.0000000000000002, 0.9999999999999999, 123456789012345.6, 12345678901234.56,
        1234567890123.456, 0.123456789012345, 0.1234567890123456, 0.12345678901234567,
        // Short fractions at every place of the point, and where 15 digits round up a decade.
        0.5, -2.5, 0.1, 0.001, 0.0001, 0.00012345, 0.00001, 0.000099999, 9.99999999999999e-5,
        9.999999999999999e-5, 99999.99999999999, 9.999999999999999e14, 9.99999999999999e14,
        99999999999999.9, 99999999999999.99, 0.000999999999999999, 1234567.891, 3.14159265358979,
        3.141592653589793, 2.718281828459045, 1e14 + 0.5, 1e-4, 1e-5, 1.5e-5, 1e-300, 1e300,
        1.7976931348623157e308, -1.7976931348623157e308, 1e308, 4.9e-324,
        // The least normal and the subnormals, which hold fewer digits than 15.
        std::numeric_limits<double>::min(), -std::numeric_limits<double>::min(),
        std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
        2.2250738585072009e-308, 1e-310, 5e-324, 1.5e-323,
        // Date serials and times as workbooks store them.
        45000.5, 45000.999999999, 0.2952430555555556, 44197.041666666664, 1.0 / 86400,
        // Zeros and what is no number.
        0.0, -0.0, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
        -std::numeric_limits<double>::quiet_NaN()};
    // The hexfloat output names the exact bits of a failing value.
    for (const double v : hard)
        EXPECT_EQ(numberText(v), fifteenDigitText(v)) << std::hexfloat << v;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // For each start value, four doubles are walked toward zero and four toward infinity; the
    // start itself is checked by both loops.
    for (const double v : {std::numeric_limits<double>::epsilon(), 1e-7, 1e15}) {
        // Both neighbours of each, and of a few powers of ten.
        for (double x = v, k = 0; k < 4; ++k, x = std::nextafter(x, 0.0))
            EXPECT_EQ(numberText(x), fifteenDigitText(x)) << std::hexfloat << x;
        for (double x = v, k = 0; k < 4; ++k, x = std::nextafter(x, kInf))
            EXPECT_EQ(numberText(x), fifteenDigitText(x)) << std::hexfloat << x;
    }
    // Powers of ten from 1e-330, which underflows to zero, to 1e310, which becomes infinity. Each
    // is checked with its two neighbours, its negation and seven times its value.
    for (int e = -330; e <= 310; ++e) {
        const double p = std::pow(10.0, e);
        for (const double x : {p, std::nextafter(p, 0.0), std::nextafter(p, kInf), -p, 7 * p})
            EXPECT_EQ(numberText(x), fifteenDigitText(x)) << std::hexfloat << x;
    }
}

// A sweep with a fixed seed: every bit pattern a double may hold (mostly texts of 17 digits),
// decimals of 1 to 17 digits at any place of the point (mostly texts of 15 digits or fewer, which
// the quick roads print), and whole numbers either side of 1e15.
TEST(WorkbookCell, NumberTextsAreTheFifteenDigitTextsOfASweep) {
    // A fixed seed makes the sweep draw the same values on every run, so a failure can be
    // reproduced.
    std::mt19937_64 rng(20240613);
    int mismatches = 0;
    // Every mismatch is counted, but only the first 20 are reported, so a broken printer does not
    // flood the log.
    const auto check = [&](double v) {
        const std::string text = numberText(v);
        if (text != fifteenDigitText(v) && ++mismatches <= 20)
            ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << ": " << text << " and not "
                          << fifteenDigitText(v);
    };
    for (int i = 0; i < 200000; ++i) {
        // Random bits can form NaN, infinity, subnormals and any exponent.
        check(std::bit_cast<double>(rng()));
        // A decimal of up to 17 digits and an exponent anywhere, read as a workbook's text is.
        const int digits = 1 + static_cast<int>(rng() % 17);
        // The leading digit is 1 to 9, so the text holds exactly the requested number of
        // significant digits.
        std::string text = std::to_string(1 + rng() % 9);
        for (int d = 1; d < digits; ++d)
            text += static_cast<char>('0' + rng() % 10);
        // The exponent falls between -40 and 39. Every 50th iteration shifts it by 260, to 220
        // through 299, and odd iterations negate it, so very large and very small decimals both
        // appear.
        const int exponent = static_cast<int>(rng() % 80) - 40 + (i % 50 == 0 ? 260 : 0);
        text += "e" + std::to_string(i % 2 ? exponent : -exponent);
        double decimal = 0;
        // A text too large or too small to parse leaves decimal at 0, which is still a valid value
        // to check.
        std::from_chars(text.data(), text.data() + text.size(), decimal);
        // One value in three is negated.
        check(i % 3 ? decimal : -decimal);
        // Whole numbers from -1e15 up to just below 1e15, crossing the point where 15 digits no
        // longer fit a whole value.
        check(
            static_cast<double>(static_cast<int64_t>(rng() % 2000000000000000) - 1000000000000000));
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(WorkbookCell, RewritesIsoDatesAndNamesCells) {
    // ISO dates become year/month/day with leading zeros dropped, and a time loses only the hour's
    // leading zero. Text that is not strict ISO, such as "2024-3-5", passes through unchanged.
    EXPECT_EQ(isoToCellText("2024-03-05"), "2024/3/5");
    EXPECT_EQ(isoToCellText("07:05:09"), "7:05:09");
    EXPECT_EQ(isoToCellText("2024-03-05 17:05:09"), "2024/3/5 17:05:09");
    EXPECT_EQ(isoToCellText("2024-3-5"), "2024-3-5");
    // Columns count from 1, so column 3 at row 12 names C12. Letters run in base 26 with no zero
    // digit: 26 is Z, 27 is AA, and 16384 is XFD.
    EXPECT_EQ(cellName(3, 12), "C12");
    EXPECT_EQ(columnLetters(26), "Z");
    EXPECT_EQ(columnLetters(27), "AA");
    EXPECT_EQ(columnLetters(16384), "XFD");
    EXPECT_EQ(builtinFormatCode(0), "G/標準");
    EXPECT_EQ(builtinFormatCode(14), "yyyy/m/d");
    EXPECT_EQ(builtinFormatCode(21), "h:mm:ss");
    EXPECT_EQ(builtinFormatCode(22), "yyyy/m/d h:mm");
    // 164 has no built-in code, so the answer is nullopt.
    EXPECT_EQ(builtinFormatCode(164), std::nullopt);
}

}  // namespace
