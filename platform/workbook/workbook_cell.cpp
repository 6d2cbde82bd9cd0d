// Number formats, cell texts and type proposals for the workbook import.
#include "platform/workbook/workbook_cell.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/cp932.h"

namespace zbq::workbook {

namespace {

struct BuiltinFormat {
    uint32_t id;
    std::string_view code;
};

// The built-in number formats as a Japanese installation shows them; ids 14 and 22 and the
// calendar formats differ from the English ones.
constexpr std::array kBuiltinFormats{
    BuiltinFormat{0, "G/標準"},
    BuiltinFormat{1, "0"},
    BuiltinFormat{2, "0.00"},
    BuiltinFormat{3, "#,##0"},
    BuiltinFormat{4, "#,##0.00"},
    BuiltinFormat{5, "￥#,##0;￥\\-#,##0"},
    BuiltinFormat{6, "￥#,##0;[赤]￥\\-#,##0"},
    BuiltinFormat{7, "￥#,##0.00;￥\\-#,##0.00"},
    BuiltinFormat{8, "￥#,##0.00;[赤]￥\\-#,##0.00"},
    BuiltinFormat{9, "0%"},
    BuiltinFormat{10, "0.00%"},
    BuiltinFormat{11, "0.00E+00"},
    BuiltinFormat{12, "# ?/?"},
    BuiltinFormat{13, "# ?\?/?\?"},
    BuiltinFormat{14, "yyyy/m/d"},
    BuiltinFormat{15, "d-mmm-yy"},
    BuiltinFormat{16, "d-mmm"},
    BuiltinFormat{17, "mmm-yy"},
    BuiltinFormat{18, "h:mm AM/PM"},
    BuiltinFormat{19, "h:mm:ss AM/PM"},
    BuiltinFormat{20, "h:mm"},
    BuiltinFormat{21, "h:mm:ss"},
    BuiltinFormat{22, "yyyy/m/d h:mm"},
    BuiltinFormat{27, "[$-411]ge.m.d"},
    BuiltinFormat{28, "[$-411]ggge\"年\"m\"月\"d\"日\""},
    BuiltinFormat{29, "[$-411]ggge\"年\"m\"月\"d\"日\""},
    BuiltinFormat{30, "m/d/yy"},
    BuiltinFormat{31, "yyyy\"年\"m\"月\"d\"日\""},
    BuiltinFormat{32, "h\"時\"mm\"分\""},
    BuiltinFormat{33, "h\"時\"mm\"分\"ss\"秒\""},
    BuiltinFormat{34, "yyyy\"年\"m\"月\""},
    BuiltinFormat{35, "m\"月\"d\"日\""},
    BuiltinFormat{36, "[$-411]ge.m.d"},
    BuiltinFormat{37, "#,##0 ;(#,##0)"},
    BuiltinFormat{38, "#,##0 ;[Red](#,##0)"},
    BuiltinFormat{39, "#,##0.00;(#,##0.00)"},
    BuiltinFormat{40, "#,##0.00;[Red](#,##0.00)"},
    BuiltinFormat{41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
    BuiltinFormat{42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
    BuiltinFormat{43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
    BuiltinFormat{44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
    BuiltinFormat{45, "mm:ss"},
    BuiltinFormat{46, "[h]:mm:ss"},
    BuiltinFormat{47, "mmss.0"},
    BuiltinFormat{48, "##0.0E+0"},
    BuiltinFormat{49, "@"},
    BuiltinFormat{50, "[$-411]ge.m.d"},
    BuiltinFormat{51, "[$-411]ggge\"年\"m\"月\"d\"日\""},
    BuiltinFormat{52, "yyyy\"年\"m\"月\""},
    BuiltinFormat{53, "m\"月\"d\"日\""},
    BuiltinFormat{54, "[$-411]ggge\"年\"m\"月\"d\"日\""},
    BuiltinFormat{55, "yyyy\"年\"m\"月\""},
    BuiltinFormat{56, "m\"月\"d\"日\""},
    BuiltinFormat{57, "[$-411]ge.m.d"},
    BuiltinFormat{58, "[$-411]ggge\"年\"m\"月\"d\"日\""},
};

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i])) return false;
    return true;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

// Both are written for every date cell of an import: printed into a buffer, not joined from
// strings.
std::string dateText(int64_t y, unsigned m, unsigned d) {
    char buf[48];
    char* p = std::to_chars(buf, buf + 20, y).ptr;
    *p++ = '/';
    p = std::to_chars(p, p + 10, m).ptr;
    *p++ = '/';
    p = std::to_chars(p, p + 10, d).ptr;
    return std::string(buf, p);
}

std::string timeText(int64_t seconds) {
    char buf[48];
    char* p = std::to_chars(buf, buf + 20, seconds / 3600).ptr;
    for (const int64_t part : {seconds / 60 % 60, seconds % 60}) {
        *p++ = ':';
        *p++ = static_cast<char>('0' + part / 10);
        *p++ = static_cast<char>('0' + part % 10);
    }
    return std::string(buf, p);
}

bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

unsigned toNumber(std::string_view digits) {
    unsigned v = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), v);
    return v;
}

// "2024-03-05" -> "2024/3/5"; nullopt when it is not of that form.
std::optional<std::string> isoDate(std::string_view s) {
    if (s.size() != 10 || s[4] != '-' || s[7] != '-' || !isDigits(s.substr(0, 4)) ||
        !isDigits(s.substr(5, 2)) || !isDigits(s.substr(8, 2)))
        return std::nullopt;
    return std::to_string(toNumber(s.substr(0, 4))) + "/" +
           std::to_string(toNumber(s.substr(5, 2))) + "/" +
           std::to_string(toNumber(s.substr(8, 2)));
}

// "07:05:09" -> "7:05:09".
std::optional<std::string> isoTime(std::string_view s) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':' || !isDigits(s.substr(0, 2)) ||
        !isDigits(s.substr(3, 2)) || !isDigits(s.substr(6, 2)))
        return std::nullopt;
    return std::to_string(toNumber(s.substr(0, 2))) + std::string(s.substr(2));
}

