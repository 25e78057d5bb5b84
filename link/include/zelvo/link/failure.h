#pragma once
// What went wrong in an exchange with the gateway that gave no usable reply, the one result
// every exchange gives, the faults that end the tool, and why a serial port did not open.
#include <QString>
#include <QStringList>
#include <cassert>
#include <optional>
#include <utility>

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
    Undecodable,       // the snapshot's records do not decode ("Fatal Error 2" was reported)
    LinkClosed,        // the link was already shut down; nothing was sent
};

// A short lower-case phrase for messages, e.g. "connection refused", in the installed
// language (the command line installs none, so it prints English).
QString toText(LinkFailure failure);
// The same phrase in English whatever language is installed: for logs and documents.
QString toEnglish(LinkFailure failure);

// What an exchange gives, blocking or asynchronous: its value, or the kind of failure that
// kept it from coming. A success has failure() None; a failure never holds a value.
template <class T> class LinkResult {
public:
    // Nothing exchanged yet: a result holder before its exchange counts as no connection.
    LinkResult() : m_failure(LinkFailure::NoConnection) {}
    LinkResult(T value) : m_value(std::move(value)) {}
    LinkResult(LinkFailure failure) : m_failure(failure) { assert(failure != LinkFailure::None); }

    bool has_value() const { return m_value.has_value(); }
    explicit operator bool() const { return m_value.has_value(); }
    LinkFailure failure() const { return m_value ? LinkFailure::None : m_failure; }

    const T& operator*() const& { return *m_value; }
    T& operator*() & { return *m_value; }
    T&& operator*() && { return std::move(*m_value); }
    const T* operator->() const { return &*m_value; }
    T* operator->() { return &*m_value; }

private:
    std::optional<T> m_value;
    LinkFailure m_failure = LinkFailure::None;
};

// The gateway's reply text, or why none came.
using Reply = LinkResult<QString>;

// The faults that end the tool. Each is shown as its text ("Fatal Error N") with one line
// beneath saying what went wrong and what to check first.
enum class FatalFault {
    SerialLink = 1,      // a serial exchange failed three times
    Snapshot = 2,        // the snapshot read at start-up or login does not decode
    ControllersPoll = 3, // the controllers poll failed over the network too often
};

// "Fatal Error 1", "Fatal Error 2", "Fatal Error 3" (translated, like every text below, when a
// language is installed).
QString toText(FatalFault fault);
// The line beneath the fatal text: the cause and the first thing to check.
QString whatToCheck(FatalFault fault);

// Why a serial port did not open.
enum class PortFault {
    None,             // it opened
    NoGatewayPort,    // no port looks like the gateway's (by its USB ids); nothing was opened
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
