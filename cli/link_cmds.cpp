#include "link_cmds.h"

#include "connection.h"
#include "zelvo/link/controllers.h"
#include "zelvo/link/wire.h"

#include <memory>
#include <string>

namespace zelvo::cli {

const char* const kPortsUsage = "ports";
const char* const kConnectionUsage = "CONNECTION snapshot\n"
                                     "       zelvo-cli CONNECTION controllers\n"
                                     "       zelvo-cli CONNECTION send JSON";
const char* const kConnectionSummary =
    "read the device snapshot or the controller list, or send one command and print the reply";

const char* const kConnectionHelp =
    "CONNECTION:\n"
    "  --serial auto                    the gateway's USB serial port, as the window picks it\n"
    "  --serial PATH                    that serial port (a device or a pseudo-terminal)\n"
    "  --ws HOST[:PORT] [--plant NAME]  a gateway on the network (port 80 by default); logs in\n"
    "                                   to plant NAME with the password from ZELVO_PASSWORD,\n"
    "                                   or a prompt when standard input is a terminal\n"
    "JSON: one command envelope, e.g. '{\"cmd\":13}' or\n"
    "      '{\"cmd\":31,\"arg\":{\"emulate_hard_reset\":true}}'\n";

namespace {

// The controller list as the controllers page sees it: per controller its port group,
// position in the group, running ordinal, name, status text, serial code and, for a
// controller that can be a custom device, its profile, port, address and whether enabled.
ojson controllersJson(const ControllerList& list) {
    ojson rows = ojson::array();
    for (const PlacedController& at : placeControllers(list)) {
        const ojson& e = list.entries[size_t(at.index)];
        ojson row = ojson::object();
        row["group"] = at.group;
        row["position"] = at.position;
        row["ordinal"] = at.ordinal;
        row["index"] = at.index;
        row["name"] = e.value("unit_name", ojson(""));
        row["status"] = controllerStatusText(e).toStdString();
        if (e.contains("serial_number"))
            row["serial_number"] = e["serial_number"];
        if (e.contains("Profile")) {
            const ojson port = e.value("com_port", ojson(0));
            const CustomPort custom =
                customPortOf(port.is_number_integer() ? port.get<qint64>() : 0);
            row["custom"] = ojson{{"profile", e["Profile"]},
                                  {"port", custom.text.toStdString()},
                                  {"address", e.value("device_addr", ojson(0))},
                                  {"enabled", custom.enabled}};
        }
        rows.push_back(std::move(row));
    }
    return ojson{{"controllers", std::move(rows)}};
}

// Secrets held in the records: the snapshot shows them masked (a set one as kMask, an empty
// one as empty), so that a printed or logged snapshot gives no password away.
struct SecretMember {
    const char* record;
    const char* member;
};
constexpr SecretMember kSecretMembers[] = {{"Jcmd19", "plant_password"}, {"Jcmd21", "wlan_psk"}};
constexpr const char* kMask = "********";

int usageError(Streams io, const QString& message) {
    printError(io.err, message);
    io.err << "usage: zelvo-cli " << kPortsUsage << "\n"
           << "       zelvo-cli " << kConnectionUsage << "\n"
           << kConnectionHelp;
    io.err.flush();
    return kExitUsage;
}

ojson snapshotJson(const DeviceSnapshot& snap) {
    ojson out = ojson::object();
    out["Jcmd10"] = snap.Jcmd10;
    out["Jcmd13"] = snap.Jcmd13;
    out["Jcmd19"] = snap.Jcmd19;
    out["Jcmd21"] = snap.Jcmd21;
    out["Jcmd26"] = snap.Jcmd26;
    for (const auto& secret : kSecretMembers) {
        ojson& record = out[secret.record];
        if (!record.is_object()) {
            continue;
        }
        const auto it = record.find(secret.member);
        if (it != record.end() && !(it->is_string() && it->get_ref<const std::string&>().empty())) {
            *it = kMask;
        }
    }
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

// Checks the envelope given to `send` and turns it into the request text: the compact
// fixed request without `arg`, the built request through the wire writer with it.
std::optional<QByteArray> requestFromArgument(const QString& text, QString& error) {
    ojson envelope;
    try {
        envelope = ojson::parse(text.toStdString());
    } catch (const ojson::parse_error& e) {
        error = QStringLiteral("JSON does not parse: %1").arg(QString::fromUtf8(e.what()));
        return std::nullopt;
    }
    if (!envelope.is_object()) {
        error = QStringLiteral("JSON must be an object {\"cmd\": N[, \"arg\": {...}]}");
        return std::nullopt;
    }
    const auto cmd = envelope.find("cmd");
    if (cmd == envelope.end() || !cmd->is_number_integer() || cmd->get<long long>() < 0 ||
        cmd->get<long long>() > 0x7fffffff) {
        error = QStringLiteral("JSON needs \"cmd\" with a command number");
        return std::nullopt;
    }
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
        return fixedRequest(number);
    }
    if (!arg->is_object()) {
        error = QStringLiteral("\"arg\" must be an object");
        return std::nullopt;
    }
    return wireBytes(makeCommand(number, *arg));
}

} // namespace

bool isConnectionOption(const QString& word) {
    for (const char* name : {"--serial", "--ws", "--plant"}) {
        const QLatin1String n(name);
        if (word == n || word.startsWith(n + QLatin1Char('='))) {
            return true;
        }
    }
    return false;
}

int runPorts(const QStringList& args, Streams io) {
    if (!args.isEmpty()) {
        return usageError(io, QStringLiteral("ports takes no arguments"));
    }
    const auto ports = sortedPorts(enumeratePorts());
    const auto picked = pickGatewayPort(ports);
    QString out;
    for (const auto& port : ports) {
        if (picked && port.name == picked->name) {
            out += QStringLiteral("* ");
        }
        out += port.name + QLatin1Char('\t') + port.description + QLatin1Char('\t') +
               port.hardwareId + QLatin1Char('\n');
    }
    io.out << out.toStdString() << std::flush;
    return kExitOk;
}

int runConnection(const QStringList& argsIn, Streams io) {
    QStringList args = argsIn;
    ConnectionOptions connection;
    if (const auto error = takeConnection(args, connection)) {
        return usageError(io, *error);
    }
    if (args.isEmpty()) {
        return usageError(io,
                          QStringLiteral("no sub-command given (snapshot, controllers or send)"));
    }
    const QString command = args.takeFirst();
    std::optional<QByteArray> request;
    const bool controllers = command == QLatin1String("controllers");
    if (command == QLatin1String("snapshot") || controllers) {
        if (!args.isEmpty()) {
            return usageError(io, command + QStringLiteral(" takes no arguments"));
        }
    } else if (command == QLatin1String("send")) {
        if (args.size() != 1) {
            return usageError(io, QStringLiteral("send takes one JSON argument"));
        }
        QString error;
        request = requestFromArgument(args.first(), error);
        if (!request) {
            return usageError(io, QStringLiteral("send: ") + error);
        }
    } else {
        return usageError(io, QStringLiteral("unknown sub-command \"%1\"").arg(command));
    }
    QString timingError;
    const auto timing = timingFromEnvironment(&timingError);
    if (!timing) {
        return usageError(io, timingError);
    }

    auto link = makeLink(*timing, io);
    if (const int status = openConnection(*link, connection, io.err); status != kExitOk) {
        return status;
    }

    if (request) {
        const Reply reply = link->WriteCmd(*request);
        if (!reply) {
            printError(io.err, QStringLiteral("no reply from the gateway"));
            return kExitLink;
        }
        io.out << reply->toStdString() << std::flush;
        return kExitOk;
    }

    if (controllers) {
        // One read of the list, as the controllers page's refresh makes it.
        const Reply reply = link->serialOpen()
                                ? link->ReadLineUSB(serialRequestLine(fixedRequest(11)))
                                : link->WsReadCmd11Asinc();
        if (!reply) {
            printError(io.err, QStringLiteral("no reply from the gateway"));
            return kExitLink;
        }
        const std::optional<ControllerList> list = decodeControllerRead(*reply);
        if (!list) {
            printError(io.err, QStringLiteral("the controller list does not decode"));
            return kExitLink;
        }
        io.out << controllersJson(*list).dump(2, ' ', false, ojson::error_handler_t::replace)
               << "\n"
               << std::flush;
        return kExitOk;
    }

    // The WebSocket login has read and parsed the snapshot already; the serial port reads
    // it now, in its own order.
    if (connection.kind != ConnectionOptions::Kind::WebSocket && !link->ReadDeviceUSB()) {
        printError(io.err, QStringLiteral("the snapshot does not decode"));
        return kExitLink;
    }
    io.out << snapshotJson(link->snapshot()).dump(2, ' ', false, ojson::error_handler_t::replace)
           << "\n"
           << std::flush;
    return kExitOk;
}

} // namespace zelvo::cli
