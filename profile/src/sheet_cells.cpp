// Whole numbers read from workbook cells for the profile compiler.
#include "sheet_cells.h"

#include <cmath>

namespace zelvo::profile::detail {

// Turns cell content into whole numbers for the row compiler. Text that is not a plain signed
// integer gives nothing, while a number too large to pack is clamped to plus or minus kHuge, so
// callers can report it instead of meeting an overflow. Typed cells that hold text go through the
// same parser.
std::optional<std::int64_t> wholeFromText(const QString& text) {
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        negative = t[i++] == '-';
    if (i == t.size())
        return std::nullopt;
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        // Saturates at kHuge, which no word can hold, without ever overflowing.
        const int digit = t[i].unicode() - '0';
        // Once v is kHuge the test holds for each further digit, so it stays there while the
        // remaining characters are still checked.
        v = v > (kHuge - digit) / 10 ? kHuge : v * 10 + digit;
    }
    return negative ? -v : v;
}

std::optional<std::int64_t> wholeFromTyped(const Cell& c) {
    if (c.isText())
        return wholeFromText(c.text);
    if (c.isNumber()) {
        if (!std::isfinite(c.number))
            return std::nullopt;
        const double t = std::trunc(c.number);
        // The range is tested before the cast, because converting a double that does not fit into
        // int64 is undefined.
        if (std::fabs(t) >= double(kHuge))
            return t < 0 ? -kHuge : kHuge;
        return std::int64_t(t);
    }
    return std::nullopt;
}

bool onlyDigits(const QString& t) {
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace zelvo::profile::detail
