#include "zelvo/wizard/dialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace zelvo::wizard {

namespace {

int runBox(QWidget* anchor, QMessageBox::Icon icon, const QString& title, const QString& text,
           QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    QMessageBox box(icon, title, text, buttons);
    box.setDefaultButton(defaultButton);
    box.setWindowModality(Qt::ApplicationModal);
    if (anchor && anchor->isVisible()) {
        box.adjustSize();
        const QRect frame = anchor->frameGeometry();
        box.move(frame.center() - QPoint(box.width() / 2, box.height() / 2));
    }
    return box.exec();
}

} // namespace

void WidgetDialogs::warning(const QString& title, const QString& text) {
    runBox(m_anchor, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetDialogs::error(const QString& title, const QString& text) {
    runBox(m_anchor, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void WidgetDialogs::information(const QString& title, const QString& text) {
    runBox(m_anchor, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool WidgetDialogs::okCancel(const QString& title, const QString& text) {
    return runBox(m_anchor, QMessageBox::Question, title, text,
                  QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok) == QMessageBox::Ok;
}

QString WidgetDialogs::openFile(const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(nullptr, title, QString(), filter);
}

QString WidgetDialogs::saveFile(const QString& title, const QString& proposedName,
                                const QString& filter) {
    return QFileDialog::getSaveFileName(nullptr, title, proposedName, filter);
}

} // namespace zelvo::wizard
