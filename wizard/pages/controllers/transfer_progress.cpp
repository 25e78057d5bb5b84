// The progress window of a profile transfer and its time-left estimate.
#include "wizard/pages/controllers/transfer_progress.h"

#include "wizard/kit/dialogs.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QVBoxLayout>

namespace zelvo::wizard {

// Scales the elapsed time by chunks left over chunks acknowledged: 12000 ms for 4 of 10 gives
// 12000 * 6 / 4 = 18000 ms, "About 18 s left". The check on `acked` also keeps the division from
// meeting zero.
QString timeLeftText(qint64 elapsedMs, int acked, int count) {
    if (acked <= 0 || count <= 0)
        return QCoreApplication::translate("transfer_progress", "Estimating the time left");
    // Every chunk costs an exchange and a pause, so the pace so far holds for the rest.
    const qint64 leftMs = elapsedMs * (count - acked) / acked;
    // Rounds up, so 1 ms left still reads as 1 s and 0 s appears only when no time is left.
    const qint64 seconds = (leftMs + 999) / 1000;
    if (seconds < 60)
        return QCoreApplication::translate("transfer_progress", "About %1 s left").arg(seconds);
    return QCoreApplication::translate("transfer_progress", "About %1 min %2 s left").arg(seconds / 60).arg(seconds % 60);
}

// The dialog has no Qt parent, so whoever creates it must delete it; `anchor` only gives the
// position and may be destroyed first, since the QPointer then turns null.
TransferProgress::TransferProgress(QWidget* anchor)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_anchor(anchor) {
    setWindowTitle(QCoreApplication::translate("transfer_progress", "Loading profile"));
    setWindowModality(Qt::ApplicationModal);
    auto* layout = new QVBoxLayout(this);
    m_table = new QLabel(this);
    QFont bold = m_table->font();
    bold.setBold(true);
    m_table->setFont(bold);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_chunks = new QLabel(this);
    m_bytesLabel = new QLabel(this);
    m_timeLeft = new QLabel(this);
    layout->addWidget(m_table);
    layout->addWidget(m_bar);
    layout->addWidget(m_chunks);
    layout->addWidget(m_bytesLabel);
    layout->addWidget(m_timeLeft);
    setMinimumWidth(260);
}

// Restarting the clock along with the counts keeps an earlier table's pace out of this one's
// estimate.
void TransferProgress::startTable(const QString& dest, int count, qsizetype tableBytes) {
    m_dest = dest;
    m_count = count;
    m_acked = 0;
    m_bytes = 0;
    m_tableBytes = tableBytes;
    m_finished = false;
    m_clock.start();
    refresh();
    if (!isVisible()) {
        // The size must be settled before the move, because centring subtracts half the width and
        // height.
        adjustSize();
        if (m_anchor && m_anchor->isVisible()) {
            const QRect frame = m_anchor->window()->frameGeometry();
            move(frame.center() - QPoint(width() / 2, height() / 2));
            keepOver(this, m_anchor);
        }
        show();
    }
}

// The values replace the old ones instead of adding to them, so `ack` has to carry running totals;
// `index` serves as the number of chunks acknowledged.
void TransferProgress::acknowledged(const settings::ChunkAck& ack) {
    m_acked = ack.index;
    m_count = ack.count;
    m_bytes = ack.bytesSent;
    m_tableBytes = ack.tableBytes;
    refresh();
}

void TransferProgress::finish() {
    // Until this is set, `closeEvent` and `reject` refuse to close the window.
    m_finished = true;
    hide();
}

QString TransferProgress::tableText() const {
    // Any destination other than the language one reads as the profile table.
    return m_dest == settings::kLanguageDest ? QCoreApplication::translate("transfer_progress", "Sending the language table")
                                             : QCoreApplication::translate("transfer_progress", "Sending the profile table");
}

QString TransferProgress::chunkText() const {
    return QCoreApplication::translate("transfer_progress", "Chunk %1 of %2 acknowledged").arg(m_acked).arg(m_count);
}

QString TransferProgress::bytesText() const {
    const QLocale c = QLocale::c();
    return QCoreApplication::translate("transfer_progress", "%1 of %2 bytes")
        .arg(c.toString(qint64(m_bytes)), c.toString(qint64(m_tableBytes)));
}

QString TransferProgress::timeLeftText() const {
    // The `wizard::` prefix is needed because this member's name hides the free function.
    return wizard::timeLeftText(m_clock.isValid() ? m_clock.elapsed() : 0, m_acked, m_count);
}

void TransferProgress::refresh() {
    m_table->setText(tableText());
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
    m_bar->setRange(0, std::max(1, m_count));
    m_bar->setValue(m_acked);
    m_chunks->setText(chunkText());
    m_bytesLabel->setText(bytesText());
    m_timeLeft->setText(timeLeftText());
}

void TransferProgress::closeEvent(QCloseEvent* event) {
    if (m_finished)
        event->accept();
    else
        event->ignore();
}

// Escape reaches a QDialog here and not through `closeEvent`, so both need the same check.
void TransferProgress::reject() {
    if (m_finished)
        QDialog::reject();
}

} // namespace zelvo::wizard
