// The named looks: fonts, colours and widths of labels, entries and buttons in one place.
#include "wizard/kit/looks.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVariant>
#include <QWidget>

namespace zelvo::wizard {

namespace {

constexpr const char* kLookProperty = "look";

// Width of `chars` average digits of `font`, as a width given in characters is meant.
int charsToPixels(const QFont& font, int chars) {
    return QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) * chars;
}

QFont helvetica(int points) {
    QFont font(QStringLiteral("Helvetica"));
    font.setPointSize(points);
    return font;
}

const char* lookName(Look look) {
    switch (look) {
    case Look::Standard:
        return "";
    case Look::Link:
        return "B.TLabel";
    case Look::FieldLabel:
        return "Bk.TLabel";
    case Look::Invalid:
        return "R.TLabel";
    }
    return "";
}

} // namespace

QString styleSheet() {
    const int buttonPx = charsToPixels(helvetica(12), buttonwidth);
    const int styledPx = charsToPixels(helvetica(10), 18);
    // Later rules win over earlier ones of the same weight: the disabled background comes
    // after the pressed one so a disabled button stays white whatever the pointer does.
    return QStringLiteral(R"(
QWidget#zelvoWindow, QFrame, QCheckBox, QRadioButton { background-color: white; }
QPushButton {
    color: white; background-color: #ffa500; border: 0px solid white;
    font-family: "Helvetica"; font-size: 12pt; min-width: %1px; padding: 4px 2px;
}
QPushButton:pressed { background-color: #ffd382; }
QPushButton:disabled { background-color: white; color: white; }
QLineEdit { font-family: "Helvetica"; font-size: 10pt; }
QLabel {
    color: black; background-color: white; border: 0px solid white;
    font-family: "Helvetica"; font-size: 12pt; min-width: %1px;
    qproperty-alignment: AlignCenter;
}
QLabel[look="B.TLabel"], QLabel[look="Bk.TLabel"], QLabel[look="R.TLabel"] {
    font-size: 10pt; min-width: %2px; qproperty-alignment: 'AlignLeft | AlignVCenter';
}
QLabel[look="B.TLabel"] { color: blue; }
QLabel[look="Bk.TLabel"][centred="true"] { qproperty-alignment: AlignCenter; }
QLineEdit[look="Bk.TLabel"] {
    color: black; background-color: white; border: 0px solid white;
    font-family: "Helvetica"; font-size: 10pt; min-width: %2px;
}
QLabel[look="R.TLabel"], QLineEdit[look="R.TLabel"] {
    color: white; background-color: red;
    font-family: "Helvetica"; font-size: 10pt;
}
)")
        .arg(buttonPx)
        .arg(styledPx);
}

void applyLook(QWidget* widget, Look look, int widthChars) {
    if (!widget) {
        return;
    }
    widget->setProperty(kLookProperty, QString::fromLatin1(lookName(look)));
    // Re-polish so the new property selects its rules at once.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
    if (widthChars > 0) {
        const bool small = look != Look::Standard || qobject_cast<QLineEdit*>(widget);
        widget->setMinimumWidth(charsToPixels(helvetica(small ? 10 : 12), widthChars));
    }
}

Look lookOf(const QWidget* widget) {
    const QString name = widget ? widget->property(kLookProperty).toString() : QString();
    for (Look look : {Look::Link, Look::FieldLabel, Look::Invalid}) {
        if (name == QLatin1String(lookName(look))) {
            return look;
        }
    }
    return Look::Standard;
}

} // namespace zelvo::wizard
