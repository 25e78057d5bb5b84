#pragma once
// Reaching a gateway: its serial port (a given path, or the gateway's own among the ports) or a
// network login, then its snapshot; and the one sentence that tells the installer why not.
#include "zelvo/link/failure.h"
#include "zelvo/link/link.h"
#include "zelvo/link/ports.h"

#include <QString>
#include <QUrl>
#include <functional>

namespace zelvo {

struct GatewayRoad {
    enum class Kind { SerialAuto, SerialPath, Network };
    Kind kind = Kind::SerialAuto;
    const PortEnumerator* ports = nullptr; // SerialAuto: where to look; null: the system's
    QString serialPath;                    // SerialPath
    QUrl uri;                              // Network: where to log in
    QString address;                       // Network: the address as the installer gave it
    QString name;                          // Network: the gateway's name, when it has one
    QString plant;                         // Network: the login name
    QString password;                      // Network: never logged or printed
    // Serial: read the snapshot once the port is open (the network login always reads it).
    bool readSnapshot = true;
};

// What opening a gateway ran into; nothing failed when both are clear.
struct GatewayFault {
    PortOpenError port;                   // the serial port did not open (or none was found)
    QString portName;                     // SerialAuto: the name of the port that was tried
    LinkFailure link = LinkFailure::None; // the login or the snapshot read failed

    bool failed() const { return port.failed() || link != LinkFailure::None; }
};

// Said before each stage, so that a window can tell the installer what it waits for.
struct GatewayProgress {
    std::function<void(const QString& path)> opening; // before the port at `path` is opened
    std::function<void()> reading;                    // before the serial snapshot is read
};

// Opens the gateway on `link` along `road`. A snapshot that does not decode has gone to the
// link's fatal handler (and gives LinkFailure::Undecodable), as has a serial exchange that
// failed three times.
GatewayFault openGateway(Link& link, const GatewayRoad& road, const GatewayProgress& progress = {});

// How the sentence is laid out: the window's box (sentences, each way to help in a paragraph
// of its own, in the installed language) or the command line's single line (English: the
// command line installs no translation, and scripts read it).
enum class SentenceStyle { Box, Line };

// The installer's sentence for `fault` on `road`: what failed, why, and what may help.
QString toSentence(const GatewayRoad& road, const GatewayFault& fault, SentenceStyle style);

} // namespace zelvo
