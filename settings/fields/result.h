#pragma once
// The one result of the settings layer's functions that can fail: a value, or a failure that
// keeps the link's reason when an exchange gave no usable reply, or names what the layer
// refused and why.
#include "zelvo/expected.h"
#include "zelvo/link/failure.h"

#include <QString>
#include <optional>

namespace zelvo::settings {

struct SettingsError {
    // Set when an exchange gave no usable reply (a reply without what it was asked for counts
    // as LinkFailure::NotJson): the link's failure, and the command of that exchange.
    std::optional<LinkFailure> link;
    int command = -1;
    // What was refused: the file, and the member as the settings file names it
    // ("controllers[0].port"); either may be empty.
    QString file;
    QString member;
    // Why, in words. For a link failure only when the caller says it in its own words.
    QString reason;

    // "FILE: member: reason" (without the parts that are empty); for a link failure without a
    // reason of its own: "the Modbus record read (command 36) got no reply (time-out)".
    QString toText() const;
    // The same failure, said of the file at `path`.
    SettingsError inFile(const QString& path) const;
};

// An exchange that gave no usable reply.
SettingsError noReply(LinkFailure failure, int command);
// A member the layer refuses (no member: the input as a whole), and why.
SettingsError refusal(QString member, QString reason);

template <class T> using Result = Expected<T, SettingsError>;

// The value of a function that only does something (the link's too).
using zelvo::Done;

} // namespace zelvo::settings
