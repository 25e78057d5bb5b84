// Gateway addresses typed by an installer or found on the network: what is accepted, and the
// URIs built from it.
#include "zelvo/link/address.h"

#include <gtest/gtest.h>

namespace zelvo {
namespace {

// Every accepted text is parsed once and rendered three ways, so the socket URI, the web page and
// the display text have to agree on host and port.
TEST(GatewayAddress, AcceptedFormsAndTheirUris) {
    struct Case {
        const char* typed;
        const char* ws;
        const char* web;
        const char* text;
    };
    const Case cases[] = {
        {"192.168.1.20", "ws://192.168.1.20/websocket/setup_connect.cgi", "http://192.168.1.20",
         "192.168.1.20"},
        {"192.168.1.20:80", "ws://192.168.1.20/websocket/setup_connect.cgi", "http://192.168.1.20",
         "192.168.1.20"},
        {"127.0.0.1:8123", "ws://127.0.0.1:8123/websocket/setup_connect.cgi",
         "http://127.0.0.1:8123", "127.0.0.1:8123"},
        {"gw-7.local", "ws://gw-7.local/websocket/setup_connect.cgi", "http://gw-7.local",
         "gw-7.local"},
        {"[fe80::1]:8080", "ws://[fe80::1]:8080/websocket/setup_connect.cgi",
         "http://[fe80::1]:8080", "[fe80::1]:8080"},
    };
    for (const Case& c : cases) {
        const auto address = parseGatewayAddress(QString::fromLatin1(c.typed));
        ASSERT_TRUE(address.has_value()) << c.typed;
        EXPECT_EQ(gatewayUri(*address).toString().toStdString(), c.ws) << c.typed;
        EXPECT_EQ(gatewayWebPage(*address).toString().toStdString(), c.web) << c.typed;
        EXPECT_EQ(address->text().toStdString(), c.text) << c.typed;
    }
}

TEST(GatewayAddress, AnythingThatCouldSteerTheUriIsRefused) {
    // Port 65536 is one above the highest possible port.
    for (const char* typed :
         {"", " ", "192.168.1.20:0", "192.168.1.20:65536", "192.168.1.20:", "host/path", "host?x=1",
          "host#frag", "user@host", "ws://192.168.1.20", "[::1", "[zz::1]:80", "a..b", "-host",
          "host name", "192.168.1.20:80:80", "héllo"}) {
        // Read as UTF-8 so that "héllo" reaches the parser with one accented letter, not two
        // Latin-1 characters.
        EXPECT_FALSE(parseGatewayAddress(QString::fromUtf8(typed)).has_value()) << typed;
        // The overload that takes text must refuse the same inputs, since its callers skip the
        // separate parse.
        EXPECT_FALSE(gatewayUri(QString::fromUtf8(typed)).has_value()) << typed;
    }
}

} // namespace
} // namespace zelvo
