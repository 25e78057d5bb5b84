#pragma once
// zelvo-cli CONNECTION config get | config apply FILE [--dry-run]: the gateway's settings as
// one JSON document, and the same document (edited) written back through the apply sequence.
#include "commands.h"
#include "connection.h"

#include <QStringList>

namespace zelvo::cli {

// `args` are the words after "config"; the connection is opened here.
int runConfig(const QStringList& args, const ConnectionOptions& connection, Streams io);

} // namespace zelvo::cli
