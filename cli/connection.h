#pragma once
// How the command-line client reaches a gateway: the CONNECTION options, the password and
// opening the link the same way the window does at start-up or at login.
#include "commands.h"
#include "settings/documents/records.h"
#include "zelvo/expected.h"
#include "zelvo/link/gateway.h"
#include "zelvo/link/link.h"
#include "zelvo/link/ports.h"
#include "zelvo/link/timing.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace zelvo::cli {

// Exit statuses of the link sub-commands, besides kExitOk and kExitUsage.
constexpr int kExitRefused = kExitFailure; // the gateway refused (login refused)
constexpr int kExitLink = 3;               // link failure; the reason goes to stderr

struct ConnectionOptions {
    enum class Kind { None, SerialAuto, SerialPath, WebSocket };
    Kind kind = Kind::None;
    QString serialPath;          // SerialPath
    QUrl uri;                    // WebSocket
    QString plant;               // WebSocket: the login name, empty when not given
    QString tracePath;           // --trace: every request and reply to this file, secrets masked
    bool tracePlantFile = false; // --trace-plant-file: the trace keeps the plant file
};

// Takes the CONNECTION options off the front of `args` (in any order, "--opt VALUE" or
// "--opt=VALUE") and leaves the rest. Returns an error text for a bad or missing option.
std::optional<QString> takeConnection(QStringList& args, ConnectionOptions& out);

// The ports the window would see: the system's, or (tests only) the ones listed in the
// file named by ZELVO_TEST_PORTS, one "NAME<TAB>DESCRIPTION<TAB>HARDWARE-ID[<TAB>PATH]" a line.
std::vector<SerialPortEntry> enumeratePorts();

// The waits of the link: the real ones, or (tests only) divided by ZELVO_TIMING_SCALE.
Expected<Timing, QString> timingFromEnvironment();

// The login password: ZELVO_PASSWORD, else a prompt without echo when standard input is a
// terminal, else empty. Never taken from the command line, never printed.
QString readPassword();
// Whether readPassword has a source: ZELVO_PASSWORD set (an empty one too), or standard input
// a terminal.
bool havePasswordSource();

// Why a gateway could not be opened, as the command line says it in one line: a refused login
// adds what to check.
QString openFailureLine(const GatewayRoad& road, const GatewayFault& fault);

// A link set up for the command line: "fail" diagnostics on `io.err`, a fatal link fault
// printed on `io.err` and ending the process with kExitLink.
std::unique_ptr<Link> makeLink(const Timing& timing, Streams io);

// Opens the connection as the window does. Serial: the port is opened and prepared
// (break, extra line read), then its snapshot read when `readSnapshot`. WebSocket: the login
// with the snapshot read on the same connection, then the snapshot parsed. Returns kExitOk,
// or the exit status after the reason went to stderr.
int openConnection(Link& link, const ConnectionOptions& options, std::ostream& err,
                   bool readSnapshot);

// A connection sub-command's link, opened; or, with `link` null, the exit status to end with.
struct OpenedLink {
    std::unique_ptr<Link> link;
    int status = kExitOk;
};

// The waits from the environment (a bad setting is a usage error showing `usage`), the link
// made, and the connection opened; every connection sub-command reaches the gateway this way. A
// login to a named plant with no password source is a usage error before anything is sent.
// `readSnapshot`: a serial connection reads the snapshot too (the network login always does).
OpenedLink connectLink(const ConnectionOptions& options, Streams io, const Usage& usage,
                       bool readSnapshot = false);

// This run's as-found records (under the state folder): each gateway's settings are kept once,
// before the first write to it.
settings::AsFoundRecords& runRecords();
// Before a write to the gateway of `link`: its as-found record, the first time this run
// (`modbus`: its Modbus record as read just now, else read for it). When the record cannot be
// kept, `warn` gets the one sentence that says so; the write goes ahead.
void keepAsFound(Link& link, const std::function<void(const QString&)>& warn,
                 const std::optional<settings::ModbusRecord>& modbus = std::nullopt);
// The same warning as one line on `err`.
std::function<void(const QString&)> warnOn(std::ostream& err);

// Takes "--name VALUE" or "--name=VALUE" at args[i] into `value` (or the reason into `error`
// when it has no value); returns false when args[i] is not it.
bool takeValue(QStringList& args, qsizetype i, const QString& name, std::optional<QString>& value,
               QString& error);

// Takes "-o FILE" from anywhere in `args` into `output`; the usage error when FILE is missing.
std::optional<QString> takeOutputFile(QStringList& args, QString& output);

// JSON as the client prints and writes it: indented by two, any invalid UTF-8 replaced, with
// no line end.
std::string jsonText(const ojson& value);

} // namespace zelvo::cli
