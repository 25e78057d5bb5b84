#include "link_cmds.h"

#include "connection.h"
#include "zelvo/link/wire.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>
#include <string>

namespace zelvo::cli {

namespace {

// Members of the plant record that hold a secret; the snapshot shows them masked.
constexpr const char* kSecretMembers[] = {"plant_password"};
constexpr const char* kMask = "********";

int usageError(const QString& message) {
    printError(message);
    std::fprintf(stderr, "%s", linkUsage().toLocal8Bit().constData());
    std::fflush(stderr);
    return kExitUsage;
}

void writeOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

// The link waits in local event loops and runs a thread of its own: it needs the
// application object, which the dispatcher may not have made.
std::unique_ptr<QCoreApplication> ensureApplication() {
    if (QCoreApplication::instance()) {
        return nullptr;
    }
    static int argc = 1;
    static char name[] = "zelvo-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

ojson snapshotJson(const DeviceSnapshot& snap) {
    ojson out = ojson::object();
    out["Jcmd10"] = snap.Jcmd10;
    out["Jcmd13"] = snap.Jcmd13;
    ojson plant = snap.Jcmd19;
    if (plant.is_object()) {
        for (const char* member : kSecretMembers) {
            auto it = plant.find(member);
            if (it != plant.end() && !(it->is_string() && it->get_ref<const std::string&>().empty())) {
                *it = kMask;
            }
        }
    }
    out["Jcmd19"] = plant;
    out["Jcmd21"] = snap.Jcmd21;
    out["Jcmd26"] = snap.Jcmd26;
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

QString linkUsage() {
    return QStringLiteral(
        "usage: zelvo-cli ports\n"
        "       zelvo-cli CONNECTION snapshot\n"
        "       zelvo-cli CONNECTION send JSON\n"
        "CONNECTION:\n"
        "  --serial auto               the gateway's USB serial port, chosen as the window does\n"
        "  --serial PATH               that serial port (a device or a pseudo-terminal)\n"
        "  --ws HOST[:PORT] [--plant NAME]\n"
        "                              a gateway on the network; logs in to plant NAME with the\n"
        "                              password from ZELVO_PASSWORD or a prompt\n"
        "JSON: one command envelope, e.g. '{\"cmd\":13}' or "
        "'{\"cmd\":31,\"arg\":{\"emulate_hard_reset\":true}}'\n"
        "exit status: 0 done, 1 refused by the gateway, 2 usage error, 3 link failure\n");
}

bool isConnectionOption(const QString& word) {
    for (const char* name : {"--serial", "--ws", "--plant"}) {
        const QLatin1String n(name);
        if (word == n || word.startsWith(n + QLatin1Char('='))) {
            return true;
        }
    }
    return false;
}

int runPorts(const QStringList& args) {
    if (!args.isEmpty()) {
        return usageError(QStringLiteral("ports takes no arguments"));
    }
    const auto app = ensureApplication();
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
    writeOut(out.toStdString());
    return kExitOk;
}

int runConnectionCommand(const QStringList& argsIn) {
    QStringList args = argsIn;
    ConnectionOptions connection;
    if (const auto error = takeConnection(args, connection)) {
        return usageError(*error);
    }
    if (args.isEmpty()) {
        return usageError(QStringLiteral("no sub-command given (snapshot or send)"));
    }
    const QString command = args.takeFirst();
    std::optional<QByteArray> request;
    if (command == QLatin1String("snapshot")) {
        if (!args.isEmpty()) {
            return usageError(QStringLiteral("snapshot takes no arguments"));
        }
    } else if (command == QLatin1String("send")) {
        if (args.size() != 1) {
            return usageError(QStringLiteral("send takes one JSON argument"));
        }
        QString error;
        request = requestFromArgument(args.first(), error);
        if (!request) {
            return usageError(QStringLiteral("send: ") + error);
        }
    } else {
        return usageError(QStringLiteral("unknown sub-command \"%1\"").arg(command));
    }
    QString timingError;
    const auto timing = timingFromEnvironment(&timingError);
    if (!timing) {
        return usageError(timingError);
    }

    const auto app = ensureApplication();
    auto link = makeLink(*timing);
    if (const int status = openConnection(*link, connection); status != kExitOk) {
        return status;
    }

    if (request) {
        const Reply reply = link->WriteCmd(*request);
        if (!reply) {
            printError(QStringLiteral("no reply from the gateway"));
            return kExitLink;
        }
        writeOut(reply->toStdString());
        return kExitOk;
    }

    // The WebSocket login has read and parsed the snapshot already; the serial port reads
    // it now, in its own order.
    if (connection.kind != ConnectionOptions::Kind::WebSocket && !link->ReadDeviceUSB()) {
        printError(QStringLiteral("the snapshot does not decode"));
        return kExitLink;
    }
    writeOut(snapshotJson(link->snapshot()).dump(2, ' ', false, ojson::error_handler_t::replace) +
             "\n");
    return kExitOk;
}

} // namespace zelvo::cli
