// Texts of the link's failure kinds, of the faults that end the tool and of a serial port
// that did not open.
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
    case LinkFailure::Undecodable:
        return QStringLiteral("snapshot does not decode");
    case LinkFailure::LinkClosed:
        return QStringLiteral("link closed");
    }
    return QStringLiteral("unknown failure");
}

QString toText(FatalFault fault) {
    return QStringLiteral("Fatal Error %1").arg(static_cast<int>(fault));
}

QString whatToCheck(FatalFault fault) {
    switch (fault) {
    case FatalFault::SerialLink:
        return QStringLiteral("The gateway stopped answering on its serial port: check the USB "
                              "cable and try another USB port.");
    case FatalFault::Snapshot:
        return QStringLiteral("The gateway's reply to the first reading does not decode: check "
                              "the gateway's reply (a trace with --trace shows it).");
    case FatalFault::ControllersPoll:
        return QStringLiteral("The gateway stopped answering over the network: check the network "
                              "between this computer and the gateway.");
    }
    return {};
}

QString toText(PortFault fault) {
    switch (fault) {
    case PortFault::None:
        return QStringLiteral("no failure");
    case PortFault::NoGatewayPort:
        return QStringLiteral("no port with \"28E9\" or \"0483\" in its hardware id");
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
    case PortFault::NoGatewayPort:
    case PortFault::None:
    case PortFault::Other:
        break;
    }
    return {};
}

} // namespace zelvo
