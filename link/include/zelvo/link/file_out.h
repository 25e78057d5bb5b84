#pragma once
// The one writer of every file the tool leaves behind (settings files, backups, records, reports,
// CSVs, traces, exports): it writes where a path leads and touches nothing else on the way.
#include "zelvo/expected.h"

#include <QByteArray>
#include <QString>
#include <cstdio>
#include <memory>

namespace zelvo {

// Who may read what is written. Shared: what the umask leaves of 0666. Private (a file that may
// hold a secret): 0600, from the moment it exists; and never shown on a terminal.
enum class FileAccess { Shared, Private };

// Writes `bytes` to where `path` leads:
// - "-", or a path that leads to the tool's own standard output: standard output;
// - a regular file, or a name not yet taken: a new file in the same folder, renamed over it once
//   complete, so a reader never sees half a file;
// - a symbolic link: followed, and the file it leads to replaced that way, beside that file (a
//   dangling link gets its file); the link itself stays as it was;
// - anything else (a FIFO, a character device such as /dev/null): written directly; nothing is
//   created, renamed or removed.
// When it could not: why, in one line (the system's words, as strerror gives them); the caller
// names the file.
Expected<Done, QString> writeFileOut(const QString& path, const QByteArray& bytes,
                                     FileAccess access);

// A file kept open for lines added as they come (a trace): the same places as writeFileOut,
// appended to in place, since a stream cannot be renamed into place; a new file is created with
// the access's mode. Closing it never closes standard output.
using FileStream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
Expected<FileStream, QString> openStreamOut(const QString& path, FileAccess access);

// Whether two outputs of one command would write over each other: both standard output, the
// same regular file (also through links or different spellings), or the same name not yet taken.
// A device other than standard output (such as /dev/null) takes both and is not a clash.
bool outputsClash(const QString& a, const QString& b);

} // namespace zelvo
