// Opening a gateway on either road, and the sentences for what kept it from opening.
#include "zelvo/link/gateway.h"

#include <QCoreApplication>

namespace zelvo {

// Opens a gateway over a serial port or the network and words whatever went wrong. openGateway
// fills a GatewayFault with two separate results, one for the port and one for the link, and stops
// at the first step that fails. toSentence later takes that fault together with the same road and
// picks portSentence or linkSentence, each of which has a translated form for a box and a short
// English form for a line. The road must be the one that was opened, since its kind decides the
// wording.
GatewayFault openGateway(Link& link, const GatewayRoad& road, const GatewayProgress& progress) {
    GatewayFault fault;
    switch (road.kind) {
    case GatewayRoad::Kind::SerialAuto: {
        SystemPortEnumerator systemPorts;
        // The caller's enumerator takes the place of the system's when one is given. systemPorts
        // is declared in this same block because the reference may be bound to it.
        const PortEnumerator& ports = road.ports ? *road.ports : systemPorts;
        // One listing: the port said to be opened is the one opened, and no other is tried.
        const std::optional<SerialPortEntry> port = pickGatewayPort(ports.ports());
        if (!port) {
            fault.port = {PortFault::NoGatewayPort, {}, {}};
            return fault;
        }
        // Kept before the attempt, so that the sentence can name the port even when opening it
        // fails.
        fault.portName = port->name;
        if (progress.opening) {
            progress.opening(portPath(*port));
        }
        // The chosen port is wrapped as a list of one, so InitSerial gets no other port to pick
        // from.
        fault.port = link.InitSerial(FixedPortEnumerator({*port}));
        break;
    }
    case GatewayRoad::Kind::SerialPath:
        if (progress.opening) {
            progress.opening(road.serialPath);
        }
        fault.port = link.openSerialPath(road.serialPath);
        break;
    case GatewayRoad::Kind::Network:
        fault.link = link.login(road.uri, road.plant, road.password);
        // The snapshot is read only after a successful login; otherwise the login's failure would
        // be overwritten by that of the reading.
        if (fault.link == LinkFailure::None) {
            fault.link = link.ReadDevice();
        }
        // The network road ends here: readSnapshot and the progress calls below concern the serial
        // roads only.
        return fault;
    }
    // With readSnapshot off, an opened port is already the whole success, and fault.link keeps its
    // initial value.
    if (fault.port.failed() || !road.readSnapshot) {
        return fault;
    }
    if (progress.reading) {
        progress.reading();
    }
    fault.link = link.ReadDeviceUSB();
    return fault;
}

namespace {

// Each way to help: a paragraph of its own in a box, run on after the reason on a line.
QString withRemedies(QString text, const PortOpenError& port, SentenceStyle style) {
    const QStringList ways = remedy(port);
    if (style == SentenceStyle::Box) {
        for (const QString& way : ways) {
            text += QStringLiteral("\n\n") + way;
        }
        return text;
    }
    // Without this a fault that has no remedy would end in a dangling ". ".
    if (ways.isEmpty()) {
        return text;
    }
    // remedy puts commands on lines of their own; on a single line these breaks become spaces,
    // giving "permission denied. Reinstall ... Or join the dialout group ...".
    const QString help = ways.join(QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text + QStringLiteral(". ") + help;
}

QString portSentence(const GatewayRoad& road, const GatewayFault& fault, SentenceStyle style) {
    const PortOpenError& port = fault.port;
    const bool box = style == SentenceStyle::Box;
    // Handled first because no port was chosen, so there is no path to name in the sentences
    // below.
    if (port.fault == PortFault::NoGatewayPort) {
        return box ? QCoreApplication::translate("gateway", "No gateway on a serial port (%1).")
                         .arg(toText(port.fault))
                   : QStringLiteral("no gateway on a serial port (%1)").arg(toText(port.fault));
    }
    if (road.kind == GatewayRoad::Kind::SerialPath) {
        // Both values go into one arg call, which fills the places in a single pass. With chained
        // calls, a "%2" inside the path would be taken for a place to fill.
        return box ? withRemedies(QCoreApplication::translate(
                                      "gateway", "The serial port %1 cannot be opened: %2.")
                                      .arg(port.path, reason(port)),
                                  port, style)
                   : withRemedies(
                         QStringLiteral("cannot open the port %1: %2").arg(port.path, reason(port)),
                         port, style);
    }
    if (!box) {
        // The name stored by openGateway is preferred; the path stands in when there is none.
        return withRemedies(
            QStringLiteral("cannot open the gateway's port %1: %2")
                .arg(fault.portName.isEmpty() ? port.path : fault.portName, reason(port)),
            port, style);
    }
    // What is left is the automatic road in a box. Its closing paragraph comes after the remedies
    // and announces the network search, which the sentence for a port given by path does not
    // mention.
    return withRemedies(QCoreApplication::translate(
                            "gateway", "The gateway's port %1 was found but cannot be opened: %2.")
                            .arg(port.path, reason(port)),
                        port, style) +
           QStringLiteral("\n\n") +
           QCoreApplication::translate("gateway",
                                       "The tool now looks for gateways on the network.");
}

QString linkSentence(const GatewayRoad& road, const GatewayFault& fault, SentenceStyle style) {
    const bool box = style == SentenceStyle::Box;
    // On a serial road the only link step is reading the snapshot, so the sentence does not depend
    // on the kind of failure.
    if (road.kind != GatewayRoad::Kind::Network) {
        return box ? QCoreApplication::translate("gateway",
                                                 "The gateway's snapshot does not decode.")
                   : QStringLiteral("the snapshot does not decode");
    }
    // The URI stands in when the road carries no separate address, so the sentence still says
    // where.
    const QString where = road.address.isEmpty() ? road.uri.toString() : road.address;
    switch (fault.link) {
    case LinkFailure::LoginRefused:
        return box ? QCoreApplication::translate("gateway", "Login refused by %1.").arg(where)
                   : QStringLiteral("login refused by %1").arg(where);
    case LinkFailure::Undecodable:
        return box ? QCoreApplication::translate("gateway", "The snapshot from %1 does not decode.")
                         .arg(where)
                   : QStringLiteral("the snapshot from %1 does not decode").arg(where);
    default:
        break;
    }
    if (!box) {
        return QStringLiteral("no login at %1: %2").arg(where, toText(fault.link));
    }
    // Names the gateway, where it was looked for and the step that failed, so the installer
    // can tell a wrong address from a gateway that is off or busy.
    if (road.name.isEmpty() || road.name == where) {
        return QCoreApplication::translate("gateway", "No login at the gateway at %1: %2.")
            .arg(where, toText(fault.link));
    }
    return QCoreApplication::translate("gateway", "No login at the gateway %1 at %2: %3.")
        .arg(road.name, where, toText(fault.link));
}

} // namespace

QString toSentence(const GatewayRoad& road, const GatewayFault& fault, SentenceStyle style) {
    // A port that did not open outranks the link, which was never tried in that case. Call this
    // only for a fault that holds a failure: with neither part failed, linkSentence still words
    // one.
    if (fault.port.failed()) {
        return portSentence(road, fault, style);
    }
    return linkSentence(road, fault, style);
}

} // namespace zelvo
