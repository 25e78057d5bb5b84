// Small pieces every page uses: record members, widgets in the named looks.
#include "wizard/kit/page_kit.h"

#include "wizard/kit/looks.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <climits>

namespace zelvo::wizard {

// Qt lets a widget own only one layout, so a frame that already has one gets a child widget to
// carry the new grid. Callers therefore take the parent for their widgets from the grid, not from
// `frame`.
QGridLayout* gridOf(QWidget* frame) {
    if (!frame->layout())
        return new QGridLayout(frame);
    auto* inner = new QWidget(frame);
    frame->layout()->addWidget(inner);
    return new QGridLayout(inner);
}

PageGrid pageGrid(QWidget* frame, GridColumns columns) {
    QGridLayout* grid = gridOf(frame);
    grid->setColumnMinimumWidth(0, columns.first);
    grid->setColumnMinimumWidth(1, columns.second);
    // The parent is `frame` itself or the inner widget made by gridOf, whichever the grid really
    // lays out.
    return {grid, grid->parentWidget()};
}

PageGrid titledGrid(QWidget* frame, GridColumns columns, const QString& title,
                    int titleWidthChars) {
    const PageGrid page = pageGrid(frame, columns);
    auto* label = new QLabel(title, page.host);
    applyLook(label, Look::Standard, titleWidthChars);
    page.grid->addWidget(label, 0, 0, 1, 2);
    page.grid->addWidget(separator(page.host), 1, 0, 1, 2);
    return page;
}

QFrame* separator(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QPushButton* button(const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QComboBox* menuOf(QWidget* parent, const QStringList& entries) {
    auto* menu = new QComboBox(parent);
    setMenuEntries(menu, entries);
    // Filling an empty combo box selects its first entry, so the choice is cleared after the
    // filling, not before.
    menu->setCurrentIndex(-1);
    menu->setFocusPolicy(Qt::NoFocus);
    return menu;
}

void setMenuEntries(QComboBox* menu, const QStringList& entries) {
    for (const QString& e : entries)
        menu->addItem(settings::menuWord(e, settings::Wording::Shown), e);
}

QString chosenEntry(const QComboBox* menu) {
    return menu->currentIndex() >= 0 ? menu->currentData().toString() : menu->placeholderText();
}

int entryPosition(const QComboBox* menu, const QString& entry) {
    // The search compares the stored data, so a translated text as shown on screen would not be
    // found.
    return menu->findData(entry);
}

QLabel* fieldLabel(const QString& text, QWidget* parent, int widthChars) {
    auto* label = new QLabel(text, parent);
    applyLook(label, Look::FieldLabel, widthChars);
    return label;
}

QLineEdit* entry(QWidget* parent, bool masked) {
    auto* e = new QLineEdit(parent);
    applyLook(e, Look::Standard);
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// The focus is cleared before the field is disabled, because Qt moves it on during the disabling.
// The ancestor test covers a compound field whose inner widget holds the focus.
void setFieldEnabled(QWidget* field, bool enabled) {
    if (!enabled) {
        QWidget* focus = field->window()->focusWidget();
        if (focus && (focus == field || field->isAncestorOf(focus)))
            focus->clearFocus();
    }
    field->setEnabled(enabled);
}

void dropStrayFocus(QWidget* window) {
    if (!window)
        return;
    QWidget* focus = window->focusWidget();
    // Visibility is judged relative to the window, so a field on a hidden page counts as hidden,
    // while one on the shown page passes even if the window itself is not on screen.
    if (focus && (!focus->isVisibleTo(window) || !focus->isEnabled()))
        focus->clearFocus();
}

} // namespace zelvo::wizard
