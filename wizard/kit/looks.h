#pragma once
// The named looks every page uses, as one style sheet, and the shared layout constants.
#include <QString>

class QWidget;

namespace zelvo::wizard {

inline constexpr int colwidth = 200;   // minimum width of a page's first grid column
inline constexpr int buttonwidth = 15; // characters, buttons and the standard label look
inline constexpr int colpadx = 5;
inline constexpr int colpady = 3;

enum class Look {
    Standard,   // standard label look / standard entry look (by widget kind)
    Link,       // "B.TLabel": blue, left-aligned, 18 characters
    FieldLabel, // "Bk.TLabel": black, left-aligned, 18 characters
    Invalid,    // "R.TLabel": white on red
};

// The application-wide style sheet holding every named look.
QString styleSheet();

// Gives `widget` one of the named looks (re-polishes it so the change shows at once).
// `widthChars` > 0 overrides the look's width in characters.
void applyLook(QWidget* widget, Look look, int widthChars = 0);
Look lookOf(const QWidget* widget);

} // namespace zelvo::wizard
