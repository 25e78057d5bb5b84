#pragma once
// The one writer of the files the tool leaves behind (settings documents, backups, kept edits,
// records, reports, CSVs), with the settings layer's result: a reader never sees half a file, a
// file with secrets is its owner's alone, and nothing but the file a path leads to is touched.
#include "settings/fields/result.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zelvo::settings {

// Writes `text` where `path` leads, as writeFileOut does ("-" is standard output, a link is
// followed, a FIFO or device is written in place, a regular file is replaced whole through a
// new file beside it). A new file is created with the final mode, never a wider one: 0600 when
// it holds secrets, else what the umask leaves of 0666. When it could not: "cannot write PATH: "
// and the reason.
Result<Done> writeSettingsDocument(const QString& path, const QByteArray& text, bool secrets);

// Makes `folder` and what is missing above it, each new folder 0700, and makes `folder` itself
// 0700 also when it was there already (made earlier, or by hand): the folders the tool keeps
// its own files in hold nobody else's business. "FOLDER: " and the system's reason when it
// cannot.
std::optional<QString> makePrivateFolder(const QString& folder);

} // namespace zelvo::settings
