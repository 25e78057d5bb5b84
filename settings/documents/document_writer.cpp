// The settings layer's name for the one file writer: its result in the layer's shape.
#include "settings/documents/document_writer.h"

#include "zelvo/link/file_out.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace zelvo::settings {

Result<Done> writeSettingsDocument(const QString& path, const QByteArray& text, bool secrets) {
    const auto written =
        writeFileOut(path, text, secrets ? FileAccess::Private : FileAccess::Shared);
    if (!written)
        return refusal({}, QStringLiteral("cannot write %1: %2").arg(path, written.error()));
    return Done();
}

std::optional<QString> makePrivateFolder(const QString& folder) {
    // Reads errno, so it has to be called straight after the call that failed.
    const auto failed = [](const QString& path) {
        return QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    };
    QStringList missing;
    // Climbs to the nearest folder that exists and puts each missing one in front, so parents are
    // made first: with only /a present, /a/b/c gives /a/b, then /a/b/c.
    for (QString p = QDir::cleanPath(folder); !QFileInfo::exists(p); p = QFileInfo(p).path()) {
        missing.prepend(p);
        // A path that is its own parent, such as the root, would otherwise keep the loop running
        // forever.
        if (QFileInfo(p).path() == p)
            break;
    }
    // EEXIST is no failure: another process may have made the folder since the check.
    for (const QString& f : missing)
        if (::mkdir(QFile::encodeName(f).constData(), 0700) != 0 && errno != EEXIST)
            return failed(f);
    // Also narrows a folder that existed before; parents already there keep their mode.
    if (::chmod(QFile::encodeName(folder).constData(), 0700) != 0)
        return failed(folder);
    return std::nullopt;
}

} // namespace zelvo::settings
