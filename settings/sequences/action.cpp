// The waiting line and the sentence for an action that stopped.
#include "settings/sequences/action.h"

#include "settings/fields/result.h"
#include "settings/fields/words.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>

namespace zelvo::settings {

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
