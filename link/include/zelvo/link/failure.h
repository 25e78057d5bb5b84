#pragma once
// What went wrong in an exchange with the gateway that gave no usable reply.
#include <QString>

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

} // namespace zelvo
