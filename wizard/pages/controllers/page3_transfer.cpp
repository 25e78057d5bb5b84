// The controllers page's "Load": the window's side of a profile upload to one controller (the
// chooser, the progress window, the boxes) while the poll rests.
#include "settings/sequences/profile_upload.h"
#include "wizard/pages/controllers/page3.h"
#include "wizard/pages/controllers/transfer_progress.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>

namespace zelvo::wizard {

namespace {

// Translated when shown: the translator is installed after these are made.
const char* const kWait = QT_TRANSLATE_NOOP("page3_transfer", "WAIT!!!!");
const char* const kChooserTitle = QT_TRANSLATE_NOOP("page3_transfer", "Select file");
const QString kChooserFilter = QStringLiteral("xlsx config files (*.xlsx)");

} // namespace

ControllerRow* Page3::rowOfOrdinal(int ordinal) const {
    for (const auto& group : m_w.statusdev)
        for (const auto& row : group)
            if (row && row->ordinal == ordinal)
                return row.get();
    return nullptr;
}

TransferProgress* Page3::transferProgress() const {
    return m_progress.get();
}

void Page3::LoadProfile(const std::pair<int, QString>& pair) {
    pausePoll();
    // Every way out resumes the poll, which refreshes at once and rewrites the row's profile
    // text from what the gateway now reports.
    struct Resume {
        Page3* page;
        ~Resume() { page->resumePoll(); }
    } resume{this};

    if (ControllerRow* row = rowOfOrdinal(pair.first)) {
        row->Profile = QCoreApplication::translate("page3_transfer", kWait);
        if (row->LabProfile)
            row->LabProfile->setText(row->Profile);
    }
    // The chooser opens in the working folder.
    const QString path = m_ctx.dialogs->openFile(
        QCoreApplication::translate("page3_transfer", kChooserTitle), kChooserFilter);
    if (path.isEmpty())
        return;

    settings::UploadHooks hooks;
    hooks.table.starting = [this](const QString& dest, int count, qsizetype bytes) {
        m_progress = std::make_unique<TransferProgress>(m_frame);
        m_progress->startTable(dest, count, bytes);
        // One wait cursor for the whole table: each exchange sets its own, and without this
        // one the pointer would flicker at every pause between chunks.
        QApplication::setOverrideCursor(Qt::WaitCursor);
    };
    hooks.table.acknowledged = [this](const settings::ChunkAck& ack) {
        m_progress->acknowledged(ack);
        emit chunkAcknowledged();
    };
    // The progress window is gone before any box that ends the transfer.
    hooks.tableEnded = [this](const QString&, const settings::TableResult&) {
        if (!m_progress)
            return;
        QApplication::restoreOverrideCursor();
        m_progress->finish();
        m_progress.reset();
    };
    hooks.workbookFault = [this](const ProfileError& e) {
        if (e.warning)
            m_ctx.dialogs->detailedWarning(e.title, e.text, e.detail);
        else
            m_ctx.dialogs->detailedError(e.title, e.text, e.detail);
    };
    const settings::UploadResult result =
        settings::uploadProfile(*m_ctx.link, path, pair.first, m_ctx.timing.chunkPause, hooks);
    switch (result.end) {
    case settings::UploadEnd::Done:
        m_ctx.dialogs->information(QString(), result.message());
        break;
    case settings::UploadEnd::ProfileSend:
    case settings::UploadEnd::LanguageSend:
        m_ctx.dialogs->error(QCoreApplication::translate("page3_transfer", "Error"),
                             result.message());
        break;
    case settings::UploadEnd::ProfileFault:
    case settings::UploadEnd::LanguageFault:
        break; // shown as the fault was found
    }
}

} // namespace zelvo::wizard
