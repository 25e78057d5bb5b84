#pragma once
// What went wrong in an exchange with the gateway that gave no usable reply, and why a
// serial port did not open.
#include <QString>
#include <QStringList>

namespace zelvo {

enum class LinkFailure {
    None,              // the exchange gave its reply
    NoConnection,      // the gateway could not be reached (no route, no answer, no such host)
    ConnectionRefused, // the gateway's address answered but refused the connection
    TimeOut,           // connected, but no reply came within the time-out
    NotJson,           // a reply came that is not the JSON object the step needs
    LoginRefused,      // the gateway refused the plant name and password
    ConnectionDropped, // the connection went away before the reply
    TooLarge,          // a reply (or the joined controller list) larger than kMaxReplyBytes
    TooManyChunks,     // a controller list announcing more chunks than kMaxControllers
};

// A short lower-case phrase for messages, e.g. "connection refused".
QString toText(LinkFailure failure);

// Why a serial port did not open.
enum class PortFault {
    None,             // it opened
    NotFound,         // no such device (unplugged, or a wrong path)
    PermissionDenied, // this user may not open it
    Busy,             // another program has it open
    Other,            // anything else; the system's own words say what
};

struct PortOpenError {
    PortFault fault = PortFault::None;
    QString path;   // the port that was tried
    QString detail; // the system's own words, e.g. "Is a directory"

    bool failed() const { return fault != PortFault::None; }
};

// A short lower-case phrase for messages, e.g. "permission denied".
QString toText(PortFault fault);
// Why the port did not open, as one phrase: toText of its fault, or, for PortFault::Other,
// the system's words (window, command line and its port listing say it alike).
QString reason(const PortOpenError& error);
// What the installer can do about it: one paragraph per way (a command on a line of its own);
// empty when nothing is known to help.
QStringList remedy(const PortOpenError& error);

} // namespace zelvo