// The sections of a format code (CP932), split at each ';' outside quotes, escapes and
// brackets.
std::vector<std::string_view> sectionsOf(std::string_view code) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (cp932::isLeadByte(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '"') {
            const std::size_t end = code.find('"', i + 1);
            i = end == std::string_view::npos ? code.size() : end;
        } else if (c == '\\' || c == '_' || c == '*') {
            if (i + 1 < code.size() && cp932::isLeadByte(static_cast<unsigned char>(code[i + 1])))
                ++i;
            ++i;
        } else if (c == '[') {
            const std::size_t end = code.find(']', i + 1);
            i = end == std::string_view::npos ? code.size() : end;
        } else if (c == ';') {
            out.push_back(code.substr(start, i - start));
            start = i + 1;
        }
    }
    out.push_back(code.substr(std::min(start, code.size())));
    return out;
}

// One piece of an elapsed-time section: a field (unit 'h', 'm' or 's', shown with at least
// `width` digits), the fraction of a second ('f', `width` digits) or text shown as it stands.
struct ElapsedToken {
    char unit = 0;
    std::size_t width = 0;
    std::string text;
};

std::vector<ElapsedToken> elapsedTokens(std::string_view section) {
    std::vector<ElapsedToken> out;
    auto literal = [&](std::string_view text) {
        if (out.empty() || out.back().unit != 0) out.emplace_back();
        out.back().text.append(text);
    };
    // One character at `i`: two bytes for a CP932 lead byte.
    auto charAt = [&](std::size_t i) {
        const std::size_t n =
            cp932::isLeadByte(static_cast<unsigned char>(section[i])) && i + 1 < section.size() ? 2
                                                                                                : 1;
        return section.substr(i, n);
    };
    for (std::size_t i = 0; i < section.size();) {
        const char c = section[i];
        const char l = lower(c);
        if (c == '"') {
            const std::size_t end = section.find('"', i + 1);
            const std::size_t stop = end == std::string_view::npos ? section.size() : end;
            literal(section.substr(i + 1, stop - i - 1));
            i = stop + 1;
        } else if ((c == '\\' || c == '_' || c == '*') && i + 1 < section.size()) {
            const std::string_view next = charAt(i + 1);
            if (c == '\\') literal(next);
            if (c == '_') literal(" ");  // room as wide as the character: a space in text
            i += 1 + next.size();
        } else if (c == '[') {
            const std::size_t end = section.find(']', i + 1);
            const std::size_t stop = end == std::string_view::npos ? section.size() : end;
            const std::string_view inside = section.substr(i + 1, stop - i - 1);
            const char unit = inside.empty() ? 0 : lower(inside[0]);
            if ((unit == 'h' || unit == 'm' || unit == 's') &&
                std::all_of(inside.begin(), inside.end(), [&](char x) { return lower(x) == unit; }))
                out.push_back(ElapsedToken{unit, inside.size(), {}});
            else if (inside.starts_with("$"))  // a currency or locale: its symbol is shown
                literal(inside.substr(1, inside.find('-') == std::string_view::npos
                                             ? std::string_view::npos
                                             : inside.find('-') - 1));
            i = stop + 1;
        } else if (l == 'h' || l == 'm' || l == 's') {
            std::size_t n = 0;
            while (i + n < section.size() && lower(section[i + n]) == l)
                ++n;
            out.push_back(ElapsedToken{l, n, {}});
            i += n;
        } else if (c == '.' && i + 1 < section.size() && section[i + 1] == '0') {
            std::size_t n = 0;
            while (i + 1 + n < section.size() && section[i + 1 + n] == '0')
                ++n;
            const std::size_t digits = std::min<std::size_t>(n, 3);  // milliseconds at most
            literal(".");
            out.push_back(ElapsedToken{'f', digits, {}});
            if (n > digits) literal(std::string(n - digits, '0'));
            i += 1 + n;
        } else {
            const std::string_view one = charAt(i);
            literal(one);
            i += one.size();
        }
    }
    return out;
}

