// Cell values of Office Open XML sheets: references, numbers, strings and date formats.
#include "xlsx_cells.h"

#include "readers.h"

#include <QDate>
#include <charconv>
#include <cmath>
#include <cstring>

namespace zelvo::detail {

namespace xlsx {

// Interprets the pieces of a sheet's XML for the .xlsx reader: element names, escaped strings,
// numbers, cell references and number formats. Malformed input is reported through a false or
// empty result, and the caller words the error. A number cell takes two steps: classifyFormat
// decides from its format whether it is a date or a time, and serialDateText then writes the
// serial as text.
bool isLocal(const pugi::xml_node& n, const char* local) {
    return n.type() == pugi::node_element && std::strcmp(localName(n), local) == 0;
}

QString decodeEscapes(const QString& in) {
    if (!in.contains(QLatin1String("_x")))
        return in;
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size();) {
        // The pattern is seven characters long, as in _x000D_, so index i + 6 must exist. Output
        // is not scanned again: "_x005F_x000D_" gives the literal "_x000D_".
        if (in[i] == '_' && i + 6 < in.size() && in[i + 1] == 'x' && in[i + 6] == '_') {
            bool ok = false;
            ushort code = in.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 7;
                continue;
            }
        }
        // Reached as well when the four characters are no hex number; the underscore is then kept
        // as text.
        out += in[i++];
    }
    return out;
}

std::optional<QString> stringItemText(const pugi::xml_node& item, qsizetype limit) {
    QString out;
    auto add = [&](const pugi::xml_node& t) {
        auto text = boundedText(t.child_value(), limit);
        // The limit covers all runs together. Subtracting the length so far leaves the room still
        // free.
        if (!text || text->size() > limit - out.size())
            return false;
        out += *text;
        return true;
    };
    for (pugi::xml_node c : item.children()) {
        if (isLocal(c, "t")) {
            if (!add(c))
                return std::nullopt;
        } else if (isLocal(c, "r")) {
            for (pugi::xml_node t : c.children())
                if (isLocal(t, "t") && !add(t))
                    return std::nullopt;
        }
    }
    // Decoding can only shorten the text, so the limit still holds afterwards.
    return decodeEscapes(out);
}

// `value` may have been written even when this returns false ("12abc" stores 12), so callers must
// test the result first.
bool parseNumber(const char* text, double& value) {
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
        ++text;
    const char* end = text + std::strlen(text);
    while (end > text && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\n' || end[-1] == '\r'))
        --end;
    if (text == end)
        return false;
    // from_chars takes a minus but no plus sign.
    if (*text == '+')
        ++text;
    auto r = std::from_chars(text, end, value);
    // The end must be reached, which refuses "1.5x"; isfinite refuses "inf" and "nan", which
    // from_chars accepts.
    return r.ec == std::errc() && r.ptr == end && std::isfinite(value);
}

bool parseReference(const char* ref, std::int64_t& column, std::int64_t& row) {
    std::int64_t col = 0;
    const char* p = ref;
    if (*p == '$')
        ++p;
    while ((*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z')) {
        // Letters are digits from 1 to 26: "AB" gives 1 * 26 + 2 = 28, stored as column 27.
        // Setting bit 0x20 makes a capital lower case.
        col = col * 26 + ((*p | 0x20) - 'a' + 1);
        // Testing after each letter keeps col small, so a long run of letters cannot overflow.
        // "XFD" gives 16384, the last value let through.
        if (col > kSheetColumns)
            return false;
        ++p;
    }
    if (col == 0)
        return false;
    if (*p == '$')
        ++p;
    const char* digits = p;
    std::int64_t r = 0;
    while (*p >= '0' && *p <= '9') {
        r = r * 10 + (*p - '0');
        if (r > kSheetRows)
            return false;
        ++p;
    }
    // Nothing may follow the digits. A written row 0 is refused, while missing digits leave r at 0
    // as the sign of no row.
    if (*p != 0 || (p != digits && r == 0))
        return false;
    // Outputs are set only on success, so a refused reference leaves the caller's values alone.
    column = col - 1;
    row = r;
    return true;
}

DateKind classifyFormat(int id, const QString& code) {
    // Built-in ids are settled by number alone, before the code is looked at.
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return DateKind::Time;
    if (code.isEmpty())
        return DateKind::None;
    bool date = false, time = false, month = false;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        QChar c = code[i];
        if (quoted) {
            quoted = c != '"';
            continue;
        }
        if (c == '"') {
            quoted = true;
            continue;
        }
        // The character after these is a literal or a width, not a date part, so it is skipped
        // too.
        if (c == '\\' || c == '_' || c == '*') {
            ++i;
            continue;
        }
        if (c == '[') {
            // Elapsed-time parts ([h], [mm], [ss]) count; colours, locales and conditions don't.
            qsizetype close = code.indexOf(']', i);
            if (close < 0)
                break;
            QString inner = code.mid(i + 1, close - i - 1).toLower();
            if (!inner.isEmpty() && (inner[0] == 'h' || inner[0] == 'm' || inner[0] == 's'))
                time = true;
            i = close;
            continue;
        }
        if (c == ';')
            break; // the first section decides
        switch (c.toLower().unicode()) {
        case 'y':
        case 'd':
            date = true;
            break;
        case 'h':
        case 's':
            time = true;
            break;
        case 'm':
            month = true;
            break;
        default:
            break;
        }
    }
    // 'm' is month or minute. "mmm" alone is a date, "mm:ss" is a time because of its seconds, and
    // "yyyy-mm-dd hh:mm" is a date because the date part wins.
    if (date || (month && !time))
        return DateKind::Date;
    if (time)
        return DateKind::Time;
    return DateKind::None;
}

} // namespace xlsx

std::optional<QString> serialDateText(double serial, bool date1904, bool timeOnly) {
    // Serials run from 0 to 9999-12-31; durations within the same span.
    const std::int64_t span = date1904 ? 2957004 : 2958466;
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well.
    if (!(serial >= 0 && serial < double(span)))
        return std::nullopt;
    const std::int64_t seconds = std::llround(serial * 86400.0);
    // Rounding can carry a serial just under the end up to the next midnight, past the last date.
    if (seconds >= span * 86400)
        return std::nullopt;
    const std::int64_t days = seconds / 86400;
    const std::int64_t rest = seconds % 86400;
    auto hms = [](std::int64_t h, std::int64_t m, std::int64_t s) {
        return QStringLiteral("%1:%2:%3")
            .arg(h, 2, 10, QChar('0'))
            .arg(m, 2, 10, QChar('0'))
            .arg(s, 2, 10, QChar('0'));
    };
    // 1.5 gives "36:00:00".
    if (timeOnly) // a duration may pass 24 hours
        return hms(seconds / 3600, seconds / 60 % 60, seconds % 60);
    // 0.5 gives "12:00:00", but exactly 0 goes on and is written as a date.
    if (days == 0 && rest != 0)
        return hms(rest / 3600, rest / 60 % 60, rest % 60);
    QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    std::int64_t d = days;
    // Serial 1 thus gives 1900-01-01 and 59 gives 1900-02-28; from 61, which is 1900-03-01, the
    // base date fits without a shift.
    if (!date1904 && d < 60)
        d += 1; // the 1900 system counts a 29 February 1900 that never was
    const QString date = base.addDays(d).toString(Qt::ISODate);
    if (rest == 0)
        return date;
    return date + 'T' + hms(rest / 3600, rest / 60 % 60, rest % 60);
}

} // namespace zelvo::detail
