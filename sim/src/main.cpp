// zelvo-gateway-sim: runs the simulated gateway until SIGINT or SIGTERM.
#include "zelvo/sim/gateway.h"
#include "zelvo/sim/mdns_responder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// Index 1 is the end the signal handler writes to and index 0 the end the event loop watches. They
// are global because a signal handler is given no context of its own.
int g_signalPipe[2] = {-1, -1};

// Each member of a fleet has its own thread and endpoint.
constexpr int kMaxFleet = 500;

// Runs in signal context, where only async-signal-safe calls are allowed. write() is one of them
// and Qt's quit() is not, so the handler just posts a byte and the notifier in main() does the
// quitting on the event loop.
void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}

// The socket pair is made before the handlers go in, so a signal that arrives between the calls
// finds a valid descriptor to write to.
bool installSignalHandlers() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        return false;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // Lets a blocking call such as read() resume after the signal instead of failing with EINTR.
    // The event loop is woken by the byte in the socket pair and does not depend on the
    // interruption.
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &sa, nullptr) == 0 && ::sigaction(SIGTERM, &sa, nullptr) == 0;
}

// Errors go to stderr, which keeps stdout for the lines a calling program may parse, such as "ws:
// URL" or a state dump.
void fail(const QString& text) {
    std::fprintf(stderr, "zelvo-gateway-sim: %s\n", qPrintable(text));
}

// A gateway state as --dump-state prints it.
std::string stateText(const zelvo::sim::ojson& state) {
    return state.dump(2) + "\n";
}

using Gateways = std::vector<std::unique_ptr<zelvo::sim::SimulatedGateway>>;

// The answer to one line of standard input. "dump" prints the gateway's state as it is now (of
// a fleet: every member's, in an array); "dump K" prints member K's.
std::string answer(const QString& line, const Gateways& gateways) {
    // The caller has trimmed the line, so "clear " matches too, but the comparison is
    // case-sensitive and "Clear" gets the list of commands.
    if (line == QLatin1String("clear")) {
        for (auto& gateway : gateways)
            gateway->clearScenario();
        return "scenarios cleared\n";
    }
    if (line.startsWith(QLatin1String("scenario "))) {
        // "scenario " is nine characters long, so "scenario silent" hands "silent" to the parser.
        // It is the parser --scenario uses, so both accept the same text.
        const auto s = zelvo::sim::parseScenario(line.mid(9));
        // Checked before the loop, so text that does not parse leaves every gateway as it was.
        if (!s)
            return "unknown scenario: " + line.mid(9).toStdString() + "\n";
        for (auto& gateway : gateways)
            gateway->addScenario(*s);
        return "scenario " + zelvo::sim::toText(*s).toStdString() + "\n";
    }
    if (line == QLatin1String("dump")) {
        // A lone gateway, a fleet of one included, prints as a bare object and not as an array of
        // one. front() is valid because main() starts at least one gateway before it reads any
        // command.
        if (gateways.size() == 1)
            return stateText(gateways.front()->state());
        auto states = zelvo::sim::ojson::array();
        // Array element K-1 belongs to gateway K. The states are taken one after another while the
        // gateways run, so they do not show one common instant.
        for (auto& gateway : gateways)
            states.push_back(gateway->state());
        return stateText(states);
    }
    if (line.startsWith(QLatin1String("dump "))) {
        bool ok = false;
        // K counts from 1: with three gateways "dump 3" reads index 2, while "dump 0" and "dump 4"
        // get the error. Text that is not a whole number, or is too large for an int, clears ok
        // and ends there too.
        const int k = line.mid(5).toInt(&ok);
        if (!ok || k < 1 || k > static_cast<int>(gateways.size()))
            return QStringLiteral("no gateway %1 (1 to %2)")
                       .arg(line.mid(5))
                       .arg(gateways.size())
                       .toStdString() +
                   "\n";
        return stateText(gateways[static_cast<size_t>(k - 1)]->state());
    }
    // A blank line is passed over silently instead of drawing the list of commands.
    if (line.isEmpty())
        return {};
    return "commands: scenario TEXT | clear | dump [K]\n";
}

} // namespace

