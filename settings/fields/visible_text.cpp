// Control and bidirectional characters written as escapes, backslashes kept unambiguous.
#include "settings/fields/visible_text.h"

#include <QStringList>

namespace zelvo::settings {

namespace {

// Decides which characters would act on a display instead of being seen, and rewrites text so that
// they appear as escapes. Text that needs no change comes back after one scan; otherwise the
// rewriting starts at the first character of interest.
bool madeVisible(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString visibleText(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && !madeVisible(text[i].unicode()) && text[i] != QLatin1Char('\\'))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    out.reserve(text.size() + 16);
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (madeVisible(c)) {
            out += QStringLiteral("\\u%1").arg(unsigned(c), 4, 16, QLatin1Char('0'));
        } else if (c == u'\\') {
            const char16_t next = i + 1 < text.size() ? text[i + 1].unicode() : u'\0';
            const bool readAsEscape =
                i + 1 < text.size() && (next == u'u' || next == u'\\' || madeVisible(next));
            out += readAsEscape ? QStringLiteral("\\\\") : QStringLiteral("\\");
        } else {
            out += text[i];
        }
    }
    return out;
}

QStringList visibleLines(const QStringList& lines) {
    QStringList out;
    out.reserve(lines.size());
    for (const QString& line : lines)
        out << visibleText(line);
    return out;
}

} // namespace zelvo::settings