// A span of `value` days as an elapsed-time format (CP932) shows it.
std::optional<std::string> elapsedText(double value, std::string_view code) {
    if (!std::isfinite(value)) return std::nullopt;
    const std::vector<std::string_view> sections = sectionsOf(code);
    auto hasField = [](const std::vector<ElapsedToken>& tokens) {
        return std::any_of(tokens.begin(), tokens.end(),
                           [](const ElapsedToken& t) { return t.unit != 0 && t.unit != 'f'; });
    };
    // A second section shows negative spans without their sign, a third shows zero.
    std::vector<ElapsedToken> tokens = elapsedTokens(sections[0]);
    bool negative = value < 0;
    if (value < 0 && sections.size() > 1) {
        auto own = elapsedTokens(sections[1]);
        if (hasField(own)) {
            tokens = std::move(own);
            negative = false;
        }
    } else if (value == 0 && sections.size() > 2) {
        auto own = elapsedTokens(sections[2]);
        if (hasField(own)) tokens = std::move(own);
    }
    if (!hasField(tokens)) return std::nullopt;
    std::size_t fraction = 0;
    char largest = 's';
    for (const ElapsedToken& t : tokens) {
        if (t.unit == 'f' && fraction == 0) fraction = t.width;
        if (t.unit == 'h' || (t.unit == 'm' && largest == 's')) largest = t.unit;
    }
    int64_t scale = 1;
    for (std::size_t i = 0; i < fraction; ++i)
        scale *= 10;
    // Rounded to what is shown of a second, then each field cut to its unit.
    const double scaled = std::fabs(value) * 86400.0 * static_cast<double>(scale);
    if (scaled > 9e15) return std::nullopt;
    const int64_t units = std::llround(scaled);
    const int64_t seconds = units / scale;
    std::string out = negative && units != 0 ? "-" : "";
    char digits[32];
    for (const ElapsedToken& t : tokens) {
        if (t.unit == 0) {
            out += t.text;
            continue;
        }
        int64_t n = 0;
        std::size_t width = std::min<std::size_t>(t.width, 2);
        if (t.unit == 'f') {
            n = units % scale;
            for (std::size_t i = t.width; i < fraction; ++i)
                n /= 10;
            width = t.width;
        } else if (t.unit == 'h') {
            n = seconds / 3600;
        } else if (t.unit == 'm') {
            n = largest == 'm' ? seconds / 60 : seconds / 60 % 60;
        } else {
            n = largest == 's' ? seconds : seconds % 60;
        }
        const std::size_t length =
            static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
        if (length < width) out.append(width - length, '0');
        out.append(digits, length);
    }
    return out;
}

