#pragma once
// The sub-commands that talk to a gateway through the device link:
//   zelvo-cli ports
//   zelvo-cli CONNECTION snapshot
//   zelvo-cli CONNECTION send JSON
#include <QString>
#include <QStringList>

namespace zelvo::cli {

// The usage lines of these sub-commands and of CONNECTION, for the program's usage text.
QString linkUsage();

// `ports`: `args` are the words after "ports".
int runPorts(const QStringList& args);

// CONNECTION snapshot | CONNECTION send JSON: `args` are all words of the command line
// after the program name (CONNECTION options may come before or after the sub-command).
int runConnectionCommand(const QStringList& args);

// True when `word` starts a CONNECTION command (the dispatcher routes it here).
bool isConnectionOption(const QString& word);

} // namespace zelvo::cli
