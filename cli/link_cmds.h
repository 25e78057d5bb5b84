#pragma once
// The sub-commands that talk to a gateway through the device link:
//   zelvo-cli ports
//   zelvo-cli CONNECTION snapshot
//   zelvo-cli CONNECTION controllers
//   zelvo-cli CONNECTION send JSON
//   zelvo-cli CONNECTION send -          (the JSON from standard input)
//   zelvo-cli CONNECTION profile upload WORKBOOK --row N
#include "commands.h"
#include "zelvo/link/link.h"
#include "zelvo/link/snapshot.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <ostream>
#include <span>

namespace zelvo::cli {

// `ports`: `args` are the words after "ports".
int runPorts(const QStringList& args, Streams io);
std::span<const Verb> portsVerbs();

// CONNECTION snapshot | controllers | send JSON | send - | config ... | profile upload ...:
// `args` are all words of the command line after the program name (CONNECTION options may come
// before or after the sub-command).
int runConnection(const QStringList& args, Streams io);
// The sub-commands that need a CONNECTION, in the order the usage lists them.
std::span<const Verb> connectionVerbs();
extern const char* const kConnectionSummary;
// What CONNECTION, JSON and - stand for, for --help.
extern const char* const kConnectionHelp;

// One read of the controller list, as the controllers page's refresh makes it. When it fails
// the reason went to `err`.
std::optional<ControllerList> readControllerList(Link& link, std::ostream& err);

// True when `word` is a CONNECTION option, so that the command line is one for runConnection.
bool isConnectionOption(const QString& word);
// True when that option takes the next word as its value ("--ws HOST", not "--ws=HOST").
bool takesConnectionValue(const QString& word);

} // namespace zelvo::cli
