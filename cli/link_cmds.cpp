// The sub-commands of zelvo-cli that talk to a gateway: ports, snapshot, controllers, send.
#include "link_cmds.h"

#include "config_cmd.h"
#include "connection.h"
#include "profile_cmd.h"
#include "report_cmd.h"
#include "settings/fields/visible_text.h"
#include "settings/groups/values.h"
#include "zelvo/link/controllers.h"
#include "zelvo/link/json_read.h"
#include "zelvo/link/secrets.h"
#include "zelvo/link/trace.h"
#include "zelvo/link/wire.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace zelvo::cli {

const char* const kConnectionSummary =
    "read the device snapshot or the controller list, send one command, read and write the "
    "gateway's settings, send a controller its profile, or write its commissioning report";

// The connection verbs all point at this one constant as their notes. Keep sharing it rather than
// copying the text: printVerbHelp recognises repeated notes by their address.
const char* const kConnectionHelp =
    "CONNECTION:\n"
    "  --serial auto                    the gateway's USB serial port, as the window picks it\n"
    "  --serial PATH                    that serial port (a device or a pseudo-terminal)\n"
    "  --ws HOST[:PORT] [--plant NAME]  a gateway on the network (port 80 by default); logs in\n"
    "                                   to plant NAME with the password from ZELVO_PASSWORD,\n"
    "                                   or a prompt when standard input is a terminal (with\n"
    "                                   --plant and neither, nothing is sent: usage error)\n"
    "  --trace FILE                     also append every request and reply to FILE, one JSON\n"
    "                                   line each, passwords and keys masked (for support)\n"
    "  --trace-plant-file               the trace keeps the plant file (commands 34 and 35),\n"
    "                                   which it otherwise masks like a password\n"
    "JSON: one command envelope, e.g. '{\"cmd\":13}' or\n"
    "      '{\"cmd\":31,\"arg\":{\"emulate_hard_reset\":true}}'\n"
    "-:    read the command envelope from standard input (to its end) instead; use it for\n"
    "      requests that carry a password or key (commands 20, 22, 33, 34), since every\n"
    "      user of the computer can read a program's arguments\n";

namespace {

const Verb kPortsVerbs[] = {
    {"ports", "ports",
     "Lists the serial ports in name order; \"* \" marks the gateway's, with why it cannot be\n"
     "opened when it cannot.\n"},
};

// The first word of an entry is what runConnection accepts as a sub-command, and --help is
// answered from the same rows. A new sub-command therefore needs a row here as well as its branch
// in runConnection.
const Verb kConnectionVerbs[] = {
    {"snapshot", "CONNECTION snapshot",
     "Prints the gateway's state as one JSON object; passwords and keys are masked.\n",
     kConnectionHelp},
    {"controllers", "CONNECTION controllers",
     "Prints the controller list as the controllers page sees it, as JSON: per controller its\n"
     "group, position, ordinal, name, status and, for a custom device, its profile and port.\n",
     kConnectionHelp},
    {"send", "CONNECTION send JSON\nCONNECTION send -",
     "Sends one command and prints the gateway's reply exactly as received.\n", kConnectionHelp},
    {"config get", "CONNECTION config get [--include-secrets] [-o FILE]",
     "Prints (or with -o writes to FILE) the gateway's settings as one JSON document, as the\n"
     "window would write them back untouched. --include-secrets adds the plant password and\n"
     "the plant file and needs -o FILE (\"-o -\" prints). Nothing is written when a read\n"
     "fails.\n",
     kConnectionHelp},
    {"config apply", "CONNECTION config apply FILE [--dry-run]",
     "Restores the settings document FILE on the gateway: prints the review list, then writes\n"
     "the plant file, plant and cloud settings, controllers, Modbus, clock and network and\n"
     "restarts the gateway. --dry-run prints the review list and writes nothing.\n",
     kConnectionHelp},
    {"profile upload", kProfileUploadUsage,
     "Compiles WORKBOOK and sends its profile table, then its language table, to the\n"
     "controller whose running ordinal (\"zelvo-cli CONNECTION controllers\") is N.\n",
     kConnectionHelp},
    {"report",
     "CONNECTION report -o FILE.pdf|FILE.html\nCONNECTION report -o FILE --format pdf|html",
     "Writes the gateway's commissioning report: its settings and controllers, never a secret,\n"
     "as PDF or as one HTML file by FILE's extension or as --format says (\"-o -\" writes it\n"
     "to standard output, and needs --format). Needs no display.\n",
     kConnectionHelp},
};

} // namespace