bool wholeInt32(double v) {
    return std::isfinite(v) && v == std::floor(v) && v >= -2147483648.0 && v <= 2147483647.0;
}

}  // namespace

std::optional<std::string_view> builtinFormatCode(uint32_t id) {
    for (const BuiltinFormat& f : kBuiltinFormats)
        if (f.id == id) return f.code;
    return std::nullopt;
}

Temporal temporalOf(std::string_view code) {
    bool date = false, time = false, elapsed = false, dayHalves = false;
    // The last token outside m's that decides what an m means: 'h' before it or 's' after it
    // make it minutes.
    char lastToken = 0;
    std::size_t pendingMonth = 0;  // m runs waiting for the token after them
    auto settleMonths = [&](char next) {
        if (pendingMonth == 0) return;
        if (lastToken == 'h' || next == 's')
            time = true;
        else
            date = true;
        pendingMonth = 0;
    };
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        const char l = lower(c);
        if (c == '"') {
            const std::size_t end = code.find('"', i + 1);
            i = end == std::string_view::npos ? code.size() : end;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;  // the next character is shown as it is (or only makes room)
        } else if (c == '[') {
            const std::size_t end = code.find(']', i + 1);
            const std::string_view inside =
                code.substr(i + 1, (end == std::string_view::npos ? code.size() : end) - i - 1);
            if (!inside.empty() && inside.find_first_not_of("hHmMsS") == std::string_view::npos) {
                time = elapsed = true;  // elapsed hours, minutes or seconds
                lastToken = lower(inside[0]) == 'm' ? 'h' : lower(inside[0]);
            }
            i = end == std::string_view::npos ? code.size() : end;
        } else if (startsWithNoCase(code.substr(i), "general")) {
            i += 6;
        } else if (code.substr(i).starts_with("G/")) {
            i += 1;  // "G/標準": general, not an era
        } else if (startsWithNoCase(code.substr(i), "am/pm")) {
            time = dayHalves = true;
            i += 4;
        } else if (startsWithNoCase(code.substr(i), "a/p")) {
            time = dayHalves = true;
            i += 2;
        } else if ((l == 'e') && i + 1 < code.size() &&
                   (code[i + 1] == '+' || code[i + 1] == '-')) {
            ++i;  // an exponent
        } else if (l == 'm') {
            ++pendingMonth;
        } else if (l == 'y' || l == 'd' || l == 'g' || c == 'e') {
            settleMonths(l);
            date = true;
            lastToken = l;
        } else if (l == 'h' || l == 's') {
            settleMonths(l);
            time = true;
            lastToken = l;
        }
    }
    settleMonths(0);
    if (elapsed && !date && !dayHalves) return Temporal::Elapsed;
    if (date && time) return Temporal::DateTime;
    if (date) return Temporal::Date;
    if (time) return Temporal::Time;
    return Temporal::None;
}

std::string numberText(double value) {
    if (value == 0) return "0";  // also for -0
    char buf[64];
    // Printing at a precision is slow, and every number cell of an import is printed. Two cheap
    // roads give its very text wherever they apply. A whole number below 1e15 is its integer.
    // Elsewhere, a shortest form that reads back as the same number and has at most 15 digits
    // is what rounding to 15 digits gives too: a decimal of 15 digits survives the trip to a
    // double and back. That holds only where doubles have their full precision, so subnormals
    // take the long road, as do infinities, NaN and numbers whose shortest form is longer.
    const double magnitude = std::fabs(value);
    if (magnitude < 1e15 && value == std::trunc(value)) {
        const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(value));
        return std::string(buf, res.ptr);
    }
    if (std::isfinite(value) && magnitude >= std::numeric_limits<double>::min()) {
        // "-d.ddde-XX": the digits and the decimal exponent.
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
        const char* p = buf;
        const bool negative = *p == '-';
        if (negative) ++p;
        char digits[20];
        std::size_t count = 0;
        for (; *p != 'e'; ++p)
            if (*p != '.') digits[count++] = *p;
        if (count <= 15) {
            int exponent = 0;
            std::from_chars(p[1] == '+' ? p + 2 : p + 1, res.ptr, exponent);
            // Shown with an exponent where 15 digits would not place the point.
            if (exponent < -4 || exponent >= 15) return std::string(buf, res.ptr);
            std::string text;
            text.reserve(24);
            if (negative) text += '-';
            if (exponent < 0) {
                text.append("0.");
                text.append(static_cast<std::size_t>(-exponent - 1), '0');
                text.append(digits, count);
            } else if (count <= static_cast<std::size_t>(exponent) + 1) {
                text.append(digits, count);
                text.append(static_cast<std::size_t>(exponent) + 1 - count, '0');
            } else {
                text.append(digits, static_cast<std::size_t>(exponent) + 1);
                text += '.';
                text.append(digits + exponent + 1, count - static_cast<std::size_t>(exponent) - 1);
            }
            return text;
        }
    }
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return std::string(buf, res.ptr);
}

