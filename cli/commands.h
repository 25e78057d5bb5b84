#pragma once
// The sub-commands of zelvo-cli. Each lives in its own file and is listed once in main.cpp.
#include <QStringList>
#include <ostream>

namespace zelvo::cli {

// Exit codes shared by every sub-command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct Streams {
    std::ostream& out;
    std::ostream& err;
};

struct SubCommand {
    const char* name;    // first word after the program name, e.g. "profile"
    const char* usage;   // one or more usage lines, without the program name
    const char* summary; // one line for --help
    // `args` are the words after the sub-command's name.
    int (*run)(const QStringList& args, Streams io);
};

// zelvo-cli profile build WORKBOOK [-o PROFILE] [-l LANGUAGE]
int runProfile(const QStringList& args, Streams io);
extern const char* const kProfileUsage;

// zelvo-cli discover [--seconds N]
//           discover --range RANGE [--port N] [--jobs N] [--timeout MS] [--all] [--force] [--json]
int runDiscover(const QStringList& args, Streams io);
extern const char* const kDiscoverUsage;
// The address search of discover (discover_range.cpp): whether the words ask for it, and the run.
bool wantsRange(const QStringList& args);
int runDiscoverRange(const QStringList& args, Streams io);

// zelvo-cli fleet status | backup | apply ... TARGETS
int runFleet(const QStringList& args, Streams io);
extern const char* const kFleetUsage;

} // namespace zelvo::cli
