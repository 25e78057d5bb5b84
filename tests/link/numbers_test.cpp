// Typed digits and dotted IPv4 addresses: the one rule the custom ports, the address search and
// the network settings share, and where an address a device can be given differs from any.
#include "zelvo/link/numbers.h"

#include <gtest/gtest.h>
#include <optional>
#include <tuple>

namespace zelvo {
namespace {

TEST(Numbers, DigitsOnlyUpToTheirCount) {
    const std::tuple<const char*, qsizetype, std::optional<qint64>> cases[] = {
        {"0", 1, 0},       {"0042", 4, 42}, {"65535", 5, 65535},
        {"123456", 5, {}}, {"", 5, {}},     {" 1", 5, {}},
        {"1 ", 5, {}},     {"-1", 5, {}},   {"+1", 5, {}},
        {"1.5", 5, {}},    {"٣", 5, {}},    {"999999999999999999", 18, 999999999999999999},
    };
    for (const auto& [text, digits, value] : cases) {
        EXPECT_EQ(decimalOf(QString::fromUtf8(text), digits), value) << text;
    }
}

TEST(Numbers, DottedAddressesReadOneWay) {
    struct Case {
        const char* text;
        std::optional<quint32> any;    // ipv4Number
        std::optional<quint32> device; // deviceIpv4
    };
    const Case cases[] = {
        {"192.168.1.10", 0xC0A8010A, 0xC0A8010A},
        {"255.255.255.255", 0xFFFFFFFF, 0xFFFFFFFF},
        // A network block may start at 0.0.0.0; no device is given it.
        {"0.0.0.0", 0, {}},
        {"0.0.0.1", 1, 1},
        // Leading zeros, as an installer may type them.
        {"010.000.000.0001", 0x0A000001, 0x0A000001},
        {"1.2.3.00000004", 0x01020304, 0x01020304},
        {"1.2.3.000000004", {}, {}},
        {"1.2.3.256", {}, {}},
        {"1.2.3", {}, {}},
        {"1.2.3.4.5", {}, {}},
        {"1..3.4", {}, {}},
        {"1.2.3.4.", {}, {}},
        {" 1.2.3.4", {}, {}},
        {"1.2.3.4\n", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ipv4Number(QString::fromLatin1(c.text)), c.any);
        EXPECT_EQ(deviceIpv4(QString::fromLatin1(c.text)), c.device);
        if (c.any) {
            EXPECT_EQ(ipv4Number(ipv4Text(*c.any)), c.any) << "printed and read back";
        }
    }
    EXPECT_EQ(ipv4Text(0x0A000001), "10.0.0.1");
}

} // namespace
} // namespace zelvo
