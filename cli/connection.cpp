// The command-line client's road to a gateway: parses the CONNECTION options, takes the
// password without echo or from the environment, and opens the link as the window does.
#include "connection.h"

#include "settings/fields/visible_text.h"
#include "zelvo/link/address.h"
#include "zelvo/link/gateway.h"

#include <QFile>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <ostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace zelvo::cli {

// Tries to read option `name` at position `i`, as "--ws HOST" or "--ws=HOST", and removes what it
// used, so `i` then stands on the following word. True means the word was this option, not that a
// value was found: the caller must look at `error` too. With ["--ws", "box", "fleet"] and i = 0,
// `value` becomes "box" and ["fleet"] is left.
bool takeValue(QStringList& args, qsizetype i, const QString& name, std::optional<QString>& value,
               QString& error) {
    const QString& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            error = name + QStringLiteral(" needs a value");
            return true;
        }
        // The value is copied before the removal, which shifts the list and would leave `arg`
        // referring to something else.
        value = args[i + 1];
        args.remove(i, 2);
        return true;
    }
    // Including the "=" keeps a longer word that merely begins with the name from matching.
    // "--serial=" yields an empty value that still counts as given, so emptiness is left to the
    // caller to judge.
    if (arg.startsWith(name + QLatin1Char('='))) {
        value = arg.mid(name.size() + 1);
        args.remove(i);
        return true;
    }
    return false;
}

// Returns the error text, or nullopt when all is well. Without an -o that includes leaving
// `output` as it was, so the caller's default stands.
std::optional<QString> takeOutputFile(QStringList& args, QString& output) {
    const qsizetype o = args.indexOf(QStringLiteral("-o"));
    if (o < 0)
        return std::nullopt;
    if (o + 1 >= args.size())
        return QStringLiteral("-o needs a FILE");
    output = args.at(o + 1);
    args.remove(o, 2);
    return std::nullopt;
}

// Indents by two spaces and keeps non-ASCII characters as they are. Invalid UTF-8 is replaced,
// where the library's default handler would throw.
std::string jsonText(const ojson& value) {
    return value.dump(2, ' ', false, ojson::error_handler_t::replace);
}

// Picks the connection options out of `args` from any position and leaves the other words in order
// for the sub-command. Returns the error text or nullopt. On an error `out` may already be partly
// filled, since the trace path is stored before the later checks, so it should not be used then.
std::optional<QString> takeConnection(QStringList& args, ConnectionOptions& out) {
    std::optional<QString> serial, ws, plant, trace;
    QString error;
    // There is no step in the loop header: taking an option shifts the next word into position
    // `i`, and only a word that was not taken moves `i` on.
    for (qsizetype i = 0; i < args.size() && error.isEmpty();) {
        if (args[i] == QLatin1String("--password") ||
            args[i].startsWith(QLatin1String("--password="))) {
            return QStringLiteral("the password is never taken from the command line: "
                                  "set ZELVO_PASSWORD or type it at the prompt");
        }
        bool taken = false;
        for (const QString& name : {QStringLiteral("--serial"), QStringLiteral("--ws"),
                                    QStringLiteral("--plant"), QStringLiteral("--trace")}) {
            // `slot` is a reference to one of the four optionals, so a single call below serves
            // every option.
            auto& slot = name == QLatin1String("--serial")  ? serial
                         : name == QLatin1String("--ws")    ? ws
                         : name == QLatin1String("--plant") ? plant
                                                            : trace;
            // Noted before takeValue overwrites the slot, since afterwards a first and a second
            // "--ws" would look the same.
            const bool had = slot.has_value();
            if (takeValue(args, i, name, slot, error)) {
                if (had && error.isEmpty()) {
                    return name + QStringLiteral(" given twice");
                }
                taken = true;
                break;
            }
        }
        if (!taken) {
            ++i;
        }
    }
    if (!error.isEmpty()) {
        return error;
    }
    if (serial && ws) {
        return QStringLiteral("give either --serial or --ws, not both");
    }
    if (!serial && !ws) {
        return QStringLiteral(
            "no connection given (--serial auto, --serial PATH or --ws HOST[:PORT])");
    }
    if (trace) {
        if (trace->isEmpty()) {
            return QStringLiteral("--trace needs a file");
        }
        out.tracePath = *trace;
    }
    if (plant && !ws) {
        return QStringLiteral("--plant goes with --ws");
    }
    if (serial) {
        if (serial->isEmpty()) {
            return QStringLiteral("--serial needs a port path or auto");
        }
        // Only the exact word "auto" asks for the search. A port path of that name can still be
        // given as "./auto".
        out.kind = *serial == QLatin1String("auto") ? ConnectionOptions::Kind::SerialAuto
                                                    : ConnectionOptions::Kind::SerialPath;
        out.serialPath = *serial;
        return std::nullopt;
    }
    const auto uri = gatewayUri(*ws);
    if (!uri) {
        return QStringLiteral("--ws wants HOST[:PORT], not \"%1\"").arg(*ws);
    }
    out.kind = ConnectionOptions::Kind::WebSocket;
    out.uri = *uri;
    // An empty plant name stands for "no plant given", and connectLink and openConnection both
    // test for it that way.
    out.plant = plant.value_or(QString());
    return std::nullopt;
}

