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
    const auto seconds = [](std::chrono::milliseconds span) {
        constexpr std::chrono::milliseconds kSecond{1000};
        return static_cast<int>(
            std::max<long long>(1, (span + kSecond - std::chrono::milliseconds(1)) / kSecond));
    };
    // The login's whole bound adds up every step at its slowest, which no login comes near: each
    // step's is what the installer can go by.
    if (wait.kind == LinkWait::Kind::Login && wait.eachStep.count() > 0)
        return QCoreApplication::translate("action",
                                           "Waiting for the gateway: %1, up to %n s for each step",
                                           nullptr, seconds(wait.eachStep))
            .arg(what);
    // A read tried again: each try may take the whole bound.
    if (wait.attempts > 1)
        return QCoreApplication::translate("action",
                                           "Waiting for the gateway: %1, try %2 of %3, up to %n s "
                                           "each",
                                           nullptr, seconds(wait.upTo))
            .arg(what)
            .arg(wait.attempt)
            .arg(wait.attempts);
    return QCoreApplication::translate("action", "Waiting for the gateway: %1, up to %n s", nullptr,
                                       seconds(wait.upTo))
        .arg(what);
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
