#pragma once
// Text from a gateway or a file made safe to print: nothing in it can move the cursor, paint
// the terminal, break a line or turn the reading order around.
#include <QString>

namespace zelvo::settings {

// `text` with every control character (U+0000-U+001F, U+007F, U+0080-U+009F), every line or
// paragraph separator (U+2028, U+2029) and every bidirectional formatting character (U+061C,
// U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) written as "\uXXXX" (lower-case hex, as the
// wire writes it). A backslash stays as it is, except where it would be read as the start of
// such an escape (before "u", before another backslash or before a character made visible):
// there it is doubled. So ordinary text, paths with backslashes and every other character
// (letters, marks, emoji) read as they are, and the original can always be told back.
// For what is printed or shown; never for JSON outputs or what is written to a gateway.
QString visibleText(const QString& text);

// Each of `lines` made visible.
QStringList visibleLines(const QStringList& lines);

} // namespace zelvo::settings
