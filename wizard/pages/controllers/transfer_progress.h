#pragma once
// The small window shown while a profile or language table travels to a controller: which
// table, how many chunks the gateway acknowledged, the bytes they held and the time left.
#include "settings/sequences/profile_upload.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>

class QLabel;
class QProgressBar;

namespace zelvo::wizard {

class TransferProgress final : public QDialog {
    Q_OBJECT
public:
    // Application-modal, centred over `anchor` and kept over its window once shown; it has no
    // button and cannot be closed by the user: a transfer cannot be taken back half-way.
    explicit TransferProgress(QWidget* anchor);

    // A table begins: nothing acknowledged yet.
    void startTable(const QString& dest, int count, qsizetype tableBytes);
    void acknowledged(const settings::ChunkAck& ack);
    // Closes the window (before the box that ends the transfer).
    void finish();

    int chunksAcknowledged() const { return m_acked; }
    int chunkCount() const { return m_count; }
    qsizetype bytesSent() const { return m_bytes; }
    QString tableText() const;
    QString chunkText() const;
    QString bytesText() const;
    QString timeLeftText() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void refresh();

    QPointer<QWidget> m_anchor;
    QLabel* m_table = nullptr;
    QLabel* m_chunks = nullptr;
    QLabel* m_bytesLabel = nullptr;
    QLabel* m_timeLeft = nullptr;
    QProgressBar* m_bar = nullptr;
    QElapsedTimer m_clock;
    QString m_dest;
    int m_count = 0;
    int m_acked = 0;
    qsizetype m_bytes = 0;
    qsizetype m_tableBytes = 0;
    bool m_finished = false;
};

// "About 12 s left", "About 2 min 5 s left": the time still needed at the pace so far;
// "Estimating the time left" before anything was acknowledged.
QString timeLeftText(qint64 elapsedMs, int acked, int count);

} // namespace zelvo::wizard