std::vector<SerialPortEntry> enumeratePorts() {
    // Test hook: a list of ports in place of the system's, so that the port choice can be
    // exercised against a simulated gateway on a pseudo-terminal.
    const QByteArray file = qgetenv("ZELVO_TEST_PORTS");
    if (file.isEmpty()) {
        return SystemPortEnumerator().ports();
    }
    std::vector<SerialPortEntry> ports;
    QFile in(QString::fromLocal8Bit(file));
    // A file that cannot be opened gives an empty list and does not fall back to the system's
    // ports, so a test never reaches real hardware by mistake.
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return ports;
    }
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (line.isEmpty()) {
            continue;
        }
        // Four fields separated by tabs: name, description, hardware id, system path. value()
        // returns an empty string for a missing field, so a short line still makes an entry.
        const QStringList f = line.split(QLatin1Char('\t'));
        SerialPortEntry e;
        e.name = f.value(0);
        e.description = f.value(1);
        e.hardwareId = f.value(2);
        e.systemPath = f.value(3);
        ports.push_back(e);
    }
    return ports;
}

Expected<Timing, QString> timingFromEnvironment() {
    // Test hook: divides every wait so that time-out paths run fast.
    const QByteArray scale = qgetenv("ZELVO_TIMING_SCALE");
    if (scale.isEmpty()) {
        return Timing{};
    }
    bool ok = false;
    const int factor = scale.toInt(&ok);
    // "0", "1.5" and "20000" are all refused here, while "50" goes on to Timing::shrunk(50).
    if (!ok || factor < 1 || factor > 10000) {
        return QStringLiteral("ZELVO_TIMING_SCALE must be a whole number from 1 to 10000");
    }
    return Timing::shrunk(factor);
}

namespace {

// Global because a signal handler receives nothing but the signal number. It holds meaningful
// settings only after tcgetattr succeeded in readPassword.
termios g_savedTerminal;
// Tells the handler and readPassword whether there is anything to restore. The type is one that a
// signal handler may access.
volatile std::sig_atomic_t g_echoOff = 0;

// Puts the terminal back when the user interrupts the prompt, then dies of the signal.
extern "C" void restoreTerminalAndDie(int sig) {
    if (g_echoOff) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
    }
    // The default action must be back before the signal is raised again, or this handler would
    // simply be entered once more. Dying of the signal itself lets the parent shell see the true
    // cause.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

} // namespace