std::span<const Verb> portsVerbs() {
    return kPortsVerbs;
}

std::span<const Verb> connectionVerbs() {
    // The span points at a static table and stays valid for the whole run, which the command table
    // in main.cpp relies on when it stores it.
    return kConnectionVerbs;
}

namespace {

// A flag of the CONNECTION options: the trace keeps the plant file.
constexpr const char* kTracePlantFile = "--trace-plant-file";

// The controller list as the controllers page sees it: per controller its port group and
// position in the group as a settings file names them (a row copies across as it is), its
// running ordinal (what "profile upload --row" takes), name, status text, serial code and, for
// a controller that can be a custom device, its profile, port, address and whether enabled.
ojson controllersJson(const ControllerList& list) {
    ojson rows = ojson::array();
    // Rows come out in the order placeControllers gives, which need not be the order of
    // list.entries; at.index leads from the placement back to the raw entry.
    for (const PlacedController& at : placeControllers(list)) {
        const ojson& e = list.entries[size_t(at.index)];
        ojson row = ojson::object();
        row["group"] = settings::groupKey(at.group).toStdString();
        // Positions count from 0 in the placement and from 1 in the output, so the first
        // controller of a group prints 1. The ordinal goes out unshifted.
        row["position"] = at.position + 1;
        row["ordinal"] = at.ordinal;
        // Each row has a name: an entry without "unit_name" gets an empty one. A missing serial
        // number is handled differently, by leaving the key out of the row.
        row["name"] = e.value("unit_name", ojson(""));
        row["status"] = controllerStatusText(e).toStdString();
        if (e.contains("serial_number"))
            row["serial_number"] = e["serial_number"];
        if (e.contains("Profile")) {
            // The custom fields as the controllers page and the settings file read them.
            const settings::CustomFields custom = settings::customFieldsOf(e);
            // An address that does not read as a whole number goes out as 0, so the key is present
            // with a number either way.
            row["custom"] = ojson{{"profile", e["Profile"]},
                                  {"port", custom.port.toStdString()},
                                  {"address", settings::wholeNumber(custom.address).value_or(0)},
                                  {"enabled", custom.enabled}};
        }
        rows.push_back(std::move(row));
    }
    return ojson{{"controllers", std::move(rows)}};
}

// What a word that is off shows beneath it: the ports and every connection sub-command.
Usage linkUsage() {
    std::vector<Verb> verbs(std::begin(kPortsVerbs), std::end(kPortsVerbs));
    verbs.insert(verbs.end(), std::begin(kConnectionVerbs), std::end(kConnectionVerbs));
    return {verbs, kConnectionHelp};
}

// Copies the records into a new object and masks them there, so the snapshot itself keeps its real
// values for other users of the link.
ojson snapshotJson(const DeviceSnapshot& snap) {
    ojson out = ojson::object();
    out["Jcmd10"] = snap.Jcmd10;
    out["Jcmd13"] = snap.Jcmd13;
    out["Jcmd19"] = snap.Jcmd19;
    out["Jcmd21"] = snap.Jcmd21;
    out["Jcmd26"] = snap.Jcmd26;
    // A printed or logged snapshot gives no secret away: each set one shows masked.
    for (const char* record : {"Jcmd10", "Jcmd13", "Jcmd19", "Jcmd21", "Jcmd26"})
        maskSecretMembers(out[record]);
    // Set to an array before the loop so that a gateway with no controllers prints [] and not a
    // missing key; "groups" is started the same way.
    out["controllers"] = ojson::array();
    for (const auto& entry : snap.Jcmd11Full.entries) {
        out["controllers"].push_back(entry);
    }
    out["groups"] = ojson::array();
    for (const auto& group : snap.Jcmd11Full.groups) {
        out["groups"].push_back(group);
    }
    out["deltatime"] = snap.deltatime;
    return out;
}

// The most a request read from standard input may hold; a plant file upload is the largest
// request there is and far smaller.
constexpr qsizetype kMaxStandardInput = 4 * 1024 * 1024;

// Standard input to its end, as bytes. Read with plain system calls, which leave the C
// stream untouched: after a request typed on a terminal and ended with Ctrl-D, the password
// prompt can still read the same terminal.
std::optional<std::string> readStandardInput(QString& error) {
    // Collects the chunks until read() reports the end. Empty input is not an error here: it
    // returns an empty string, which requestFromText then refuses with "no JSON given".
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n > 0) {
            // Tested before the chunk is appended, so `bytes` never grows past the limit. Exactly
            // 4194304 bytes pass; one more refuses the whole request, since a shortened one must
            // not be sent.
            if (static_cast<qsizetype>(bytes.size()) + n > kMaxStandardInput) {
                error = QStringLiteral("the request on standard input is larger than 4 MiB");
                return std::nullopt;
            }
            bytes.append(buffer, static_cast<size_t>(n));
        } else if (n == 0) {
            return bytes;
        } else if (errno != EINTR) {
            // A read interrupted by a signal (EINTR) matches none of the branches and simply goes
            // round the loop again, keeping the bytes collected so far. Other errors end up here
            // and drop them.
            error = QStringLiteral("cannot read standard input: %1")
                        .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return std::nullopt;
        }
    }
}

