// Texts of the link's failure kinds, of the faults that end the tool and of a serial port
// that did not open.
#include "zelvo/link/failure.h"

#include <QCoreApplication>

namespace zelvo {

namespace {

// The English phrase; the window shows its translation (context "link").
const char* phrase(LinkFailure failure) {
    // QT_TRANSLATE_NOOP only marks the literal for the translation tools and yields it unchanged,
    // so one table serves both toText and toEnglish. The returned pointers are to literals and
    // stay valid for the whole run.
    switch (failure) {
    case LinkFailure::None:
        return QT_TRANSLATE_NOOP("link", "no failure");
    case LinkFailure::NoConnection:
        return QT_TRANSLATE_NOOP("link", "no connection");
    case LinkFailure::ConnectionRefused:
        return QT_TRANSLATE_NOOP("link", "connection refused");
    case LinkFailure::TimeOut:
        return QT_TRANSLATE_NOOP("link", "time-out");
    case LinkFailure::NotJson:
        return QT_TRANSLATE_NOOP("link", "reply not JSON");
    case LinkFailure::LoginRefused:
        return QT_TRANSLATE_NOOP("link", "login refused");
    case LinkFailure::ConnectionDropped:
        return QT_TRANSLATE_NOOP("link", "connection dropped");
    case LinkFailure::TooLarge:
        // The figure is part of the phrase and of its translations, so a changed limit needs a new
        // text here; the same goes for the chunk count below.
        return QT_TRANSLATE_NOOP("link", "reply larger than 4 MiB");
    case LinkFailure::TooManyChunks:
        return QT_TRANSLATE_NOOP("link", "controller list of more than 4096 chunks");
    case LinkFailure::Undecodable:
        return QT_TRANSLATE_NOOP("link", "snapshot does not decode");
    case LinkFailure::LinkClosed:
        return QT_TRANSLATE_NOOP("link", "link closed");
    }
    // Reached only by a value that is none of the enumerators, for instance one cast from an
    // integer.
    return QT_TRANSLATE_NOOP("link", "unknown failure");
}

} // namespace

QString toText(LinkFailure failure) {
    // The lookup happens at each call, so the text follows the translator installed at that
    // moment. The context must stay the one used in the marks above, or no translation is found
    // and Qt returns the English.
    return QCoreApplication::translate("link", phrase(failure));
}

QString toEnglish(LinkFailure failure) {
    return QString::fromLatin1(phrase(failure));
}

QString toText(FatalFault fault) {
    // The enumerator's number is what the user sees, so renumbering FatalFault changes the
    // message.
    return QCoreApplication::translate("link", "Fatal Error %1").arg(static_cast<int>(fault));
}

QString whatToCheck(FatalFault fault) {
    switch (fault) {
    case FatalFault::SerialLink:
        return QCoreApplication::translate(
            "link", "The gateway stopped answering on its serial port: check the USB cable and "
                    "try another USB port.");
    case FatalFault::Snapshot:
        return QCoreApplication::translate(
            "link", "The gateway's reply to the first reading does not decode: check the "
                    "gateway's reply (a trace with --trace shows it).");
    case FatalFault::ControllersPoll:
        return QCoreApplication::translate(
            "link", "The gateway stopped answering over the network: check the network between "
                    "this computer and the gateway.");
    }
    // An empty text means there is no advice for this value.
    return {};
}

QString toText(PortFault fault) {
    switch (fault) {
    case PortFault::None:
        return QCoreApplication::translate("link", "no failure");
    case PortFault::NoGatewayPort:
        // The two ids are filled in as arguments, which keeps them out of the translated sentence.
        return QCoreApplication::translate("link",
                                           "no port with \"%1\" or \"%2\" in its hardware id")
            .arg(QStringLiteral("28E9"), QStringLiteral("0483"));
    case PortFault::NotFound:
        return QCoreApplication::translate("link", "no such port");
    case PortFault::PermissionDenied:
        return QCoreApplication::translate("link", "permission denied");
    case PortFault::Busy:
        return QCoreApplication::translate("link", "busy, another program has it open");
    case PortFault::Other:
        return QCoreApplication::translate("link", "cannot be used as a serial port");
    }
    return QCoreApplication::translate("link", "unknown failure");
}

QString reason(const PortOpenError& error) {
    // The system's own words are used only where the fault kind says too little. The other kinds
    // have a text of their own, and so does Other when no detail came with it.
    if (error.fault == PortFault::Other && !error.detail.isEmpty()) {
        // Qt's texts start with a capital ("Is a directory"); here they go mid-sentence.
        QString words = error.detail;
        // A lower-case second letter marks an ordinary word: "Is a directory" becomes "is a
        // directory", while "I/O error" keeps its capital. A text of one character is left as it
        // is.
        if (words.size() > 1 && words.at(1).isLower()) {
            words[0] = words.at(0).toLower();
        }
        return words;
    }
    return toText(error.fault);
}

QStringList remedy(const PortOpenError& error) {
    // The paths and commands stay as they are in every language: they are typed, not read.
    switch (error.fault) {
    case PortFault::PermissionDenied:
        // Each list item is one complete way to help, and the newline inside it sets the path or
        // command apart from the words. withRemedies in gateway.cpp relies on both: it makes a
        // paragraph of each item, or turns the newlines into spaces for a single line.
        return {QCoreApplication::translate(
                    "link", "Reinstall the zelvo-setup package, then unplug the gateway and plug "
                            "it in again: its udev rule lets whoever is logged in at the desktop "
                            "open the port.") +
                    QStringLiteral("\n/usr/lib/udev/rules.d/70-zelvo-setup.rules"),
                QCoreApplication::translate("link", "Or join the dialout group and log in again:") +
                    QStringLiteral("\nsudo usermod -aG dialout $USER")};
    case PortFault::Busy:
        return {QCoreApplication::translate(
            "link", "Close the other program that has the port open (a terminal program, another "
                    "zelvo or zelvo-cli), or unplug the gateway and plug it in again.")};
    case PortFault::NotFound:
        return {QCoreApplication::translate("link", "Check that the gateway is plugged in.")};
    // Named one by one instead of under a default, so that a compiler that checks switches can
    // point out a new fault that has no remedy yet.
    case PortFault::NoGatewayPort:
    case PortFault::None:
    case PortFault::Other:
        break;
    }
    return {};
}

} // namespace zelvo
