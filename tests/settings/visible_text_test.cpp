// Text from outside made safe to print: what could steer a terminal is shown as an escape,
// everything else stays as it is, and the original can be told back.
#include "settings/fields/visible_text.h"

#include <gtest/gtest.h>

using zelvo::settings::visibleText;

namespace {

// Reads a visible text back: "\\" is one backslash, "\uXXXX" one character, any other
// backslash itself.
QString original(const QString& shown) {
    QString out;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // A backslash at the very end has nothing after it to form a pair, so it falls through and
        // is copied as itself.
        if (shown[i] == QLatin1Char('\\') && i + 1 < shown.size()) {
            if (shown[i + 1] == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                // Skipping the second backslash keeps it from starting an escape: a doubled
                // backslash followed by u001b reads back as one backslash and the plain text
                // u001b.
                ++i;
                continue;
            }
            // The bound asks for four more characters after the u; a shorter tail is ordinary
            // text.
            if (shown[i + 1] == QLatin1Char('u') && i + 5 < shown.size()) {
                out += QChar(char16_t(shown.mid(i + 2, 4).toUInt(nullptr, 16)));
                i += 5;
                continue;
            }
        }
        out += shown[i];
    }
    return out;
}

TEST(VisibleText, SteeringCharactersShowAsEscapesAndTheRestStays) {
    struct Case {
        const char* name;
        QString text;
        QString shown;
    };
    // Holds accents, a combining mark, right-to-left letters and an emoji stored as two UTF-16
    // units; none of these may be escaped.
    const QString longName = QString::fromUtf8(
        "Dachanlage Süd-Ost – Wärmepumpe Nr. 3 / 東京 屋上 / Ελληνικά / مرحبا 🌞 e\u0301");
    // A backslash is doubled only where it would otherwise be misread. Of two in a row, the first
    // stands before a backslash and is doubled, the second stands before b and stays, which makes
    // three. Reading back pairs the first two and copies the third.
    const Case cases[] = {
        {"ESC paints", QStringLiteral("a\x1b[31mred"), QStringLiteral("a\\u001b[31mred")},
        {"CR returns", QStringLiteral("ok\rXX"), QStringLiteral("ok\\u000dXX")},
        {"LF breaks the line", QStringLiteral("one\ntwo"), QStringLiteral("one\\u000atwo")},
        {"NUL", QString(QChar(0)) + QStringLiteral("x"), QStringLiteral("\\u0000x")},
        {"tab and DEL", QStringLiteral("a\tb\x7f"), QStringLiteral("a\\u0009b\\u007f")},
        {"C1 control", QString::fromUtf8("a\u009bb"), QStringLiteral("a\\u009bb")},
        {"right-to-left override", QString::fromUtf8("abc\u202Etxt.exe"),
         QStringLiteral("abc\\u202etxt.exe")},
        {"isolates and marks", QString::fromUtf8("\u2066x\u2069\u200e\u200f\u061c"),
         QStringLiteral("\\u2066x\\u2069\\u200e\\u200f\\u061c")},
        {"line separator", QString::fromUtf8("a\u2028b"), QStringLiteral("a\\u2028b")},
        {"a long ordinary Unicode name stays", longName, longName},
        {"an ordinary backslash stays", QStringLiteral("C:\\plants\\site 1"),
         QStringLiteral("C:\\plants\\site 1")},
        {"a backslash read as an escape is doubled", QStringLiteral("\\u001b"),
         QStringLiteral("\\\\u001b")},
        {"backslashes in a row", QStringLiteral("a\\\\b"), QStringLiteral("a\\\\\\b")},
        {"a backslash before an escape", QStringLiteral("a\\\x1b"), QStringLiteral("a\\\\\\u001b")},
        {"a backslash at the end", QStringLiteral("end\\"), QStringLiteral("end\\")},
        {"empty", QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(visibleText(c.text), c.shown) << c.name;
        // Reading back must give the input exactly, so no two texts in the table may be shown
        // alike.
        EXPECT_EQ(original(visibleText(c.text)), c.text) << c.name;
    }
}

// Characters a terminal acts on, or that turn the reading order around.
bool steers(char16_t u) {
    // Embeddings, overrides and isolates are recognised by Qt's direction class; the three
    // direction marks have no such class here and are listed by code.
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029 ||
           QChar(u).direction() == QChar::DirLRE || QChar(u).direction() == QChar::DirRLE ||
           QChar(u).direction() == QChar::DirLRO || QChar(u).direction() == QChar::DirRLO ||
           QChar(u).direction() == QChar::DirPDF || QChar(u).direction() == QChar::DirLRI ||
           QChar(u).direction() == QChar::DirRLI || QChar(u).direction() == QChar::DirFSI ||
           QChar(u).direction() == QChar::DirPDI || u == 0x200E || u == 0x200F || u == 0x061C;
}

TEST(VisibleText, NothingThatSteersATerminalIsLeft) {
    // The range ends above the line separators and direction controls around U+2028 and U+2066, so
    // it takes in every code that steers() lists by number.
    for (char16_t c = 0; c < 0x2100; ++c) {
        // The closing backslash follows each character in turn. When that character is a backslash
        // too, this also tries two in a row at the end of the text.
        const QString shown = visibleText(QStringLiteral("x") + QChar(c) + QStringLiteral("\\"));
        for (const QChar s : shown)
            EXPECT_FALSE(steers(s.unicode()))
                << "U+" << std::hex << unsigned(c) << " left " << unsigned(s.unicode());
        EXPECT_EQ(original(shown), QStringLiteral("x") + QChar(c) + QStringLiteral("\\"));
    }
}

} // namespace
