#pragma once
// A setting group's widgets bound through its field table: one widget per field, filled from
// the group's values, read back into them, and refused values marked by the table's own checks.
#include "settings/fields/fields.h"

#include <QString>
#include <Qt>
#include <optional>
#include <string_view>
#include <vector>

class QGridLayout;
class QLabel;
class QWidget;

namespace zelvo::wizard {

// The page's caption of a field: the table's caption, numbered from 1 for an array element
// ("Dns 2").
QString pageCaption(const settings::FieldInfo& field);
// The widget a field's form asks for: an entry for numbers and texts (masked for a secret), a
// menu of its names for the coded forms.
QWidget* fieldWidget(const settings::FieldInfo& field, QWidget* host);
// Shows `value` in the field's widget. A menu shows a number its list does not offer as its
// text, and any other code it has no entry for as nothing, with no entry chosen; reading it
// back then keeps the value held.
void showFieldValue(const settings::FieldInfo& field, QWidget* widget,
                    const settings::FieldValue& value);
// Whether the widget shows nothing yet: an empty entry, a menu with no choice and no text.
bool fieldWidgetEmpty(const QWidget* widget);
// Empties the widget: no text, no choice, no refusal mark.
void clearFieldWidget(QWidget* widget);
// The value the widget holds; nothing when its text is no value of the field's form (a number
// field holding letters) or a menu has no entry chosen.
std::optional<settings::FieldValue> fieldWidgetValue(const settings::FieldInfo& field,
                                                     const QWidget* widget);
// Why the widget's value cannot be written (a number field's text that is no whole number
// among them); nothing when it can.
std::optional<settings::FieldRefusal> fieldWidgetRefusal(const settings::FieldInfo& field,
                                                         const QWidget* widget);
// Marks the widget refused or accepted as fieldWidgetRefusal says; true when accepted.
bool markFieldWidget(const settings::FieldInfo& field, QWidget* widget);

// The rows of one group on a page: the fields of `table` named by `paths` (as a settings file
// names them: "ip_addr", "dns[1]"; all of the table's when none are named), in that order.
// The page places each row's label and widget in its own layout.
namespace detail {
void placeRow(QGridLayout* grid, int row, QLabel* label, QWidget* widget,
              Qt::Alignment captionAlign, Qt::Alignment widgetAlign);
QLabel* rowLabel(const settings::FieldInfo& field, QWidget* host);
bool pathIs(const settings::FieldInfo& field, std::string_view path);
[[noreturn]] void noSuchRow(std::string_view path);
} // namespace detail

// The rows of a table but those named (the fields a page shows in a way of its own).
struct AllBut {
    std::vector<std::string_view> paths;
};

template <class V> class FieldRows {
public:
    struct Row {
        const settings::Field<V>* field;
        QLabel* label;
        QWidget* widget;
    };

    FieldRows(const settings::FieldTable<V>& table, QWidget* host,
              const std::vector<std::string_view>& paths = {});
    FieldRows(const settings::FieldTable<V>& table, QWidget* host, const AllBut& except);

    const std::vector<Row>& rows() const { return m_rows; }
    // The widget of the field at `path`; a path the rows do not hold is a fault of the caller's.
    QWidget* widget(std::string_view path) const { return rowAt(path).widget; }
    template <class W> W* widgetAs(std::string_view path) const {
        return static_cast<W*>(widget(path));
    }
    const settings::Field<V>& field(std::string_view path) const { return *rowAt(path).field; }

    // Puts the rows into `grid` from `firstRow` on, one row each: the caption in column 0, the
    // widget in column 1, both moved into the grid's widget. Gives the row after the last.
    int place(QGridLayout* grid, int firstRow, Qt::Alignment captionAlign = {},
              Qt::Alignment widgetAlign = {}) const {
        for (const Row& r : m_rows)
            detail::placeRow(grid, firstRow++, r.label, r.widget, captionAlign, widgetAlign);
        return firstRow;
    }

    // Shows every field's value.
    void show(const V& values) const {
        for (const Row& r : m_rows)
            showFieldValue(*r.field, r.widget, r.field->get(values));
    }
    // Shows the values only in widgets that show nothing yet: what was edited on an earlier
    // visit stays.
    void fillEmpty(const V& values) const {
        for (const Row& r : m_rows)
            if (fieldWidgetEmpty(r.widget))
                showFieldValue(*r.field, r.widget, r.field->get(values));
    }
    // Empties every widget: the next fillEmpty shows a gateway's values in all of them.
    void clear() const {
        for (const Row& r : m_rows)
            clearFieldWidget(r.widget);
    }
    // Reads every widget holding a value into `values`; the others keep what `values` holds.
    void read(V& values) const {
        for (const Row& r : m_rows)
            if (auto v = fieldWidgetValue(*r.field, r.widget))
                r.field->set(values, *v);
    }
    // Marks every row refused or accepted; the refused rows' fields, in row order.
    std::vector<const settings::FieldInfo*> mark() const {
        std::vector<const settings::FieldInfo*> refused;
        for (const Row& r : m_rows)
            if (!markFieldWidget(*r.field, r.widget))
                refused.push_back(r.field);
        return refused;
    }

private:
    const Row& rowAt(std::string_view path) const;
    std::vector<Row> m_rows;
};

template <class V>
FieldRows<V>::FieldRows(const settings::FieldTable<V>& table, QWidget* host,
                        const std::vector<std::string_view>& paths) {
    const auto add = [&](const settings::Field<V>& f) {
        m_rows.push_back({&f, detail::rowLabel(f, host), fieldWidget(f, host)});
    };
    if (paths.empty()) {
        for (const settings::Field<V>& f : table)
            add(f);
        return;
    }
    for (std::string_view path : paths) {
        bool found = false;
        for (const settings::Field<V>& f : table)
            if (detail::pathIs(f, path)) {
                add(f);
                found = true;
                break;
            }
        if (!found)
            detail::noSuchRow(path);
    }
}

template <class V>
FieldRows<V>::FieldRows(const settings::FieldTable<V>& table, QWidget* host, const AllBut& except) {
    for (const settings::Field<V>& f : table) {
        bool skipped = false;
        for (std::string_view path : except.paths)
            skipped = skipped || detail::pathIs(f, path);
        if (!skipped)
            m_rows.push_back({&f, detail::rowLabel(f, host), fieldWidget(f, host)});
    }
}

template <class V>
const typename FieldRows<V>::Row& FieldRows<V>::rowAt(std::string_view path) const {
    for (const Row& r : m_rows)
        if (detail::pathIs(*r.field, path))
            return r;
    detail::noSuchRow(path);
}

} // namespace zelvo::wizard
