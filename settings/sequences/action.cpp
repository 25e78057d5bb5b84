// An action's exchanges with their stop rule, and the sentence for an action that stopped.
#include "settings/sequences/action.h"

#include "settings/fields/result.h"

#include "zelvo/link/json_read.h"
#include "zelvo/link/record.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>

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

QString commandWords(int command) {
    switch (command) {
    case 10:
        return QCoreApplication::translate("action", "system information read");
    case 11:
        return QCoreApplication::translate("action", "controller list read");
    case 12:
        return QCoreApplication::translate("action", "controller write");
    case 13:
        return QCoreApplication::translate("action", "clock read");
    case 14:
        return QCoreApplication::translate("action", "clock write");
    case 19:
        return QCoreApplication::translate("action", "plant record read");
    case 20:
        return QCoreApplication::translate("action", "plant write");
    case 21:
        return QCoreApplication::translate("action", "network settings read");
    case 22:
        return QCoreApplication::translate("action", "network write");
    case 26:
        return QCoreApplication::translate("action", "cloud settings read");
    case 27:
        return QCoreApplication::translate("action", "cloud write");
    case 30:
        return QCoreApplication::translate("action", "internet status read");
    case 31:
        return QCoreApplication::translate("action", "restart");
    case 33:
        return QCoreApplication::translate("action", "login");
    case 34:
        return QCoreApplication::translate("action", "plant file upload");
    case 35:
        return QCoreApplication::translate("action", "plant file export");
    case 36:
        return QCoreApplication::translate("action", "Modbus record read");
    case 37:
        return QCoreApplication::translate("action", "Modbus write");
    case 38:
        return QCoreApplication::translate("action", "profile chunk write");
    default:
        return QCoreApplication::translate("action", "request");
    }
}

QString commandName(int command) {
    return QCoreApplication::translate("action", "%1 (command %2)")
        .arg(commandWords(command))
        .arg(command);
}

QString waitingText(const LinkWait& wait) {
    QString what;
    switch (wait.kind) {
    case LinkWait::Kind::Command:
        what = commandWords(wait.command);
        break;
    case LinkWait::Kind::ControllerList:
        what = commandWords(11);
        break;
    case LinkWait::Kind::Login:
        what = QCoreApplication::translate("action", "login and settings read");
        break;
    case LinkWait::Kind::Other:
        return {};
    }
    // Whole seconds, rounded up: the wait never outlasts what is said.
    constexpr std::chrono::milliseconds kSecond{1000};
    const int seconds = static_cast<int>(
        std::max<long long>(1, (wait.upTo + kSecond - std::chrono::milliseconds(1)) / kSecond));
    const QString text = QCoreApplication::translate(
        "action", "Waiting for the gateway: %1, up to %n s", nullptr, seconds);
    return text.arg(what);
}

QString actionStopText(const QString& action, const ActionStop& stop) {
    QString check;
    switch (stop.failure) {
    case LinkFailure::NoConnection:
    case LinkFailure::ConnectionRefused:
    case LinkFailure::TimeOut:
    case LinkFailure::ConnectionDropped:
        check = QCoreApplication::translate(
            "action", " Check the network between this computer and the gateway.");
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
    return QCoreApplication::translate("action", "%1 failed: %2.%3")
        .arg(action, noReply(stop.failure, stop.command).toText(), check);
}

} // namespace zelvo::settings
