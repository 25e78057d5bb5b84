// Widgets of a setting group's fields: made, filled, read back and marked through its table.
#include "wizard/kit/field_rows.h"

#include "wizard/kit/looks.h"
#include "wizard/kit/page_kit.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>
#include <string>

namespace zelvo::wizard {

namespace {

using settings::FieldForm;
using settings::FieldInfo;
using settings::FieldValue;

// Splits the forms in two: the coded ones get a combo box, the others a line edit. fieldWidget and
// fieldWidgetRefusal both rely on this answer, and a form counted here also needs its entries in
// menuEntries, or its menu comes up empty.
bool isMenu(const FieldInfo& f) {
    switch (f.form) {
    case FieldForm::NoYes:
    case FieldForm::FalseTrue:
    case FieldForm::Named:
    case FieldForm::Listed:
    case FieldForm::Flag:
        return true;
    case FieldForm::Number:
    case FieldForm::Text:
    case FieldForm::Offset:
        break;
    }
    return false;
}

// The menu's entries in the order of the codes they stand for.
QStringList menuEntries(const FieldInfo& f) {
    switch (f.form) {
    case FieldForm::NoYes:
    case FieldForm::FalseTrue:
        // The LL suffix matters: entryValue gives long long for these forms, and the two must name
        // the same codes, 0 for the first entry and 1 for the second.
        return {settings::fieldText(f, 0LL), settings::fieldText(f, 1LL)};
    case FieldForm::Flag:
        return {settings::fieldText(f, false), settings::fieldText(f, true)};
    case FieldForm::Named:
    case FieldForm::Listed:
        return f.names ? *f.names : QStringList();
    case FieldForm::Number:
    case FieldForm::Text:
    case FieldForm::Offset:
        break;
    }
    return {};
}

// The value the menu's entry `index` stands for.
FieldValue entryValue(const FieldInfo& f, int index) {
    // A flag is held as a bool. Variants holding different types never compare equal, so a plain
    // index here would keep entryOf from finding either entry.
    if (f.form == FieldForm::Flag)
        return index == 1;
    // Explicit codes go before position: with codes 3 and 7, entry 1 stands for 7. There must be a
    // code for every name.
    if (f.codes)
        return f.codes->at(static_cast<size_t>(index));
    // The entry's text is itself the number, so "9600" gives 9600 wherever it stands in the list.
    if (f.form == FieldForm::Listed)
        return f.names->at(index).toLongLong();
    return static_cast<long long>(index);
}

// The entry standing for `value`; -1 for none.
int entryOf(const FieldInfo& f, const FieldValue& value) {
    const QStringList entries = menuEntries(f);
    // Where two entries stand for the same value, the first is chosen.
    for (int i = 0; i < entries.size(); ++i)
        if (entryValue(f, i) == value)
            return i;
    return -1;
}

} // namespace

QString pageCaption(const FieldInfo& f) {
    const QString caption = settings::fieldCaption(f, settings::Wording::Shown);
    return f.element < 0 ? caption : QStringLiteral("%1 %2").arg(caption).arg(f.element + 1);
}

QWidget* fieldWidget(const FieldInfo& f, QWidget* host) {
    if (!isMenu(f))
        return entry(host, f.secret);
    return menuOf(host, menuEntries(f));
}

void showFieldValue(const FieldInfo& f, QWidget* widget, const FieldValue& value) {
    if (auto* m = qobject_cast<QComboBox*>(widget)) {
        const int index = entryOf(f, value);
        QString shown;
        // A number the list does not offer (a gateway's own baud rate) is shown as it is; a code
        // without a name as nothing.
        if (index < 0 && f.form == FieldForm::Listed)
            shown = settings::fieldText(f, value);
        // Set even when an entry was found, so that the text of an earlier unlisted number does
        // not linger.
        m->setPlaceholderText(shown);
        // With index -1 the combo box shows its placeholder text. An unlisted 12345 is thus
        // visible, yet fieldWidgetValue gives nothing for it and FieldRows::read leaves the held
        // 12345 alone.
        m->setCurrentIndex(index);
        return;
    }
    auto* e = qobject_cast<QLineEdit*>(widget);
    if (!e)
        return;
    // A value that is neither a number nor a text leaves the entry as it was.
    if (const auto* n = std::get_if<long long>(&value))
        e->setText(QString::number(*n));
    else if (const auto* t = std::get_if<QString>(&value))
        e->setText(*t);
}

bool fieldWidgetEmpty(const QWidget* widget) {
    // A placeholder counts as content, so fillEmpty does not replace an unlisted number already
    // shown.
    if (const auto* m = qobject_cast<const QComboBox*>(widget))
        return m->currentIndex() < 0 && m->placeholderText().isEmpty();
    if (const auto* e = qobject_cast<const QLineEdit*>(widget))
        return e->text().isEmpty();
    return false;
}

void clearFieldWidget(QWidget* widget) {
    if (auto* m = qobject_cast<QComboBox*>(widget)) {
        // Both resets are needed: with the placeholder left in place, fieldWidgetEmpty would say
        // false and the next fillEmpty would skip this menu.
        m->setPlaceholderText(QString());
        m->setCurrentIndex(-1);
    } else if (auto* e = qobject_cast<QLineEdit*>(widget)) {
        e->clear();
        applyLook(e, Look::Standard);
    }
}

std::optional<FieldValue> fieldWidgetValue(const FieldInfo& f, const QWidget* widget) {
    if (const auto* m = qobject_cast<const QComboBox*>(widget)) {
        if (m->currentIndex() < 0)
            return std::nullopt;
        return entryValue(f, m->currentIndex());
    }
    const auto* e = qobject_cast<const QLineEdit*>(widget);
    if (!e)
        return std::nullopt;
    // Decided by the form, not by the look of the text: "123" in a text field stays a text.
    if (f.form == FieldForm::Text)
        return FieldValue(e->text());
    if (const auto n = settings::wholeNumber(e->text()))
        return FieldValue(*n);
    return std::nullopt;
}

std::optional<settings::FieldRefusal> fieldWidgetRefusal(const FieldInfo& f,
                                                         const QWidget* widget) {
    // A menu offers only values of its own, and one with no choice keeps the held value, so there
    // is nothing to refuse.
    if (isMenu(f))
        return std::nullopt;
    const auto value = fieldWidgetValue(f, widget);
    if (!value)
        return settings::refusal(settings::fieldPath(f), QCoreApplication::translate("field_rows", "not a whole number"));
    return settings::fieldRefusal(f, *value);
}

bool markFieldWidget(const FieldInfo& f, QWidget* widget) {
    const bool ok = !fieldWidgetRefusal(f, widget);
    // Only entries carry the mark; menus are accepted by fieldWidgetRefusal anyway.
    if (qobject_cast<QLineEdit*>(widget))
        applyLook(widget, ok ? Look::Standard : Look::Invalid);
    return ok;
}

namespace detail {

void placeRow(QGridLayout* grid, int row, QLabel* label, QWidget* widget,
              Qt::Alignment captionAlign, Qt::Alignment widgetAlign) {
    // The grid must already be installed on a widget: without one this is null, and setParent
    // would turn label and widget into windows of their own.
    QWidget* host = grid->parentWidget();
    label->setParent(host);
    widget->setParent(host);
    grid->addWidget(label, row, 0, captionAlign);
    grid->addWidget(widget, row, 1, widgetAlign);
}

QLabel* rowLabel(const FieldInfo& f, QWidget* host) {
    return fieldLabel(pageCaption(f), host);
}

bool pathIs(const FieldInfo& f, std::string_view path) {
    // The size is passed along because a string_view need not end in a null character.
    return settings::fieldPath(f) == QLatin1String(path.data(), qsizetype(path.size()));
}

void noSuchRow(std::string_view path) {
    // Throwing keeps the promise of [[noreturn]], on which rowAt relies to end without a return
    // value.
    throw std::logic_error("no such row: " + std::string(path));
}

} // namespace detail

} // namespace zelvo::wizard
