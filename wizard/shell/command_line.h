#pragma once
// The window's command line, read before anything shows or goes on the network: --help,
// --version and a word it does not know end the program there.
#include <QString>
#include <QStringList>

namespace zelvo::wizard {

struct CommandLine {
    enum class Action {
        Run,     // start the window with the options below
        Help,    // print usageText() on standard output, exit 0
        Version, // print the version, exit 0
        Usage,   // print `error` and usageText() on standard error, exit 2
    };
    Action action = Action::Run;
    QString error;
    QString serialPath;          // --serial PATH
    QString tracePath;           // --trace FILE
    QString language;            // --lang CODE
    bool tracePlantFile = false; // --trace-plant-file
    bool simulatedGateway = false;
    bool simulatedNetworkGateway = false;
};

// `args` are the words after the program name. The demo options are known only when
// `withSimulatedGateway`. Qt's own options (-platform NAME, -style NAME, ...) pass unchecked.
CommandLine parseCommandLine(const QStringList& args, bool withSimulatedGateway);

// The usage with every option, as the manual page lists them.
QString usageText(bool withSimulatedGateway);

} // namespace zelvo::wizard
