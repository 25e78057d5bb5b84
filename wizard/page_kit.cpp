// Small pieces every page uses: record members, widgets in the named looks.
#include "zelvo/wizard/page_kit.h"

#include "zelvo/wizard/looks.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <climits>

namespace zelvo::wizard {

// Builds the small widgets and grids the pages share, and takes keyboard focus from fields that
// can no longer use it. New widgets get the caller's parent, which then owns them through Qt.
QGridLayout* gridOf(QWidget* frame) {
    if (!frame->layout())
        return new QGridLayout(frame);
    // A widget holds only one layout, so a frame that already has one gets a child to carry the
    // grid.
    auto* inner = new QWidget(frame);
    frame->layout()->addWidget(inner);
    return new QGridLayout(inner);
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

void setFieldEnabled(QWidget* field, bool enabled) {
    if (!enabled) {
        // Disabling the focused widget makes Qt pass focus to the next in the tab chain; clearing
        // it first prevents that.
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
    // isVisibleTo ignores whether the window itself is shown, so a hidden window does not lose its
    // focus.
    if (focus && (!focus->isVisibleTo(window) || !focus->isEnabled()))
        focus->clearFocus();
}

} // namespace zelvo::wizard
