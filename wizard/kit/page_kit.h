#pragma once
// Small pieces every page uses: reading members of gateway records and building widgets
// in the named looks.
#include "settings/groups/values.h"
#include "zelvo/link/link.h"
#include "zelvo/link/record.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace zelvo::wizard {

using settings::flagMember;
using settings::integerMember;
using zelvo::recordOf;
using zelvo::textOf;

// A grid in `frame` (in a fresh inner widget when the frame has a layout already).
QGridLayout* gridOf(QWidget* frame);

// The minimum widths of a page grid's two columns, in pixels.
struct GridColumns {
    int first = 0;
    int second = 0;
};

// A page's grid and the widget it lays out: everything placed in the grid is made with
// `host` as its parent.
struct PageGrid {
    QGridLayout* grid = nullptr;
    QWidget* host = nullptr;
};

// The grid of a page without a title, in `frame` (see gridOf), with its column widths.
PageGrid pageGrid(QWidget* frame, GridColumns columns);
// A page's grid headed by its title, in the standard look (`titleWidthChars` > 0 overrides the
// look's width), and a separator across both columns: they take rows 0 and 1, so the page's
// own rows begin at 2.
PageGrid titledGrid(QWidget* frame, GridColumns columns, const QString& title,
                    int titleWidthChars = 0);

QFrame* separator(QWidget* parent);
// A button that never takes the keyboard focus.
QPushButton* button(const QString& text, QWidget* parent);
QLabel* fieldLabel(const QString& text, QWidget* parent, int widthChars = 0);
QLineEdit* entry(QWidget* parent, bool masked = false);
// A menu that never takes the keyboard focus, with nothing chosen. Its entries show in the
// window's language; each keeps its English text as its data, and that is what pages compare,
// choose by and store: the values written never depend on the language shown.
QComboBox* menuOf(QWidget* parent, const QStringList& entries);
void setMenuEntries(QComboBox* menu, const QStringList& entries);
// The chosen entry's English text; the placeholder (a value the menu does not offer) when
// nothing is chosen.
QString chosenEntry(const QComboBox* menu);
// The position of the entry with English text `entry`; -1 for none.
int entryPosition(const QComboBox* menu, const QString& entry);
// Greys a field out (false) or makes it editable again. A field greyed while it holds the
// keyboard focus gives it up to no one: the toolkit would hand it to the next field with its
// text selected, and the next keystroke would replace a value the installer never chose.
void setFieldEnabled(QWidget* field, bool enabled);
// Takes the keyboard focus from where the installer cannot see or edit: a field on a page that
// is not shown, or one greyed out. Typing then goes nowhere until a field is chosen.
void dropStrayFocus(QWidget* window);

} // namespace zelvo::wizard
