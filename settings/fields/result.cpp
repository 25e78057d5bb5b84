// The settings layer's one failure and its words.
#include "settings/fields/result.h"

#include "settings/fields/words.h"

#include <QCoreApplication>
#include <QStringList>
#include <cassert>

namespace zelvo::settings {

namespace {

// What came back instead of a usable reply, in the words of a sentence about the exchange.
QString whatCame(LinkFailure failure) {
    switch (failure) {
    case LinkFailure::NotJson:
    case LinkFailure::TooLarge:
    case LinkFailure::TooManyChunks:
    case LinkFailure::Undecodable:
        return QCoreApplication::translate("action", "got a reply it cannot use");
    case LinkFailure::None:
    case LinkFailure::NoConnection:
    case LinkFailure::ConnectionRefused:
    case LinkFailure::TimeOut:
    case LinkFailure::ConnectionDropped:
    case LinkFailure::LoginRefused:
    case LinkFailure::LinkClosed:
        break;
    }
    return QCoreApplication::translate("action", "got no reply");
}

} // namespace

QString SettingsError::toText() const {
    // A link failure without words of its own ends here, and file and member take no part in its
    // sentence. The three texts go into one arg() call, which fills the markers in a single pass,
    // so a "%1" inside a text would stay as it is.
    if (link && reason.isEmpty())
        return QCoreApplication::translate("action", "the %1 %2 (%3)")
            .arg(commandName(command), whatCame(*link), zelvo::toText(*link));
    QStringList parts;
    for (const QString* part : {&file, &member, &reason})
        if (!part->isEmpty())
            parts << *part;
    return parts.join(QStringLiteral(": "));
}

SettingsError SettingsError::inFile(const QString& path) const {
    // The copy keeps link, command, member and reason; the error it is called on stays unchanged.
    SettingsError said = *this;
    said.file = path;
    return said;
}

SettingsError noReply(LinkFailure failure, int command) {
    // An error made from None would still hold a link value, and toText() would then claim "got no
    // reply".
    assert(failure != LinkFailure::None);
    SettingsError error;
    error.link = failure;
    error.command = command;
    return error;
}

// link stays empty, so toText() takes the path that joins the parts.
SettingsError refusal(QString member, QString reason) {
    SettingsError error;
    error.member = std::move(member);
    error.reason = std::move(reason);
    return error;
}

} // namespace zelvo::settings
