#pragma once
// The one writer of the files the tool leaves behind (settings documents, backups, kept edits,
// reports): a reader never sees half a file, and a file with secrets is its owner's alone.
#include "settings/fields/result.h"

#include <QByteArray>
#include <QString>

namespace zelvo::settings {

// Writes `text` to `path` through a new file in the same folder, renamed over `path` once
// complete. The new file is created with the final mode, never a wider one: 0600 when it holds
// secrets, else what the umask leaves of 0666. When it could not: "cannot write PATH: " and
// the system's reason.
Result<Done> writeSettingsDocument(const QString& path, const QByteArray& text, bool secrets);

} // namespace zelvo::settings
