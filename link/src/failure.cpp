// Texts of the link's failure kinds.
#include "zelvo/link/failure.h"

namespace zelvo {

QString toText(LinkFailure failure) {
    switch (failure) {
    case LinkFailure::None:
        return QStringLiteral("no failure");
    case LinkFailure::NoConnection:
        return QStringLiteral("no connection");
    case LinkFailure::ConnectionRefused:
        return QStringLiteral("connection refused");
    case LinkFailure::TimeOut:
        return QStringLiteral("time-out");
    case LinkFailure::NotJson:
        return QStringLiteral("reply not JSON");
    case LinkFailure::LoginRefused:
        return QStringLiteral("login refused");
    case LinkFailure::ConnectionDropped:
        return QStringLiteral("connection dropped");
    case LinkFailure::TooLarge:
        return QStringLiteral("reply larger than 4 MiB");
    case LinkFailure::TooManyChunks:
        return QStringLiteral("controller list of more than 4096 chunks");
    }
    return QStringLiteral("unknown failure");
}

} // namespace zelvo
