// The natural order of names: digit runs by value, letters without regard to case.
#include "zelvo/link/natural_order.h"

namespace zelvo {

namespace {

// -1, 0 or 1 as the digit run `a` is smaller, equal or larger in value than `b`.
int compareNumbers(QStringView a, QStringView b) {
    while (a.size() > 1 && a.front() == QLatin1Char('0')) {
        a = a.mid(1);
    }
    while (b.size() > 1 && b.front() == QLatin1Char('0')) {
        b = b.mid(1);
    }
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

qsizetype digitRun(QStringView s, qsizetype from) {
    qsizetype end = from;
    while (end < s.size() && s[end].isDigit()) {
        ++end;
    }
    return end;
}

} // namespace

bool naturalLess(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype endA = digitRun(a, i);
            const qsizetype endB = digitRun(b, j);
            const int c =
                compareNumbers(QStringView(a).mid(i, endA - i), QStringView(b).mid(j, endB - j));
            if (c != 0) {
                return c < 0;
            }
            i = endA;
            j = endB;
            continue;
        }
        const QChar x = a[i].toCaseFolded();
        const QChar y = b[j].toCaseFolded();
        if (x != y) {
            return x < y;
        }
        ++i;
        ++j;
    }
    if ((i < a.size()) != (j < b.size())) {
        return j < b.size(); // the shorter name first
    }
    return a < b;
}

} // namespace zelvo
