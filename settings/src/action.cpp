// An action's exchanges with their stop rule, and the sentence for an action that stopped.
#include "zelvo/settings/action.h"

#include "zelvo/settings/result.h"

#include "zelvo/link/json_read.h"
#include "zelvo/link/record.h"

namespace zelvo::settings {

namespace {

// The command number of a request we built; -1 when it holds none.
int commandOf(const QByteArray& request) {
    const std::optional<ojson> value = readJson(QString::fromUtf8(request)).value;
    if (!value)
        return -1;
    return static_cast<int>(integerMember(*value, "cmd").value_or(-1));
}

bool isJsonReply(const QString& text) {
    const std::optional<ojson> value = readJson(text).value;
    return value && value->is_object();
}

} // namespace

Reply ActionRun::write(const QByteArray& request) {
    return exchange(request, true);
}

Reply ActionRun::read(const QByteArray& request) {
    return exchange(request, false);
}

Reply ActionRun::exchange(const QByteArray& request, bool write) {
    if (m_stop)
        return Reply(m_stop->failure);
    // Over the serial link every failed exchange is fatal and has been reported as such.
    const bool serial = m_link.serialOpen();
    Reply reply = m_link.WriteCmd(request);
    if (!reply) {
        m_stop = ActionStop{commandOf(request), reply.failure(), serial};
        return reply;
    }
    if (write && !isJsonReply(*reply)) {
        m_stop = ActionStop{commandOf(request), LinkFailure::NotJson, false};
        return Reply(LinkFailure::NotJson);
    }
    return reply;
}

QString commandName(int command) {
    switch (command) {
    case 12:
        return QStringLiteral("controller write (command 12)");
    case 14:
        return QStringLiteral("clock write (command 14)");
    case 19:
        return QStringLiteral("plant record read (command 19)");
    case 20:
        return QStringLiteral("plant write (command 20)");
    case 22:
        return QStringLiteral("network write (command 22)");
    case 27:
        return QStringLiteral("cloud write (command 27)");
    case 31:
        return QStringLiteral("restart (command 31)");
    case 34:
        return QStringLiteral("plant file upload (command 34)");
    case 35:
        return QStringLiteral("plant file export (command 35)");
    case 36:
        return QStringLiteral("Modbus record read (command 36)");
    case 37:
        return QStringLiteral("Modbus write (command 37)");
    default:
        return QStringLiteral("request (command %1)").arg(command);
    }
}

QString actionStopText(const QString& action, const ActionStop& stop) {
    QString check;
    switch (stop.failure) {
    case LinkFailure::NoConnection:
    case LinkFailure::ConnectionRefused:
    case LinkFailure::TimeOut:
    case LinkFailure::ConnectionDropped:
        check = QStringLiteral(" Check the network between this computer and the gateway.");
        break;
    case LinkFailure::None:
    case LinkFailure::NotJson:
    case LinkFailure::TooLarge:
    case LinkFailure::TooManyChunks:
    case LinkFailure::Undecodable:
    case LinkFailure::LoginRefused:
    case LinkFailure::LinkClosed:
        break;
    }
    return QStringLiteral("%1 failed: %2.%3")
        .arg(action, noReply(stop.failure, stop.command).toText(), check);
}

} // namespace zelvo::settings