// Checks the envelope given to `send` (UTF-8) and turns it into the request text: the
// compact fixed request without `arg`, the built request through the wire writer with it.
std::optional<QByteArray> requestFromText(const std::string& text, QString& error) {
    // The checks run from syntax to shape, and each failure sets `error` and returns nothing, so a
    // request exists only when the whole envelope passed.
    JsonRead read = readJson(text);
    if (read.fault == JsonFault::TooDeep) {
        error = QStringLiteral("JSON is %1").arg(QLatin1String(toText(read.fault)));
        return std::nullopt;
    }
    if (!read.value) {
        // Blank text gets its own message: "  " gives "no JSON given", while a broken text such as
        // {"cmd": reports the byte where parsing stopped.
        error = text.find_first_not_of(" \t\r\n") == std::string::npos
                    ? QStringLiteral("no JSON given")
                    : QStringLiteral("JSON does not parse (stopped at byte %1)").arg(read.offset);
        return std::nullopt;
    }
    // `cmd` and `arg` below are iterators into this object, so it has to stay in place until the
    // request is built.
    const ojson envelope = std::move(*read.value);
    if (!envelope.is_object()) {
        error = QStringLiteral("JSON must be an object {\"cmd\": N[, \"arg\": {...}]}");
        return std::nullopt;
    }
    const auto cmd = envelope.find("cmd");
    // The order matters: presence, then type, then range, since get() needs a number. 13.0 is
    // refused as a floating-point value. The upper bound, 2147483647, is what lets the later
    // get<int>() keep the number unchanged.
    if (cmd == envelope.end() || !cmd->is_number_integer() || cmd->get<long long>() < 0 ||
        cmd->get<long long>() > 0x7fffffff) {
        error = QStringLiteral("JSON needs \"cmd\" with a command number");
        return std::nullopt;
    }
    // Other keys are refused rather than ignored: with a misspelt "args", the command would
    // otherwise go out without its argument.
    for (const auto& item : envelope.items()) {
        if (item.key() != "cmd" && item.key() != "arg") {
            error = QStringLiteral("JSON may hold only \"cmd\" and \"arg\", not \"%1\"")
                        .arg(QString::fromStdString(item.key()));
            return std::nullopt;
        }
    }
    const int number = cmd->get<int>();
    const auto arg = envelope.find("arg");
    if (arg == envelope.end()) {
        // {"cmd":13} ends here. {"cmd":13,"arg":{}} does not: an empty object still counts as an
        // argument and goes through makeCommand.
        return fixedRequest(number);
    }
    // "arg":null is present but no object, so it is refused and not treated as a missing argument.
    if (!arg->is_object()) {
        error = QStringLiteral("\"arg\" must be an object");
        return std::nullopt;
    }
    return wireBytes(makeCommand(number, *arg));
}

} // namespace

