#pragma once
// zelvo-cli CONNECTION config get [--include-secrets] [-o FILE] | config apply FILE [--dry-run]:
// the whole gateway's settings as one JSON document, and a document restored through the plant
// file upload, "Save Config." and the apply sequence.
#include "commands.h"
#include "connection.h"

#include <QStringList>

namespace zelvo::cli {

// `args` are the words after "config"; the connection is opened here.
int runConfig(const QStringList& args, const ConnectionOptions& connection, Streams io);

} // namespace zelvo::cli
