// An action's exchanges with their stop rule, and the sentence for an action that stopped.
#include "zelvo/settings/action.h"

#include "zelvo/settings/result.h"

#include "zelvo/link/json_read.h"
#include "zelvo/link/record.h"

#include <algorithm>
#include <chrono>

namespace zelvo::settings {

namespace {

// The command number of a request we built; -1 when it holds none.
int commandOf(const QByteArray& request) {
    // The number is read back from the request's own bytes, so a stop can name the command without
    // the caller passing it along. Bytes that do not parse, or a request without a usable "cmd",
    // give -1, which commandWords later turns into "request".
    const std::optional<ojson> value = readJson(QString::fromUtf8(request)).value;
    if (!value)
        return -1;
    return static_cast<int>(integerMember(*value, "cmd").value_or(-1));
}

// A bare number, a text or an array is valid JSON but is not accepted; the reply has to be an
// object.
bool isJsonReply(const QString& text) {
    const std::optional<ojson> value = readJson(text).value;
    return value && value->is_object();
}

} // namespace

Reply ActionRun::write(const QByteArray& request) {
    return exchange(request, true);
}

// The text comes back as received: a reply that is not JSON does not stop the run here, so judging
// it is left to the caller.
Reply ActionRun::read(const QByteArray& request) {
    return exchange(request, false);
}

// Once m_stop is set, nothing more is sent: each later call returns the failure of the first stop.
// A caller can therefore run its exchanges in a row and look at the stop afterwards.
Reply ActionRun::exchange(const QByteArray& request, bool write) {
    if (m_stop)
        return Reply(m_stop->failure);
    // Over the serial link every failed exchange is fatal and has been reported as such.
    const bool serial = m_link.serialOpen();
    // serialOpen() is read before this call, so the stop describes the link the request went out
    // on, whatever a failure does to it.
    Reply reply = m_link.WriteCmd(request);
    if (!reply) {
        m_stop = ActionStop{commandOf(request), reply.failure(), serial};
        return reply;
    }
    if (write && !isJsonReply(*reply)) {
        // The exchange itself succeeded, so the last member is false even over the serial link.
        m_stop = ActionStop{commandOf(request), LinkFailure::NotJson, false};
        return Reply(LinkFailure::NotJson);
    }
    return reply;
}

QString commandWords(int command) {
    switch (command) {
    case 10:
        return QStringLiteral("system information read");
    case 11:
        return QStringLiteral("controller list read");
    case 12:
        return QStringLiteral("controller write");
    case 13:
        return QStringLiteral("clock read");
    case 14:
        return QStringLiteral("clock write");
    case 19:
        return QStringLiteral("plant record read");
    case 20:
        return QStringLiteral("plant write");
    case 21:
        return QStringLiteral("network settings read");
    case 22:
        return QStringLiteral("network write");
    case 26:
        return QStringLiteral("cloud settings read");
    case 27:
        return QStringLiteral("cloud write");
    case 30:
        return QStringLiteral("internet status read");
    case 31:
        return QStringLiteral("restart");
    case 33:
        return QStringLiteral("login");
    case 34:
        return QStringLiteral("plant file upload");
    case 35:
        return QStringLiteral("plant file export");
    case 36:
        return QStringLiteral("Modbus record read");
    case 37:
        return QStringLiteral("Modbus write");
    case 38:
        return QStringLiteral("profile chunk write");
    default:
        return QStringLiteral("request");
    }
}

QString commandName(int command) {
    return QStringLiteral("%1 (command %2)").arg(commandWords(command)).arg(command);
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
        what = QStringLiteral("login and settings read");
        break;
    case LinkWait::Kind::Other:
        return {};
    }
    // Whole seconds, rounded up: the wait never outlasts what is said.
    constexpr std::chrono::milliseconds kSecond{1000};
    // 1500 ms gives (1500 + 999) / 1000 = 2 s and 1000 ms gives 1 s; a wait of 0 would come to 0
    // and is raised to 1.
    const long long seconds =
        std::max<long long>(1, (wait.upTo + kSecond - std::chrono::milliseconds(1)) / kSecond);
    return QStringLiteral("Waiting for the gateway: %1, up to %2 s").arg(what).arg(seconds);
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
    // The three texts go in with one arg() call, so a percent sign in one is not taken for a
    // placeholder by the next. `check` brings its own leading space or is empty.
    return QStringLiteral("%1 failed: %2.%3")
        .arg(action, noReply(stop.failure, stop.command).toText(), check);
}

} // namespace zelvo::settings
