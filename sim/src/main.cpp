// zelvo-gateway-sim: runs the simulated gateway until SIGINT or SIGTERM.
#include "zelvo/sim/gateway.h"
#include "zelvo/sim/mdns_responder.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_signalPipe[1], &byte, 1);
}

bool installSignalHandlers() {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) {
        return false;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &sa, nullptr) == 0 && ::sigaction(SIGTERM, &sa, nullptr) == 0;
}

void fail(const QString& text) {
    std::fprintf(stderr, "zelvo-gateway-sim: %s\n", qPrintable(text));
}

} // namespace

int main(int argc, char** argv) {
    using zelvo::sim::SimulatedGateway;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelvo-gateway-sim"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral(
        "Simulated gateway: answers the set-up tool over a pseudo-terminal and a WebSocket.\n"
        "Prints \"pty: PATH\" and \"ws: URL\", then runs until SIGINT or SIGTERM.\n"
        "Lines on standard input change the fault scenarios while it runs:\n"
        "  scenario TEXT   add a scenario      clear   remove every scenario"));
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
                       "response:CODE, refuse-login, drop-connection, slow:MS, no-status; each "
                       "optionally with @CMD and xTIMES, e.g. short-reply@13x1."),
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
    cli.addOptions({stateOpt, dumpOpt, logOpt, scenarioOpt, ptyLinkOpt, wsPortOpt, wsAddressOpt,
                    restartOpt, noSerialOpt, noWsOpt, mdnsOpt});
    cli.process(app);

    if (cli.isSet(dumpOpt)) {
        std::printf("%s\n", SimulatedGateway::defaultState().dump(2).c_str());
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
    if (!ok || port > 65535) {
        fail(QStringLiteral("bad --ws-port: %1").arg(cli.value(wsPortOpt)));
        return 2;
    }
    options.wsPort = static_cast<quint16>(port);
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

    if (!installSignalHandlers()) {
        fail(QStringLiteral("cannot install signal handlers"));
        return 1;
    }
    QSocketNotifier signalNotifier(g_signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char byte = 0;
        [[maybe_unused]] const auto n = ::read(g_signalPipe[0], &byte, 1);
        app.quit();
    });

    SimulatedGateway gateway(options);
    QString error;
    if (!gateway.start(&error)) {
        fail(error);
        return 1;
    }
    if (options.serial) {
        std::printf("pty: %s\n", qPrintable(gateway.ptyPath()));
    }
    if (options.websocket) {
        std::printf("ws: %s\n", qPrintable(gateway.wsUrl()));
    }
    zelvo::sim::MdnsResponder responder;
    if (cli.isSet(mdnsOpt)) {
        if (!options.websocket || options.wsAddress.protocol() != QAbstractSocket::IPv4Protocol) {
            fail(QStringLiteral("--mdns needs the WebSocket endpoint on an IPv4 address"));
            return 2;
        }
        zelvo::sim::Announcement announcement;
        announcement.instance = cli.value(mdnsOpt);
        announcement.address = options.wsAddress;
        announcement.port = gateway.wsPort();
        if (!responder.start(announcement, &error)) {
            fail(QStringLiteral("mDNS: %1").arg(error));
            return 1;
        }
        std::printf("mdns: %s\n", qPrintable(announcement.instanceName()));
    }
    std::fflush(stdout);

    QSocketNotifier stdinNotifier(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray input;
    QObject::connect(&stdinNotifier, &QSocketNotifier::activated, &app, [&] {
        char buf[1024];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            stdinNotifier.setEnabled(false); // end of input: keep running
            return;
        }
        input.append(buf, n);
        qsizetype eol;
        while ((eol = input.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(input.left(eol)).trimmed();
            input.remove(0, eol + 1);
            if (line == QLatin1String("clear")) {
                gateway.clearScenario();
                std::printf("scenarios cleared\n");
            } else if (line.startsWith(QLatin1String("scenario "))) {
                const auto s = zelvo::sim::parseScenario(line.mid(9));
                if (s) {
                    gateway.addScenario(*s);
                    std::printf("scenario %s\n", qPrintable(zelvo::sim::toText(*s)));
                } else {
                    std::printf("unknown scenario: %s\n", qPrintable(line.mid(9)));
                }
            } else if (!line.isEmpty()) {
                std::printf("commands: scenario TEXT | clear\n");
            }
            std::fflush(stdout);
        }
    });

    const int rc = app.exec();
    responder.stop();
    gateway.stop();
    return rc;
}
