// The real message boxes and file choosers.
#include "wizard/kit/dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace zelvo::wizard {

namespace {

// Drops clicks and keys: made while the window waited for the gateway, they were held back,
// and a dialog must neither act on them nor be answered by them.
class HeldInputFilter final : public QObject {
protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            return true;
        default:
            return false;
        }
    }
};

// A message box that places itself once it knows its size: a box lays out its text only as it
// is shown, and a wide one (a workbook fault, a gateway that cannot be reached) is far wider
// than the narrow window.
class PlacedMessageBox final : public QMessageBox {
public:
    PlacedMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                     QMessageBox::StandardButtons buttons, QWidget* anchor)
        : QMessageBox(icon, title, text, buttons), m_anchor(anchor) {}

protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event); // sizes the box
        // Sent before the box reaches the screen: placed here, it never shows elsewhere.
        QWidget* anchor = m_anchor && m_anchor->isVisible() ? m_anchor.data() : nullptr;
        const QScreen* screen = anchor ? anchor->screen() : this->screen();
        if (!screen) {
            return;
        }
        keepOver(this, anchor);
        const QRect available = screen->availableGeometry();
        const QRect over = anchor ? anchor->frameGeometry() : available;
        // The window manager's frame is not there yet; the anchor's is the best guess.
        const QSize frame = anchor ? anchor->frameGeometry().size() - anchor->size() : QSize();
        move(boxPosition(over, size() + frame, available));
    }

private:
    QPointer<QWidget> m_anchor;
};

int runBox(QWidget* anchor, QMessageBox::Icon icon, const QString& title, const QString& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
           const QString& detail = {}) {
    dropHeldInput();
    const std::unique_ptr<QMessageBox> box = makeMessageBox(icon, title, text, buttons, anchor);
    // Shown at once beneath the text: in the field nobody looks behind a "details" button.
    if (!detail.isEmpty())
        box->setInformativeText(detail);
    box->setDefaultButton(defaultButton);
    box->setWindowModality(Qt::ApplicationModal);
    return box->exec();
}

} // namespace

// While an exchange runs, the window takes no input, and a request to close it waits with the
// held-back input. A modal dialog opened right after would drop that request: the installer
// asked to quit and never hears of it again. So it is delivered, and the clicks and keys
// are not.
void dropHeldInput() {
    HeldInputFilter filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&filter);
}

QMessageBox::StandardButton defaultButtonOf(Consequence consequence) {
    return consequence == Consequence::Destructive ? QMessageBox::Cancel : QMessageBox::Ok;
}

QPoint boxPosition(const QRect& over, const QSize& box, const QRect& screen) {
    const QPoint centred = over.center() - QPoint(box.width() / 2, box.height() / 2);
    // A box larger than the screen keeps its top left corner (title bar, text) in sight.
    const int right = std::max(screen.left(), screen.left() + screen.width() - box.width());
    const int bottom = std::max(screen.top(), screen.top() + screen.height() - box.height());
    return {std::clamp(centred.x(), screen.left(), right),
            std::clamp(centred.y(), screen.top(), bottom)};
}

void keepOver(QWidget* window, const QWidget* anchor) {
    QWindow* over = anchor ? anchor->window()->windowHandle() : nullptr;
    if (!window || !over)
        return;
    window->winId(); // makes the window, so it can be told where it belongs before it shows
    window->windowHandle()->setTransientParent(over);
}

std::unique_ptr<QMessageBox> makeMessageBox(QMessageBox::Icon icon, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons,
                                            QWidget* anchor) {
    return std::make_unique<PlacedMessageBox>(icon, title, text, buttons, anchor);
}

void WidgetDialogs::warning(const QString& title, const QString& text) {
    runBox(m_anchor, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetDialogs::error(const QString& title, const QString& text) {
    runBox(m_anchor, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetDialogs::information(const QString& title, const QString& text) {
    runBox(m_anchor, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetDialogs::detailedWarning(const QString& title, const QString& text,
                                    const QString& detail) {
    runBox(m_anchor, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok, detail);
}

void WidgetDialogs::detailedError(const QString& title, const QString& text,
                                  const QString& detail) {
    runBox(m_anchor, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok, detail);
}

bool WidgetDialogs::okCancel(const QString& title, const QString& text, Consequence consequence) {
    return runBox(m_anchor, QMessageBox::Question, title, text,
                  QMessageBox::Ok | QMessageBox::Cancel,
                  defaultButtonOf(consequence)) == QMessageBox::Ok;
}

QString WidgetDialogs::openFile(const QString& title, const QString& filter) {
    dropHeldInput();
    return QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
}

QString WidgetDialogs::saveFile(const QString& title, const QString& proposedName,
                                const QString& filter) {
    dropHeldInput();
    return QFileDialog::getSaveFileName(nullptr, title, proposedName, filter);
}

} // namespace zelvo::wizard