// Has two ways to fail, no reply and a reply that does not decode. Both print their reason here
// and return an empty optional, so a caller adds only its exit code.
std::optional<ControllerList> readControllerList(Link& link, std::ostream& err) {
    const Reply reply = link.readControllers();
    if (!reply) {
        printError(err, QStringLiteral("no reply from the gateway"));
        return std::nullopt;
    }
    std::optional<ControllerList> list = decodeControllerRead(*reply);
    if (!list) {
        printError(err, QStringLiteral("the controller list does not decode"));
    }
    return list;
}

// helpFor uses this to skip an option's value. An option missing from the list would have its
// value read as a word of the sub-command, so keep the names in step with isConnectionOption.
bool takesConnectionValue(const QString& word) {
    for (const char* name : {"--serial", "--ws", "--plant", "--trace"})
        if (word == QLatin1String(name))
            return true;
    return false;
}

bool isConnectionOption(const QString& word) {
    for (const char* name : {"--serial", "--ws", "--plant", "--trace"}) {
        const QLatin1String n(name);
        // The "=" is part of the comparison: "--ws=HOST" matches, a longer word such as "--wsx"
        // does not.
        if (word == n || word.startsWith(n + QLatin1Char('='))) {
            return true;
        }
    }
    // Needs its own test: it begins with "--trace", but a "-" follows where the loop wants "=" or
    // the end of the word.
    return word == QLatin1String(kTracePlantFile);
}

int runPorts(const QStringList& args, Streams io) {
    const Usage usage = linkUsage();
    if (!args.isEmpty()) {
        return usageError(io, QStringLiteral("ports takes no arguments"), usage);
    }
    const auto ports = sortedPorts(enumeratePorts());
    const auto picked = pickGatewayPort(ports);
    // Only the gateway's port is tried, as the window would try it: opening any other port
    // could disturb whatever is attached to it. A port that no longer exists is no news to
    // the listing and is not marked.
    std::optional<PortOpenError> pickedFault;
    if (picked) {
        PortOpenError error = probeSerialPort(portPath(*picked));
        if (error.failed() && error.fault != PortFault::NotFound) {
            pickedFault = std::move(error);
        }
    }
    QString out;
    for (const auto& port : ports) {
        // The mark is set by comparing names, because `picked` is a separate value and not a
        // position in `ports`.
        const bool isPicked = picked && port.name == picked->name;
        if (isPicked) {
            out += QStringLiteral("* ");
        }
        // Names and descriptions come from the devices themselves.
        out += settings::visibleText(port.name) + QLatin1Char('\t') +
               settings::visibleText(port.description) + QLatin1Char('\t') +
               settings::visibleText(port.hardwareId);
        if (isPicked && pickedFault) {
            out += QStringLiteral("\tcannot be opened: ") + reason(*pickedFault);
        }
        out += QLatin1Char('\n');
    }
    io.out << out.toStdString() << std::flush;
    // Goes to the error stream, so standard output holds nothing but port lines. Finding no
    // gateway port is still a successful listing, and the exit code stays 0.
    if (!picked) {
        printError(io.err, noGatewayPortText());
    }
    return kExitOk;
}