std::optional<std::string> serialText(double serial, Temporal temporal, bool date1904,
                                      std::string_view formatCode) {
    if (temporal == Temporal::Elapsed) return elapsedText(serial, formatCode);
    if (!std::isfinite(serial) || serial < 0 || temporal == Temporal::None) return std::nullopt;
    const int64_t lastDay = date1904 ? 2957003 : 2958465;  // 9999/12/31
    // Compared as a double first: a serial from 2^63 up has no 64-bit day count.
    if (std::floor(serial) > static_cast<double>(lastDay)) return std::nullopt;
    int64_t days = static_cast<int64_t>(std::floor(serial));
    int64_t seconds = std::llround((serial - static_cast<double>(days)) * 86400.0);
    if (temporal != Temporal::Date && seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    if (days > lastDay) return std::nullopt;  // a time that rounds up past the last day
    if (temporal == Temporal::Time) return timeText(seconds);

    std::string date;
    if (!date1904 && days == 0) {
        date = "1900/1/0";
    } else if (!date1904 && days == 60) {
        date = "1900/2/29";  // the leap day the 1900 system counts though the year had none
    } else {
        const int64_t epoch =
            date1904 ? daysFromCivil(1904, 1, 1) : daysFromCivil(1899, 12, days < 60 ? 31 : 30);
        int64_t y;
        unsigned m, d;
        civilFromDays(epoch + days, y, m, d);
        date = dateText(y, m, d);
    }
    if (temporal == Temporal::Date) return date;
    return date + " " + timeText(seconds);
}

std::optional<double> isoSerial(std::string_view iso, bool date1904, Temporal& holds) {
    while (!iso.empty() && (iso.front() == ' ' || iso.front() == '\t' || iso.front() == '\n'))
        iso.remove_prefix(1);
    while (!iso.empty() && (iso.back() == ' ' || iso.back() == '\t' || iso.back() == '\n'))
        iso.remove_suffix(1);
    auto twoDigits = [&](std::size_t at, unsigned low, unsigned high, unsigned& value) {
        if (at + 2 > iso.size() || !isDigits(iso.substr(at, 2))) return false;
        value = toNumber(iso.substr(at, 2));
        return value >= low && value <= high;
    };
    bool hasDate = false, hasTime = false;
    int64_t day = 0;
    if (iso.size() >= 10 && iso[4] == '-' && iso[7] == '-' && isDigits(iso.substr(0, 4))) {
        const unsigned y = toNumber(iso.substr(0, 4));
        unsigned m = 0, d = 0;
        if (!twoDigits(5, 1, 12, m) || !twoDigits(8, 1, 31, d)) return std::nullopt;
        const bool leap1900 = !date1904 && y == 1900 && m == 2 && d == 29;
        int64_t cy;
        unsigned cm, cd;
        civilFromDays(daysFromCivil(y, m, d), cy, cm, cd);
        if (!leap1900 && (cm != m || cd != d)) return std::nullopt;  // no such day
        if (leap1900) {
            day = 60;  // the leap day the 1900 system counts though the year had none
        } else if (date1904) {
            day = daysFromCivil(y, m, d) - daysFromCivil(1904, 1, 1);
        } else {
            day = daysFromCivil(y, m, d) - daysFromCivil(1899, 12, 30);
            if (day < 61) --day;  // before the leap day: serial 1 is 1900/1/1
        }
        if (day < 0) return std::nullopt;
        hasDate = true;
        iso.remove_prefix(10);
        if (!iso.empty() && (iso[0] == 'T' || iso[0] == ' ')) iso.remove_prefix(1);
    }
    double seconds = 0;
    if (!iso.empty() && !(hasDate && (iso == "Z" || iso[0] == '+' || iso[0] == '-'))) {
        unsigned h = 0, mi = 0, sec = 0;
        if (!twoDigits(0, 0, 23, h) || iso.size() < 5 || iso[2] != ':' || !twoDigits(3, 0, 59, mi))
            return std::nullopt;
        std::size_t at = 5;
        if (at < iso.size() && iso[at] == ':') {
            if (!twoDigits(at + 1, 0, 59, sec)) return std::nullopt;
            at += 3;
        }
        seconds = h * 3600.0 + mi * 60.0 + sec;
        if (at < iso.size() && (iso[at] == '.' || iso[at] == ',')) {
            double scale = 0.1;
            std::size_t n = at + 1;
            for (; n < iso.size() && iso[n] >= '0' && iso[n] <= '9'; ++n, scale /= 10)
                seconds += (iso[n] - '0') * scale;
            if (n == at + 1) return std::nullopt;
            at = n;
        }
        iso.remove_prefix(at);
        hasTime = true;
    } else if (!hasDate) {
        return std::nullopt;
    }
    // A zone designator: the time is taken as written, as other readers take it.
    if (iso == "Z") {
        iso = {};
    } else if (!iso.empty() && (iso[0] == '+' || iso[0] == '-')) {
        unsigned zh = 0, zm = 0;
        if (!twoDigits(1, 0, 23, zh)) return std::nullopt;
        const std::string_view rest = iso.substr(3);
        if (!(rest.empty() || (rest.size() == 2 && twoDigits(3, 0, 59, zm)) ||
              (rest.size() == 3 && rest[0] == ':' && twoDigits(4, 0, 59, zm))))
            return std::nullopt;
        iso = {};
    }
    if (!iso.empty()) return std::nullopt;
    holds = !hasDate ? Temporal::Time
                     : (!hasTime || seconds == 0 ? Temporal::Date : Temporal::DateTime);
    return static_cast<double>(day) + seconds / 86400.0;
}

std::string isoToCellText(std::string_view iso) {
    if (auto d = isoDate(iso)) return *d;
    if (auto t = isoTime(iso)) return *t;
    if (iso.size() == 19 && iso[10] == ' ') {
        auto d = isoDate(iso.substr(0, 10));
        auto t = isoTime(iso.substr(11));
        if (d && t) return *d + " " + *t;
    }
    return std::string(iso);
}

int proposeTypeChoice(const ReadCell& sample) {
    constexpr int kInteger = 0, kFloat = 1, kDate = 2, kTime = 3, kString = 4;
    if (sample.kind != CellKind::Number || sample.temporal == Temporal::Elapsed) return kString;
    const int byValue = wholeInt32(sample.number) ? kInteger : kFloat;
    static const std::string dateCode = cp932::literal("yyyy/m/d");
    static const std::string timeCode = cp932::literal("h:mm:ss");
    static const std::string generalCode = cp932::literal("G/標準");
    const std::string_view f = sample.formatCode;
    if (f == dateCode) return kDate;
    if (f == timeCode) return kTime;
    if (f == generalCode) return sample.temporal == Temporal::None ? byValue : kString;
    if (f.find('.') != std::string_view::npos) return kFloat;
    // Letters are looked for at character starts: a trail byte of a CP932 character may be one.
    for (std::string_view token : {"y", "m", "d"})
        if (cp932::find(f, token) != std::string::npos) return kString;
    // Any other format shows the number as it is stored: an integer item only holds it whole.
    return byValue;
}

std::string columnLetters(uint32_t column) {
    std::string out;
    for (; column > 0; column = (column - 1) / 26)
        out.insert(out.begin(), static_cast<char>('A' + (column - 1) % 26));
    return out;
}

std::string cellName(uint32_t column, uint32_t row) {
    return columnLetters(column) + std::to_string(row);
}

}  // namespace zbq::workbook
