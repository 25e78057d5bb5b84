// The order in which gateways found on the network are listed.
#include "zelvo/link/discovery.h"

namespace zelvo {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The end of the run starting at `i`: digits when `s[i]` is one, else everything up to the
// next digit.
qsizetype runEnd(const QString& s, qsizetype i) {
    const bool digits = isDigit(s[i]);
    while (i < s.size() && isDigit(s[i]) == digits)
        ++i;
    return i;
}

// Two runs of digits as numbers of any length: leading zeros dropped, then the longer number
// is the larger, then digit by digit.
int compareNumbers(QStringView a, QStringView b) {
    while (a.size() > 1 && a.front() == QLatin1Char('0'))
        a = a.mid(1);
    while (b.size() > 1 && b.front() == QLatin1Char('0'))
        b = b.mid(1);
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}

} // namespace

bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const qsizetype ei = runEnd(a, i), ej = runEnd(b, j);
        const QStringView ra = QStringView(a).mid(i, ei - i), rb = QStringView(b).mid(j, ej - j);
        // A number against text: their first characters decide, as in plain order.
        const int c = isDigit(a[i]) && isDigit(b[j]) ? compareNumbers(ra, rb)
                                                     : ra.compare(rb, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        i = ei;
        j = ej;
    }
    if ((i < a.size()) != (j < b.size()))
        return j < b.size(); // the shorter one, when one is the start of the other
    // Equal but for case or leading zeros: plain order keeps them apart.
    return a < b;
}

} // namespace zelvo
