// Checking a gateway address typed by the installer or found on the network, and the URIs
// built from it.
#include "zelvo/link/address.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace zelvo {

namespace {

// Port 80 is the default of both ws and http and is left out. An IPv6 host goes in without
// brackets; QUrl adds them.
QUrl build(const GatewayAddress& address, const QString& scheme, const QString& path) {
    QUrl uri;
    uri.setScheme(scheme);
    uri.setHost(address.host);
    if (address.port != 80) {
        uri.setPort(address.port);
    }
    uri.setPath(path);
    return uri;
}

// Parses only and looks nothing up, so a host name simply gives false.
bool isIpv6(const QString& host) {
    QHostAddress parsed;
    return parsed.setAddress(host) && parsed.protocol() == QAbstractSocket::IPv6Protocol;
}

} // namespace

// Gives the form parseGatewayAddress() reads back: host fe80::1 with port 8080 becomes
// "[fe80::1]:8080", the brackets keeping the port's colon apart from the address's own.
QString GatewayAddress::text() const {
    const QString shown = isIpv6(host) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return port == 80 ? shown : shown + QLatin1Char(':') + QString::number(port);
}

std::optional<GatewayAddress> parseGatewayAddress(const QString& hostPort) {
    // A host name: dot-separated labels of letters, digits and hyphens.
    static const QRegularExpression hostName(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
                       "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    // Group 1 is a bracketed IPv6 address, group 2 a host without colons or brackets, group 3 the
    // port. A bare "::1" therefore doesn't match and is refused.
    static const QRegularExpression form(
        QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([^:\\[\\]]+))(?::([0-9]{1,5}))?$"));
    const auto m = form.match(hostPort);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    GatewayAddress address;
    if (m.hasCaptured(1)) {
        if (!isIpv6(m.captured(1))) {
            return std::nullopt;
        }
        address.host = m.captured(1);
    } else {
        address.host = m.captured(2);
        // Dotted IPv4 passes too, as labels made of digits.
        if (!hostName.match(address.host).hasMatch()) {
            return std::nullopt;
        }
    }
    if (m.hasCaptured(3)) {
        bool ok = false;
        // Five digits can still exceed the range: "99999" is refused, while "00080" is read as 80.
        address.port = m.captured(3).toInt(&ok);
        if (!ok || address.port < 1 || address.port > 65535) {
            return std::nullopt;
        }
    }
    // QUrl has the last word, by the same build() that gatewayUri() uses afterwards.
    if (!build(address, QStringLiteral("ws"), QString::fromLatin1(kGatewayPath)).isValid()) {
        return std::nullopt;
    }
    return address;
}

QUrl gatewayUri(const GatewayAddress& address) {
    return build(address, QStringLiteral("ws"), QString::fromLatin1(kGatewayPath));
}

std::optional<QUrl> gatewayUri(const QString& hostPort) {
    const std::optional<GatewayAddress> address = parseGatewayAddress(hostPort);
    if (!address) {
        return std::nullopt;
    }
    return gatewayUri(*address);
}

QUrl gatewayWebPage(const GatewayAddress& address) {
    return build(address, QStringLiteral("http"), QString());
}

} // namespace zelvo