// Takes the options out of the words, picks the sub-command and checks its arguments, and only
// then opens the link. For snapshot, controllers and send, a mistake in the words therefore ends
// as a usage error before connectLink is called. config, profile and report are handed the options
// instead of an open link.
int runConnection(const QStringList& argsIn, Streams io) {
    const Usage usage = linkUsage();
    QStringList args = argsIn;
    ConnectionOptions connection;
    // Taken out before takeConnection sees the words. removeAll drops repeats too, so giving the
    // flag twice is the same as giving it once.
    const bool tracePlantFile = args.removeAll(QLatin1String(kTracePlantFile)) > 0;
    if (const auto error = takeConnection(args, connection)) {
        return usageError(io, *error, usage);
    }
    // Can be tested only after takeConnection has filled in tracePath, since --trace may stand
    // anywhere on the line.
    if (tracePlantFile && connection.tracePath.isEmpty()) {
        return usageError(io, QStringLiteral("--trace-plant-file goes with --trace"), usage);
    }
    connection.tracePlantFile = tracePlantFile;
    if (args.isEmpty()) {
        return usageError(
            io,
            QStringLiteral("no sub-command given (snapshot, controllers, send, config, profile or "
                           "report)"),
            usage);
    }
    const QString command = args.takeFirst();
    // Matches leading words, so "config" passes although the table has only "config get" and
    // "config apply".
    if (verbsNamed(kConnectionVerbs, command).empty()) {
        return usageError(io, QStringLiteral("unknown sub-command \"%1\"").arg(command), usage);
    }
    if (command == QLatin1String("config")) {
        return runConfig(args, connection, io);
    }
    if (command == QLatin1String("profile")) {
        return runProfileUpload(args, connection, io);
    }
    if (command == QLatin1String("report")) {
        return runReport(args, connection, io);
    }
    // Stays empty for snapshot and controllers; from here on, a request that is set means `send`.
    std::optional<QByteArray> request;
    const bool controllers = command == QLatin1String("controllers");
    if (command == QLatin1String("snapshot") || controllers) {
        if (!args.isEmpty()) {
            return usageError(io, command + QStringLiteral(" takes no arguments"), usage);
        }
    } else if (command == QLatin1String("send")) {
        // JSON that the shell split at its spaces arrives as several words and is refused here,
        // before any part of it is parsed.
        if (args.size() != 1) {
            return usageError(io,
                              QStringLiteral("send takes one JSON argument, or - to read it "
                                             "from standard input"),
                              usage);
        }
        QString error;
        const bool fromStandardInput = args.first() == QLatin1String("-");
        std::optional<std::string> text =
            fromStandardInput ? readStandardInput(error) : args.first().toStdString();
        // Both steps report through `error`. When reading fails, `request` stays empty and the
        // message from readStandardInput is the one shown below.
        if (text) {
            request = requestFromText(*text, error);
        }
        if (!request) {
            return usageError(io, QStringLiteral("send: ") + error, usage);
        }
        // Asked only once the request is known to be valid. It is a warning and nothing more: the
        // request is still sent.
        if (!fromStandardInput && carriesSecret(args.first().toUtf8())) {
            printError(io.err,
                       QStringLiteral("warning: this request carries a password or key on the "
                                      "command line, where every user of this computer can read "
                                      "it; give such requests on standard input with \"send -\""));
        }
    } else {
        // Reached by a word the table accepts but no branch handles, such as "config get" quoted
        // as a single argument.
        return usageError(io, QStringLiteral("unknown sub-command \"%1\"").arg(command), usage);
    }
    // A request that may change the gateway is a write: the gateway's settings are kept first,
    // from the snapshot read as the connection opens.
    const bool write = request && !settings::isFixedRead(*request);
    // True for `snapshot` and for a `send` that isFixedRead does not recognise as a read; false
    // for `controllers` and for a `send` of a fixed read, which have no use for the snapshot.
    const bool snapshot = (!request && !controllers) || write;
    // When `link` is empty, `status` is the exit code to return.
    auto [link, status] = connectLink(connection, io, usage, snapshot);
    if (!link) {
        return status;
    }

    if (request) {
        if (write) {
            keepAsFound(*link, warnOn(io.err));
        }
        const Reply reply = link->WriteCmd(*request);
        if (!reply) {
            printError(
                io.err,
                QStringLiteral("no reply from the gateway: %1").arg(toText(reply.failure())));
            return kExitLink;
        }
        // No newline is added, unlike the JSON printed below, so the output holds the reply's
        // bytes and nothing else.
        io.out << reply->toStdString() << std::flush;
        return kExitOk;
    }

    if (controllers) {
        const std::optional<ControllerList> list = readControllerList(*link, io.err);
        if (!list) {
            return kExitLink;
        }
        io.out << jsonText(controllersJson(*list)) << "\n" << std::flush;
        return kExitOk;
    }

    // Only `snapshot` gets this far. It prints what was read while the connection opened, without
    // asking the gateway again.
    io.out << jsonText(snapshotJson(link->snapshot())) << "\n" << std::flush;
    return kExitOk;
}

} // namespace zelvo::cli