// Options are checked first, then the signal handlers go in, then the gateways start, and only
// then are commands read. The exit status is 2 for a bad option value and 1 when something fails
// to start.
int main(int argc, char** argv) {
    using zelvo::sim::SimulatedGateway;
    // Has to exist before any gateway: SimulatedGateway::start() refuses to run without it.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelvo-gateway-sim"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Simulated gateway: answers the set-up tool over a pseudo-terminal and a WebSocket.\n"
        "Prints \"pty: PATH\" and \"ws: URL\", then runs until SIGINT or SIGTERM.\n"
        "Lines on standard input change the fault scenarios while it runs:\n"
        "  scenario TEXT   add a scenario      clear   remove every scenario\n"
        "and show its state:\n"
        "  dump            print the state as it is now (of a fleet: every gateway's)\n"
        "  dump K          print gateway K's state"));
    cli.addHelpOption();
    const QCommandLineOption stateOpt(QStringLiteral("state"),
                                      QStringLiteral("Load the gateway state from a JSON file."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption dumpOpt(QStringLiteral("dump-state"),
                                     QStringLiteral("Print the built-in gateway state and exit."));
    const QCommandLineOption logOpt(QStringLiteral("log"),
                                    QStringLiteral("Append every received request as a JSON line."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption scenarioOpt(
        QStringLiteral("scenario"),
        QStringLiteral("Fault scenario (repeatable): silent, short-reply, bad-utf8, not-json, "
                       "response:CODE, refuse-login, drop-connection, slow:MS, no-status, "
                       "keep-old:MEMBER; each optionally with @CMD and xTIMES, e.g. "
                       "short-reply@13x1."),
        QStringLiteral("TEXT"));
    const QCommandLineOption ptyLinkOpt(QStringLiteral("pty-link"),
                                        QStringLiteral("Make a symbolic link to the pty."),
                                        QStringLiteral("PATH"));
    const QCommandLineOption wsPortOpt(QStringLiteral("ws-port"),
                                       QStringLiteral("WebSocket port (0: any free port)."),
                                       QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption wsAddressOpt(QStringLiteral("ws-address"),
                                          QStringLiteral("Address to listen on."),
                                          QStringLiteral("ADDR"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption restartOpt(
        QStringLiteral("restart-ms"),
        QStringLiteral("How long a restart keeps the gateway away, in milliseconds."),
        QStringLiteral("MS"), QStringLiteral("2000"));
    const QCommandLineOption noSerialOpt(QStringLiteral("no-serial"),
                                         QStringLiteral("Do not open a pty."));
    const QCommandLineOption noWsOpt(QStringLiteral("no-ws"),
                                     QStringLiteral("Do not listen for WebSocket connections."));
    const QCommandLineOption mdnsOpt(
        QStringLiteral("mdns"),
        QStringLiteral("Announce the WebSocket endpoint by mDNS as instance NAME (sends "
                       "multicast: run it only inside a private network namespace)."),
        QStringLiteral("NAME"));
    const QCommandLineOption fleetOpt(
        QStringLiteral("fleet"),
        QStringLiteral("Run N gateways, WebSocket only, on consecutive ports from --ws-port (or "
                       "any free ports), gateway K with plant \"Plant K\", password "
                       "\"secret-K\", device name \"Gateway K\" and MAC address "
                       "3C:71:BF:00:00:0K (K in hexadecimal); --mdns NAME announces "
                       "each as NAME-K. Prints \"fleet K: ADDRESS<TAB>PLANT<TAB>PASSWORD\"."),
        QStringLiteral("N"));
    cli.addOptions({stateOpt, dumpOpt, logOpt, scenarioOpt, ptyLinkOpt, wsPortOpt, wsAddressOpt,
                    restartOpt, noSerialOpt, noWsOpt, mdnsOpt, fleetOpt});
    // Handles --help and unknown options itself and ends the program there. Values are still
    // unchecked text after this call.
    cli.process(app);

    // Comes before the value checks and before any gateway is made, so it opens no endpoint and
    // ignores the other options, even a malformed --ws-port.
    if (cli.isSet(dumpOpt)) {
        std::fputs(stateText(SimulatedGateway::defaultState()).c_str(), stdout);
        return 0;
    }

    zelvo::sim::Options options;
    options.serial = !cli.isSet(noSerialOpt);
    options.websocket = !cli.isSet(noWsOpt);
    options.stateFile = cli.value(stateOpt);
    options.logFile = cli.value(logOpt);
    options.ptyLink = cli.value(ptyLinkOpt);
    bool ok = false;
    const uint port = cli.value(wsPortOpt).toUInt(&ok);
    // The range check must come before the cast to 16 bits: 65536 would wrap to 0, which means any
    // free port.
    if (!ok || port > 65535) {
        fail(QStringLiteral("bad --ws-port: %1").arg(cli.value(wsPortOpt)));
        return 2;
    }
    options.wsPort = static_cast<quint16>(port);
    // Takes a literal IPv4 or IPv6 address only; a host name fails here because nothing is looked
    // up.
    if (!options.wsAddress.setAddress(cli.value(wsAddressOpt))) {
        fail(QStringLiteral("bad --ws-address: %1").arg(cli.value(wsAddressOpt)));
        return 2;
    }
    options.restartMs = cli.value(restartOpt).toInt(&ok);
    if (!ok || options.restartMs < 0) {
        fail(QStringLiteral("bad --restart-ms: %1").arg(cli.value(restartOpt)));
        return 2;
    }
    for (const QString& text : cli.values(scenarioOpt)) {
        const auto s = zelvo::sim::parseScenario(text);
        if (!s) {
            fail(QStringLiteral("unknown scenario: %1").arg(text));
            return 2;
        }
        options.scenarios.push_back(*s);
    }

    // Done before any gateway starts, so a signal during start-up does not kill the process. Its
    // byte waits in the socket pair until app.exec() runs and the notifier sees it.
    if (!installSignalHandlers()) {
        fail(QStringLiteral("cannot install signal handlers"));
        return 1;
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        // The byte has to be taken out, as the notifier keeps firing for as long as the descriptor
        // is readable.
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &byte, 1);
        app.quit();
    });

    // Zero means that --fleet was not given. The range check below keeps that apart from --fleet
    // 1, which still prints in the fleet format.
    int fleet = 0;
    if (cli.isSet(fleetOpt)) {
        fleet = cli.value(fleetOpt).toInt(&ok);
        if (!ok || fleet < 1 || fleet > kMaxFleet) {
            fail(QStringLiteral("bad --fleet: %1 (1 to %2)")
                     .arg(cli.value(fleetOpt))
                     .arg(kMaxFleet));
            return 2;
        }
        // Options that contradict a WebSocket-only fleet are refused. --no-serial is let through,
        // since a fleet implies it.
        if (cli.isSet(ptyLinkOpt) || cli.isSet(noWsOpt)) {
            fail(QStringLiteral("--fleet runs WebSocket endpoints only"));
            return 2;
        }
        // The last member listens on wsPort + fleet - 1: from 65530, six members end at 65535 and
        // pass, while seven would need 65536. The sum is an int, so it cannot wrap. Port 0 skips
        // the check because each member then gets a free port of its own.
        if (options.wsPort != 0 && options.wsPort + fleet - 1 > 65535) {
            fail(QStringLiteral("--fleet %1 from --ws-port %2 runs past port 65535")
                     .arg(fleet)
                     .arg(options.wsPort));
            return 2;
        }
        options.serial = false;
    }
    if (cli.isSet(mdnsOpt) &&
        (!options.websocket || options.wsAddress.protocol() != QAbstractSocket::IPv4Protocol)) {
        fail(QStringLiteral("--mdns needs the WebSocket endpoint on an IPv4 address"));
        return 2;
    }

    // One gateway, or the members of a fleet, each with its own thread and endpoint.
    Gateways gateways;
    // Declared after the gateways and so destroyed before them: on an early return the
    // announcements are withdrawn while the gateways collected so far still run.
    std::vector<std::unique_ptr<zelvo::sim::MdnsResponder>> responders;
    // The first member's state as start() left it, copied before that member is changed. Each
    // member is derived from this one copy, so no member's changes carry over into the next.
    std::optional<zelvo::sim::ojson> base;
    // Without --fleet, max() still gives one pass, with k = 1.
    for (int k = 1; k <= std::max(fleet, 1); ++k) {
        zelvo::sim::Options o = options;
        if (fleet > 0 && options.wsPort != 0)
            o.wsPort = static_cast<quint16>(options.wsPort + k - 1);
        auto gateway = std::make_unique<SimulatedGateway>(o);
        // start() returns once the gateway's thread has reported on its endpoints, so the port and
        // pty path can be read straight afterwards. On failure the gateways already collected are
        // stopped by their destructors.
        if (const zelvo::sim::Result<> started = gateway->start(); !started) {
            fail(started.error());
            return 1;
        }
        if (fleet > 0) {
            if (!base)
                base = gateway->state();
            // Must follow start(), which loads the --state file and would replace a state set
            // earlier.
            gateway->setState(zelvo::sim::fleetMemberState(*base, k));
            const zelvo::sim::FleetMember member = zelvo::sim::fleetMember(k);
            // The port is asked of the gateway because o.wsPort is still 0 when any free port was
            // requested.
            std::printf("fleet %d: %s:%u\t%s\t%s\n", k, qPrintable(o.wsAddress.toString()),
                        gateway->wsPort(), qPrintable(member.plant), qPrintable(member.password));
        } else {
            if (options.serial) {
                std::printf("pty: %s\n", qPrintable(gateway->ptyPath()));
            }
            if (options.websocket) {
                std::printf("ws: %s\n", qPrintable(gateway->wsUrl()));
            }
        }
        if (cli.isSet(mdnsOpt)) {
            zelvo::sim::Announcement announcement;
            announcement.instance = fleet > 0
                                        ? QStringLiteral("%1-%2").arg(cli.value(mdnsOpt)).arg(k)
                                        : cli.value(mdnsOpt);
            announcement.address = options.wsAddress;
            announcement.port = gateway->wsPort();
            auto responder = std::make_unique<zelvo::sim::MdnsResponder>();
            if (const zelvo::sim::Result<> started = responder->start(announcement); !started) {
                fail(QStringLiteral("mDNS: %1").arg(started.error()));
                return 1;
            }
            std::printf("mdns: %s\n", qPrintable(announcement.instanceName()));
            // Kept until the end of main(): destroying a responder stops it and withdraws its
            // announcement.
            responders.push_back(std::move(responder));
        }
        gateways.push_back(std::move(gateway));
    }
    // stdout is fully buffered when it is a pipe, so a program waiting for these addresses would
    // not see them without the flush.
    std::fflush(stdout);

    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    // Holds an unfinished line between reads: "du" followed by "mp\n" is answered as one "dump".
    QByteArray input;
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &app, [&] {
        char buf[1024];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        // Covers both end of input and a read error. At end of file the descriptor stays readable,
        // so a notifier left enabled would fire without pause.
        if (n <= 0) {
            stdinNotifier.setEnabled(false); // end of input: keep running
            return;
        }
        input.append(buf, n);
        qsizetype eol;
        // One read may bring several lines, which are answered in order; whatever follows the last
        // newline waits for more input.
        while ((eol = input.indexOf('\n')) >= 0) {
            // Only whole lines are decoded, so a UTF-8 character split between two reads stays
            // intact. Trimming also drops the carriage return of a CRLF ending.
            const QString line = QString::fromUtf8(input.left(eol)).trimmed();
            input.remove(0, eol + 1);
            std::fputs(answer(line, gateways).c_str(), stdout);
            std::fflush(stdout);
        }
    });

    const int rc = app.exec();
    // Responders stop first, so their goodbyes go out while the announced endpoints are still
    // there.
    for (auto& responder : responders)
        responder->stop();
    for (auto& gateway : gateways)
        gateway->stop();
    return rc;
}
