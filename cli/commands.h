#pragma once
// The sub-commands of zelvo-cli. Each lives in its own file and is listed once in main.cpp.
#include <QStringList>
#include <ostream>
#include <span>
#include <vector>

namespace zelvo::cli {

// Exit codes shared by every sub-command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Streams {
    std::ostream& out;
    std::ostream& err;
};

// One sub-command as its usage lines and --help show it. Each group keeps its sub-commands in
// one table, which also decides which words it takes: a row added there is in the usage and
// answers "zelvo-cli WORDS --help" with nothing more to write.
struct Verb {
    const char* words;   // what names it after the program (and any CONNECTION): "fleet status"
    const char* usage;   // its usage, lines apart by "\n", without the program name
    const char* summary; // what it does, for --help: whole lines, each ending in "\n"
    // What the capitals of the usage stand for (TARGETS, CONNECTION), shared by a group; null
    // when nothing needs saying.
    const char* notes = nullptr;
};

// The rows of `verbs` whose first words are `words` ("config" gives "config get" and "config
// apply"; "config get" gives only it).
std::vector<Verb> verbsNamed(std::span<const Verb> verbs, const QString& words);
// "usage: zelvo-cli USAGE", one line per usage line of `verbs`.
void printUsage(std::ostream& os, std::span<const Verb> verbs);
// What --help prints for `verbs`: per verb its usage and summary, then the notes they share.
void printVerbHelp(std::ostream& os, std::span<const Verb> verbs);

// Prints one line on `err`, prefixed with the program name.
void printError(std::ostream& err, const QString& message);

// What a sub-command's usage error shows beneath its message: the usage lines of `verbs`, then
// `notes` when set.
struct Usage {
    Usage(std::span<const Verb> rows, const char* notes = nullptr)
        : verbs(rows.begin(), rows.end()), notes(notes) {}
    std::vector<Verb> verbs;
    const char* notes = nullptr;
};
// The one answer of every sub-command to a word that is off: "zelvo-cli: MESSAGE", then its
// usage. Returns kExitUsage.
int usageError(Streams io, const QString& message, const Usage& usage);

struct SubCommand {
    const char* name;            // first word after the program name, e.g. "profile"
    std::span<const Verb> verbs; // what it does, one row per sub-command
    const char* summary;         // one line for --help
    // `args` are the words after the sub-command's name.
    int (*run)(const QStringList& args, Streams io);
};

// zelvo-cli profile build WORKBOOK [-o PROFILE] [-l LANGUAGE]
int runProfile(const QStringList& args, Streams io);
std::span<const Verb> profileVerbs();

// zelvo-cli discover [--seconds N]
//           discover --range RANGE [--port N] [--jobs N] [--timeout MS] [--all] [--force] [--json]
int runDiscover(const QStringList& args, Streams io);
std::span<const Verb> discoverVerbs();
// The address search of discover (discover_range.cpp): whether the words ask for it, and the run.
bool wantsRange(const QStringList& args);
int runDiscoverRange(const QStringList& args, Streams io);

// zelvo-cli fleet status | backup | apply ... TARGETS
int runFleet(const QStringList& args, Streams io);
std::span<const Verb> fleetVerbs();

} // namespace zelvo::cli
