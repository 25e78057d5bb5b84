#pragma once
// The sub-commands that talk to a gateway through the device link:
//   zelvo-cli ports
//   zelvo-cli CONNECTION snapshot
//   zelvo-cli CONNECTION controllers
//   zelvo-cli CONNECTION send JSON
//   zelvo-cli CONNECTION send -          (the JSON from standard input)
#include "commands.h"

#include <QString>
#include <QStringList>

namespace zelvo::cli {

// `ports`: `args` are the words after "ports".
int runPorts(const QStringList& args, Streams io);
extern const char* const kPortsUsage;

// CONNECTION snapshot | controllers | send JSON | send -: `args` are all words of the command
// line after the program name (CONNECTION options may come before or after the sub-command).
int runConnection(const QStringList& args, Streams io);
extern const char* const kConnectionUsage;
extern const char* const kConnectionSummary;
// What CONNECTION and JSON stand for, for --help.
extern const char* const kConnectionHelp;

// True when `word` is a CONNECTION option, so that the command line is one for runConnection.
bool isConnectionOption(const QString& word);

} // namespace zelvo::cli
