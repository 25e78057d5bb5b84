// The controllers page's "Load": a profile workbook compiled and its two tables sent to one
// controller, chunk by chunk, while the poll rests.
#include "zelvo/profile/load_my_profile.h"
#include "zelvo/settings/profile_upload.h"
#include "zelvo/wizard/page3.h"
#include "zelvo/wizard/transfer_progress.h"

#include <QApplication>
#include <QLabel>

namespace zelvo::wizard {

namespace {

const QString kWait = QStringLiteral("WAIT!!!!");

// The compiler's chooser and boxes are the window's own.
class PageProfileDialogs final : public ProfileDialogs {
public:
    explicit PageProfileDialogs(Dialogs& dialogs) : m_dialogs(dialogs) {}
    // The chooser opens in the working folder when given none.
    QString chooseWorkbook(const QString& title, const QString& filterName, const QString& pattern,
                           const QString& /*startFolder*/) override {
        return m_dialogs.openFile(title, QStringLiteral("%1 (%2)").arg(filterName, pattern));
    }
    void showWarning(const QString& title, const QString& text, const QString& detail) override {
        m_dialogs.detailedWarning(title, text, detail);
    }
    void showError(const QString& title, const QString& text, const QString& detail) override {
        m_dialogs.detailedError(title, text, detail);
    }

private:
    Dialogs& m_dialogs;
};

} // namespace

ControllerRow* Page3::rowOfOrdinal(int ordinal) const {
    for (const auto& group : statusdev)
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

    PageProfileDialogs boxes(*m_ctx.dialogs);
    LoadMyProfile loader(boxes);
    if (ControllerRow* row = rowOfOrdinal(pair.first)) {
        row->Profile = kWait;
        if (row->LabProfile)
            row->LabProfile->setText(kWait);
    }
    if (!LoadProfileSep(pair, loader.Load(), settings::kProfileDest))
        return;
    if (!LoadProfileSep(pair, loader.LoadLanguage(), settings::kLanguageDest))
        return;
    m_ctx.dialogs->information(QString(), QStringLiteral("Done!"));
}

bool Page3::LoadProfileSep(const std::pair<int, QString>& pair, const CompiledTable& table,
                           const QString& dest) {
    if (table.isEmpty())
        return false;
    m_progress = std::make_unique<TransferProgress>(m_frame);
    settings::TableHooks hooks;
    hooks.starting = [this](const QString& d, int count, qsizetype bytes) {
        m_progress->startTable(d, count, bytes);
    };
    hooks.acknowledged = [this](const settings::ChunkAck& ack) {
        m_progress->acknowledged(ack);
        emit chunkAcknowledged();
    };
    // One wait cursor for the whole table: each exchange sets its own, and without this one
    // the pointer would flicker at every pause between chunks.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const settings::TableResult result =
        settings::sendTable(*m_ctx.link, table, dest, pair.first, m_ctx.timing.chunkPause, hooks);
    QApplication::restoreOverrideCursor();
    // The progress window is gone before any box that ends the transfer.
    m_progress->finish();
    m_progress.reset();
    if (result.end == settings::TableEnd::Acknowledged)
        return true;
    m_ctx.dialogs->error(QStringLiteral("Error"), settings::toText(result.end));
    return false;
}

} // namespace zelvo::wizard
