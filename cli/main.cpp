// zelvo-cli: the command-line client. Sub-commands are listed in one table; adding one is a new
// file with its run function and one line here.
#include "commands.h"
#include "link_cmds.h"
#include "report_cmd.h"

#include <QCoreApplication>
#include <iostream>
#include <span>

namespace zelvo::cli {
namespace {

const SubCommand kCommands[] = {
    {"profile", kProfileUsage, "compile a profile workbook into its tables", &runProfile},
    {"ports", kPortsUsage, "list the serial ports; \"* \" marks the gateway's", &runPorts},
    {"discover", kDiscoverUsage, "list the gateways found on the network: NAME<TAB>ADDRESS[:PORT]",
     &runDiscover},
    {"fleet", kFleetUsage, "status, backup, apply or report many gateways over the network at once",
     &runFleet},
    {"CONNECTION", kConnectionUsage, kConnectionSummary, &runConnection},
};

void printUsage(std::ostream& os) {
    os << "usage: zelvo-cli --help | --version\n";
    for (const SubCommand& c : kCommands)
        os << "       zelvo-cli " << c.usage << "\n";
}

void printHelp(std::ostream& os) {
    printUsage(os);
    os << "\ncommands:\n";
    for (const SubCommand& c : kCommands)
        os << "  " << c.name << "  " << c.summary << "\n";
    os << "\n" << kConnectionHelp;
    os << "\nexit codes: 0 success, 1 failure (or login refused), 2 usage error, 3 link failure\n";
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
    const QString first = args.takeFirst();
    if (first == QLatin1String("--help") || first == QLatin1String("-h")) {
        printHelp(std::cout);
        return kExitOk;
    }
    if (first == QLatin1String("--version")) {
        std::cout << "zelvo-cli " << ZELVO_VERSION << "\n";
        return kExitOk;
    }
    if (isConnectionOption(first))
        return runConnection(QStringList{first} + args, io);
    for (const SubCommand& c : kCommands)
        if (first == QLatin1String(c.name))
            return c.run(args, io);
    std::cerr << "zelvo-cli: unknown command \"" << first.toStdString() << "\"\n";
    printUsage(std::cerr);
    return kExitUsage;
}
