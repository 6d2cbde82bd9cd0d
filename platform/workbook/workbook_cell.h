// A workbook cell as the import reads it, and what is made of it: the number format it is shown
// with, the text it carries into a data file, and the item type proposed from it.
//
// A cell's text: text as it is; a number in at most 15 significant digits with "." for the
// point and no grouping; a date "yyyy/m/d", a time "h:mm:ss", both "yyyy/m/d h:mm:ss" (a
// number is a date or time when its format shows one); booleans "TRUE"/"FALSE"; errors as
// written ("#N/A"). Texts and format codes are CP932. Pure functions; thread-safe.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zbq::workbook {

enum class CellKind : uint8_t { Empty, Number, Text, Boolean, Error };

// What a number's format makes of it. Elapsed: a span of time in total hours, minutes or
// seconds ("[h]:mm:ss"), no time of day.
enum class Temporal : uint8_t { None, Date, Time, DateTime, Elapsed };

struct ReadCell {
    CellKind kind = CellKind::Empty;
    Temporal temporal = Temporal::None;
    double number = 0;  // Number; Boolean as 0 or 1
    std::string text;   // the text for the data file (CP932)
    // The cell's number format (CP932, built-in formats in their Japanese form, "G/標準"): a
    // view of the workbook's own table of formats, which every cell of a format names, so that
    // a long format costs its bytes once, not once a cell. Valid while the WorkbookReader the
    // cell was read through lives.
    std::string_view formatCode;
    bool replaced = false;  // the text had characters CP932 lacks, each now a "?"
};

// The code of a built-in number format id in its Japanese form; nullopt for an id that has no
// built-in code (a workbook defines those itself).
std::optional<std::string_view> builtinFormatCode(uint32_t id);  // UTF-8

// Whether a format code (UTF-8) shows a date, a time or both: date tokens (y, d, m
// away from h and s, g, e) and time tokens (h, s, m beside them, AM/PM) outside quoted texts,
// escaped characters and brackets. "[h]", "[mm]", "[s]" and the like make it elapsed time,
// unless it also shows a date or AM/PM (a time then, as before such formats were told apart).
Temporal temporalOf(std::string_view formatCode);

// The number's text: at most 15 significant digits, "." for the point, no exponent below 1e15.
std::string numberText(double value);
// A date serial as text for `temporal` (1900 system: serial 60 is 1900/2/29; or the 1904
// system); nullopt when the serial is no date (negative or past 9999/12/31). Elapsed time is
// shown as `formatCode` (CP932) shows it, as the spreadsheet programs do: 1.5 in "[h]:mm:ss" as
// "36:00:00", -0.5 as "-12:00:00", rounded to the seconds or fraction shown, then cut to the
// smallest unit shown; nullopt for a span too long to count in its smallest unit.
std::optional<std::string> serialText(double serial, Temporal temporal, bool date1904,
                                      std::string_view formatCode = {});

// The serial of an ISO 8601 date, time or both ("2024-01-02", "12:30:00",
// "2024-01-02T12:30:00.5", a zone designator passed over), with what it holds in `holds`:
// Date (no time, or midnight), Time (no date) or DateTime; nullopt when it is none, or before
// the date system's first day.
std::optional<double> isoSerial(std::string_view iso, bool date1904, Temporal& holds);

// The "yyyy-mm-dd", "hh:mm:ss" or "yyyy-mm-dd hh:mm:ss" texts of a .xls reader rewritten as
// "yyyy/m/d", "h:mm:ss" and "yyyy/m/d h:mm:ss"; the text unchanged when it is none of them.
std::string isoToCellText(std::string_view iso);

// The item type proposed for a column from its sample cell: an index into the import dialog's
// type choices (0 整数, 1 浮動小数, 2 日付, 3 時刻, 4 文字列). An elapsed time, and a date
// value shown in the general format (an ISO date cell), are texts: 文字列.
int proposeTypeChoice(const ReadCell& sample);

// "A1" for column 1, row 1; column letters of any length ("XFD").
std::string columnLetters(uint32_t column);
std::string cellName(uint32_t column, uint32_t row);

}  // namespace zbq::workbook
