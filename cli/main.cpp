// zelvo-cli: the command-line client. Sub-commands are listed in one table; adding one is a new
// file with its run function, its table of verbs and one line here.
#include "commands.h"
#include "link_cmds.h"
#include "report_cmd.h"

#include <QCoreApplication>
#include <algorithm>
#include <iostream>
#include <span>
#include <sstream>
#include <string>

namespace zelvo::cli {
namespace {

const SubCommand kCommands[] = {
    {"profile", profileVerbs(), "compile a profile workbook into its tables", &runProfile},
    {"ports", portsVerbs(), "list the serial ports; \"* \" marks the gateway's", &runPorts},
    {"discover", discoverVerbs(), "list the gateways found on the network: NAME<TAB>ADDRESS[:PORT]",
     &runDiscover},
    {"fleet", fleetVerbs(), "status, backup, apply, restore or report many gateways over the network at once",
     &runFleet},
    {"CONNECTION", connectionVerbs(), kConnectionSummary, &runConnection},
};

void printUsage(std::ostream& os) {
    os << "usage: zelvo-cli --help | --version\n";
    for (const SubCommand& c : kCommands) {
        std::ostringstream lines;
        cli::printUsage(lines, c.verbs);
        // Beneath the first line, each usage line is indented alike.
        os << "       " << lines.str().substr(std::string("usage: ").size());
    }
}

void printHelp(std::ostream& os) {
    printUsage(os);
    os << "\ncommands:\n";
    for (const SubCommand& c : kCommands)
        os << "  " << c.name << "  " << c.summary << "\n";
    os << "\n" << kConnectionHelp;
    os << "\nRun \"zelvo-cli COMMAND --help\" for one command's usage, e.g. "
          "\"zelvo-cli fleet backup --help\".\n";
    os << "\nexit codes: 0 success, 1 failure (or login refused), 2 usage error, 3 link failure\n";
}

bool isHelpWord(const QString& word) {
    return word == QLatin1String("--help") || word == QLatin1String("-h");
}

// "zelvo-cli [CONNECTION] WORDS ... --help": the usage of the sub-commands WORDS names, from
// their tables, without reaching any gateway. Returns -1 when the line asks for no help or
// names no sub-command, so that it goes its usual way.
int helpFor(const QStringList& args, Streams io) {
    if (std::none_of(args.begin(), args.end(), isHelpWord))
        return -1;
    QStringList words;
    bool connection = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (isConnectionOption(a)) {
            connection = true;
            if (takesConnectionValue(a))
                ++i; // "--ws HOST": the value is no word of the sub-command
            continue;
        }
        if (a.startsWith(QLatin1Char('-')))
            break; // the words end where the options begin
        words << a;
    }
    std::vector<Verb> all;
    for (const SubCommand& c : kCommands)
        all.insert(all.end(), c.verbs.begin(), c.verbs.end());
    // The longest run of leading words that names sub-commands: "fleet backup DIR" is fleet
    // backup with its DIR, "fleet" alone every fleet sub-command; "fleet frobnicate" nothing.
    std::vector<Verb> named;
    for (qsizetype n = words.size(); n > 0 && named.empty(); --n) {
        const QString name = words.mid(0, n).join(QLatin1Char(' '));
        named = verbsNamed(all, name);
        if (n < words.size())
            std::erase_if(named, [&](const Verb& v) { return name != QLatin1String(v.words); });
    }
    if (named.empty() && words.isEmpty() && connection)
        named.assign(connectionVerbs().begin(), connectionVerbs().end());
    if (named.empty())
        return -1;
    printVerbHelp(io.out, named);
    io.out << std::flush;
    return kExitOk;
}

} // namespace
} // namespace zelvo::cli

int main(int argc, char** argv) {
    using namespace zelvo::cli;
    const auto app = makeApplication(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    Streams io{std::cout, std::cerr};
    if (args.isEmpty()) {
        printUsage(std::cerr);
        return kExitUsage;
    }
    const QString first = args.first();
    if (isHelpWord(first)) {
        printHelp(std::cout);
        return kExitOk;
    }
    if (first == QLatin1String("--version")) {
        std::cout << "zelvo-cli " << ZELVO_VERSION << "\n";
        return kExitOk;
    }
    if (const int status = helpFor(args, io); status >= 0)
        return status;
    args.removeFirst();
    if (isConnectionOption(first))
        return runConnection(QStringList{first} + args, io);
    for (const SubCommand& c : kCommands)
        if (first == QLatin1String(c.name))
            return c.run(args, io);
    // A connection's sub-command without the connection: its own usage error names what is
    // missing.
    if (!verbsNamed(connectionVerbs(), first).empty())
        return runConnection(QStringList{first} + args, io);
    std::cerr << "zelvo-cli: unknown command \"" << first.toStdString() << "\"\n";
    printUsage(std::cerr);
    return kExitUsage;
}