// Asks for the same sources as readPassword without reading anything, so connectLink can refuse
// before a link is made. A variable that is set but empty counts as a source.
bool havePasswordSource() {
    return std::getenv("ZELVO_PASSWORD") != nullptr || isatty(STDIN_FILENO);
}

// The environment wins over the prompt, so scripts are never stopped by a question. With neither a
// variable nor a terminal the result is an empty string, as it is when input ends at the prompt.
QString readPassword() {
    if (const char* env = std::getenv("ZELVO_PASSWORD")) {
        return QString::fromLocal8Bit(env);
    }
    if (!isatty(STDIN_FILENO)) {
        return QString();
    }
    termios quiet{};
    const bool haveTerminal = tcgetattr(STDIN_FILENO, &g_savedTerminal) == 0;
    if (haveTerminal) {
        quiet = g_savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        // With ECHO off, ECHONL still echoes the newline, so the cursor moves to the next line
        // when Enter is pressed.
        quiet.c_lflag |= ECHONL;
        // The handlers are installed before echo is switched off, because an interrupt during the
        // prompt would otherwise leave the user's shell without echo.
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
            std::signal(sig, restoreTerminalAndDie);
        }
        // Set only when the change succeeded, so neither the handler nor the code below restores a
        // state that was never altered.
        g_echoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    // The prompt comes once echo is off, so whatever is typed after it stays unseen.
    std::fputs("Password: ", stderr);
    std::fflush(stderr);
    std::string line;
    std::getline(std::cin, line);
    if (g_echoOff) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
        g_echoOff = 0;
    } else {
        std::fputs("\n", stderr);
    }
    if (haveTerminal) {
        // This sets the default actions and does not bring back earlier handlers, so any other
        // handler for these signals has to be installed after the password was read.
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
            std::signal(sig, SIG_DFL);
        }
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    QString password = QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
    std::fill(line.begin(), line.end(), '\0');
    return password;
}

std::unique_ptr<Link> makeLink(const Timing& timing, Streams io) {
    auto link = std::make_unique<Link>(timing);
    // The handlers keep the addresses of the streams and not `io`, which is a parameter and gone
    // after this call. The streams themselves must outlive the link.
    std::ostream* err = &io.err;
    std::ostream* out = &io.out;
    link->setConsole([err](const QString& line) {
        *err << settings::visibleText(line).toLocal8Bit().toStdString() << std::endl;
    });
    // The window shows the message and ends; the command line prints it and ends at once,
    // from whichever thread reports it, so no further exchange is tried.
    link->setFatalHandler([out, err](FatalFault fault) {
        // _Exit below flushes no stream and runs no destructor, so buffered output has to be
        // pushed out by hand: here for `out`, through std::endl for `err`, and with fflush for the
        // C streams.
        out->flush();
        *err << toText(fault).toLocal8Bit().toStdString() << "\n"
             << whatToCheck(fault).toLocal8Bit().toStdString() << std::endl;
        std::fflush(nullptr);
        std::_Exit(kExitLink);
    });
    return link;
}

// Returns either an open link with kExitOk, or a null link with the exit code of an error that has
// already been printed. Problems in the environment and a missing password are found before the
// link is created.
OpenedLink connectLink(const ConnectionOptions& options, Streams io, const Usage& usage,
                       bool readSnapshot) {
    const auto timing = timingFromEnvironment();
    if (!timing) {
        return {nullptr, usageError(io, timing.error(), usage)};
    }
    // A login to a named plant with an empty password cannot succeed; sending one anyway would
    // read as a refused password.
    if (options.kind == ConnectionOptions::Kind::WebSocket && !options.plant.isEmpty() &&
        !havePasswordSource()) {
        return {nullptr, usageError(io,
                                    QStringLiteral("no password for plant %1: set ZELVO_PASSWORD "
                                                   "or run on a terminal")
                                        .arg(options.plant),
                                    usage)};
    }
    auto link = makeLink(*timing, io);
    if (const int status = openConnection(*link, options, io.err, readSnapshot);
        status != kExitOk) {
        return {nullptr, status};
    }
    return {std::move(link), kExitOk};
}

