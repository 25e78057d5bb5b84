// zelvo-cli fleet restore: each gateway restored from its own backup, and only onto the
// gateway the backup was taken from.
#include "fleet.h"
#include "settings/documents/identity.h"
#include "settings/documents/settings_reader.h"

#include <QDir>
#include <QFileInfo>

namespace zelvo::cli::fleet {

namespace {

QString backupPath(const Target& t, const Job& job) {
    return QDir(job.dir).filePath(backupName(t));
}

} // namespace

std::optional<ojson> readBackup(const Target& t, const Job& job, Outcome& o) {
    const QString path = backupPath(t, job);
    o.fields["file"] = path.toStdString();
    if (!QFileInfo::exists(path)) {
        o.error = QStringLiteral("no backup file %1").arg(path);
        return std::nullopt;
    }
    settings::Result<ojson> read = settings::readSettingsFile(path);
    if (!read) {
        o.error = read.error().toText();
        return std::nullopt;
    }
    return std::move(*read);
}

void restoreBackup(Link& link, const Target& t, const Job& job, const ojson& backup, Outcome& o,
                   const std::function<void(const QString&)>& warn) {
    const QString path = backupPath(t, job);
    // Addresses move (DHCP, units swapped round): the MAC address says whose backup it is.
    if (const auto refused = settings::backupOwnerRefusal(link.snapshot(), backup)) {
        o.error = refused->inFile(path).toText();
        return;
    }
    applyDocument(link, path, backup, job.dryRun, o, warn);
}

} // namespace zelvo::cli::fleet
