// The real message boxes and file choosers.
#include "zelvo/wizard/dialogs.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QMessageBox>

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

// While an exchange runs, the window takes no input, and a request to close it waits with the
// held-back input. A modal dialog opened right after would drop that request: the installer
// asked to quit and never hears of it again. Deliver it before the dialog opens.
void deliverHeldCloseRequest() {
    HeldInputFilter filter;
    QCoreApplication::instance()->installEventFilter(&filter);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&filter);
}

int runBox(QWidget* anchor, QMessageBox::Icon icon, const QString& title, const QString& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
           const QString& detail = {}) {
    deliverHeldCloseRequest();
    const std::unique_ptr<QMessageBox> box = makeMessageBox(icon, title, text, buttons);
    // Shown at once beneath the text: in the field nobody looks behind a "details" button.
    if (!detail.isEmpty())
        box->setInformativeText(detail);
    box->setDefaultButton(defaultButton);
    box->setWindowModality(Qt::ApplicationModal);
    if (anchor && anchor->isVisible()) {
        box->adjustSize();
        const QRect frame = anchor->frameGeometry();
        box->move(frame.center() - QPoint(box->width() / 2, box->height() / 2));
    }
    return box->exec();
}

} // namespace

std::unique_ptr<QMessageBox> makeMessageBox(QMessageBox::Icon icon, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons) {
    return std::make_unique<QMessageBox>(icon, title, text, buttons);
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

bool WidgetDialogs::okCancel(const QString& title, const QString& text) {
    return runBox(m_anchor, QMessageBox::Question, title, text,
                  QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

QString WidgetDialogs::openFile(const QString& title, const QString& filter) {
    deliverHeldCloseRequest();
    return QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
}

QString WidgetDialogs::saveFile(const QString& title, const QString& proposedName,
                                const QString& filter) {
    deliverHeldCloseRequest();
    return QFileDialog::getSaveFileName(nullptr, title, proposedName, filter);
}

} // namespace zelvo::wizard