QString openFailureLine(const GatewayRoad& road, const GatewayFault& fault) {
    QString line = toSentence(road, fault, SentenceStyle::Line);
    if (fault.link == LinkFailure::LoginRefused)
        line += QStringLiteral(" (wrong plant name or password?)");
    return line;
}

// Sets up the trace, turns the options into a road and opens the gateway along it, printing any
// failure on `err`. Problems with the options or the trace file give kExitUsage, a refused login
// kExitRefused, and other failures kExitLink.
int openConnection(Link& link, const ConnectionOptions& options, std::ostream& err,
                   bool readSnapshot) {
    if (!options.tracePath.isEmpty()) {
        auto trace = std::make_shared<Trace>(options.tracePlantFile ? PlantFileInTrace::Kept
                                                                    : PlantFileInTrace::Masked);
        if (const auto opened = trace->open(options.tracePath); !opened) {
            printError(err, QStringLiteral("cannot write the trace %1: %2")
                                .arg(options.tracePath, opened.error()));
            return kExitUsage;
        }
        // The trace is attached before openGateway so that the opening exchange is recorded too.
        link.setTrace(std::move(trace));
    }
    GatewayRoad road;
    road.readSnapshot = readSnapshot;
    // Declared outside the switch because road.ports only points to it, and it has to exist until
    // openGateway has returned. It is filled for SerialAuto alone.
    std::optional<FixedPortEnumerator> ports;
    switch (options.kind) {
    case ConnectionOptions::Kind::SerialAuto:
        road.kind = GatewayRoad::Kind::SerialAuto;
        // The ports the window would see, or the test's list in their place.
        road.ports = &ports.emplace(enumeratePorts());
        break;
    case ConnectionOptions::Kind::SerialPath:
        road.kind = GatewayRoad::Kind::SerialPath;
        road.serialPath = options.serialPath;
        break;
    case ConnectionOptions::Kind::WebSocket:
        road.kind = GatewayRoad::Kind::Network;
        road.uri = options.uri;
        road.plant = options.plant;
        // Read only for a network road, so serial connections never prompt.
        road.password = readPassword();
        break;
    case ConnectionOptions::Kind::None:
        printError(err, QStringLiteral("no connection given"));
        return kExitUsage;
    }
    const GatewayFault fault = openGateway(link, road);
    if (!fault.failed()) {
        return kExitOk;
    }
    printError(err, openFailureLine(road, fault));
    if (fault.link == LinkFailure::LoginRefused && options.plant.isEmpty()) {
        // A gateway's plant has a name: without one the login cannot succeed.
        printError(err, QStringLiteral("the gateway's plant needs --plant NAME and its password "
                                       "(ZELVO_PASSWORD or the prompt)"));
    }
    return fault.link == LinkFailure::LoginRefused ? kExitRefused : kExitLink;
}

// The records are created on first use and shared by every caller in the process, so what one
// write has stored is known to the next.
settings::AsFoundRecords& runRecords() {
    static settings::AsFoundRecords records;
    return records;
}

// A reason returned by beforeWrite is only passed to `warn`. Nothing is returned, so a caller
// cannot tell from here that keeping the record failed, and the write goes ahead.
void keepAsFound(Link& link, const std::function<void(const QString&)>& warn,
                 const std::optional<settings::ModbusRecord>& modbus) {
    if (const std::optional<QString> why = runRecords().beforeWrite(link, modbus))
        warn(*why);
}

// The returned function refers to the stream, so it must not be kept longer than `err` exists.
std::function<void(const QString&)> warnOn(std::ostream& err) {
    return [&err](const QString& text) { printError(err, QStringLiteral("warning: ") + text); };
}

} // namespace zelvo::cli
