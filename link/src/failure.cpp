// Texts of the link's failure kinds and of a serial port that did not open.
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

QString toText(PortFault fault) {
    switch (fault) {
    case PortFault::None:
        return QStringLiteral("no failure");
    case PortFault::NotFound:
        return QStringLiteral("no such port");
    case PortFault::PermissionDenied:
        return QStringLiteral("permission denied");
    case PortFault::Busy:
        return QStringLiteral("busy, another program has it open");
    case PortFault::Other:
        return QStringLiteral("cannot be used as a serial port");
    }
    return QStringLiteral("unknown failure");
}

QString reason(const PortOpenError& error) {
    if (error.fault == PortFault::Other && !error.detail.isEmpty()) {
        // Qt's texts start with a capital ("Is a directory"); here they go mid-sentence.
        QString words = error.detail;
        if (words.size() > 1 && words.at(1).isLower()) {
            words[0] = words.at(0).toLower();
        }
        return words;
    }
    return toText(error.fault);
}

QStringList remedy(const PortOpenError& error) {
    switch (error.fault) {
    case PortFault::PermissionDenied:
        return {QStringLiteral("Reinstall the zelvo-setup package, then unplug the gateway and "
                               "plug it in again: its udev rule lets whoever is logged in at the "
                               "desktop open the port.\n"
                               "/usr/lib/udev/rules.d/70-zelvo-setup.rules"),
                QStringLiteral("Or join the dialout group and log in again:\n"
                               "sudo usermod -aG dialout $USER")};
    case PortFault::Busy:
        return {QStringLiteral("Close the other program that has the port open (a terminal "
                               "program, another zelvo or zelvo-cli), or unplug the gateway and "
                               "plug it in again.")};
    case PortFault::NotFound:
        return {QStringLiteral("Check that the gateway is plugged in.")};
    case PortFault::None:
    case PortFault::Other:
        break;
    }
    return {};
}

} // namespace zelvo
