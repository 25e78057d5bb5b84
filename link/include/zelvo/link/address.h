#pragma once
// A gateway's address as the installer or the discovery gives it ("HOST[:PORT]") and the two
// addresses built from it: the WebSocket endpoint and the gateway's own web page.
#include <QString>
#include <QUrl>
#include <optional>

namespace zelvo {

// The endpoint path of every WebSocket exchange.
inline constexpr const char* kGatewayPath = "/websocket/setup_connect.cgi";

// A host and a port, checked: HOST is a host name, a dotted IPv4 address or a bracketed IPv6
// address; PORT, when given, is 1..65535. Nothing else is accepted, so an address can never
// change the path or the query of the URIs built from it.
struct GatewayAddress {
    QString host;
    int port = 80;

    // "HOST" when the port is 80, else "HOST:PORT" (IPv6 in brackets).
    QString text() const;
};

std::optional<GatewayAddress> parseGatewayAddress(const QString& hostPort);

// ws://HOST[:PORT]/websocket/setup_connect.cgi (no port written when it is 80).
QUrl gatewayUri(const GatewayAddress& address);
std::optional<QUrl> gatewayUri(const QString& hostPort);

// http://HOST[:PORT] (no port written when it is 80).
QUrl gatewayWebPage(const GatewayAddress& address);

} // namespace zelvo
