// Address ranges for the search by address: what is read, what each limit refuses and how it
// says so; and the natural order of names in the device list.
#include "zelvo/link/address_range.h"
#include "zelvo/link/discovery.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace zelvo {
namespace {

QStringList texts(const std::vector<quint32>& addresses) {
    QStringList out;
    for (quint32 a : addresses) {
        out << ipv4Text(a);
    }
    return out;
}

TEST(AddressRange, ReadsBlocksSpansAndLists) {
    struct Case {
        const char* text;
        quint64 size;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        // A block leaves out its network and broadcast addresses.
        {"192.168.1.0/24", 254, "192.168.1.1", "192.168.1.254"},
        // Host bits in the block's address do not matter.
        {"192.168.1.77/24", 254, "192.168.1.1", "192.168.1.254"},
        {"10.1.2.0/30", 2, "10.1.2.1", "10.1.2.2"},
        // /31 and /32 have no network or broadcast address to leave out.
        {"10.1.2.4/31", 2, "10.1.2.4", "10.1.2.5"},
        {"10.1.2.9/32", 1, "10.1.2.9", "10.1.2.9"},
        {"192.168.1.20-192.168.1.80", 61, "192.168.1.20", "192.168.1.80"},
        {"172.16.0.250-172.16.1.5", 12, "172.16.0.250", "172.16.1.5"},
        // Overlapping parts are counted and probed once, in address order.
        {"10.0.0.10-10.0.0.20, 10.0.0.15-10.0.0.25,10.0.0.3", 17, "10.0.0.3", "10.0.0.25"},
        {"127.0.0.9,127.0.0.2", 2, "127.0.0.2", "127.0.0.9"},
        {"169.254.7.0/28", 14, "169.254.7.1", "169.254.7.14"},
        // Exactly at the limit that needs no force.
        {"10.0.0.1-10.0.4.0", 1024, "10.0.0.1", "10.0.4.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AddressRange range = parseAddressRange(QString::fromLatin1(c.text), RangeForce::No);
        ASSERT_EQ(range.refusal, RangeRefusal::None) << refusalText(range).toStdString();
        EXPECT_EQ(range.size, c.size);
        ASSERT_EQ(range.addresses.size(), c.size);
        EXPECT_EQ(ipv4Text(range.addresses.front()).toStdString(), c.first);
        EXPECT_EQ(ipv4Text(range.addresses.back()).toStdString(), c.last);
        EXPECT_TRUE(std::is_sorted(range.addresses.begin(), range.addresses.end()));
        EXPECT_EQ(std::adjacent_find(range.addresses.begin(), range.addresses.end()),
                  range.addresses.end());
    }
    EXPECT_EQ(texts(parseAddressRange("10.0.0.6,10.0.0.0/30,10.0.0.5", RangeForce::No).addresses),
              (QStringList{"10.0.0.1", "10.0.0.2", "10.0.0.5", "10.0.0.6"}));
}

TEST(AddressRange, LimitsAndWhatTheySay) {
    struct Case {
        const char* text;
        RangeForce force;
        RangeRefusal refusal;
        const char* says; // part of refusalText
    };
    const Case cases[] = {
        {"192.168.1.0/21", RangeForce::No, RangeRefusal::Large,
         "the range holds 2,046 addresses, more than 1,024"},
        {"10.0.0.1-10.0.4.1", RangeForce::No, RangeRefusal::Large, "1,025 addresses"},
        {"192.168.1.0/21", RangeForce::Yes, RangeRefusal::None, ""},
        // Public addresses need force, wherever they sit in the list.
        {"192.168.1.0/30,8.8.8.8", RangeForce::No, RangeRefusal::NotPrivate,
         "the range reaches 8.8.8.8, outside the private, link-local and loopback ranges"},
        {"172.31.255.250-172.32.0.3", RangeForce::No, RangeRefusal::NotPrivate, "172.32.0.0"},
        {"192.167.255.255-192.168.0.1", RangeForce::No, RangeRefusal::NotPrivate,
         "192.167.255.255"},
        {"8.8.8.0/30", RangeForce::Yes, RangeRefusal::None, ""},
        // A /16 is the largest that is ever searched (65,534 addresses); above, never.
        {"10.7.0.0/16", RangeForce::Yes, RangeRefusal::None, ""},
        {"10.7.0.0-10.8.0.0", RangeForce::Yes, RangeRefusal::TooLarge,
         "the range holds 65,537 addresses; at most 65,536 are ever searched"},
        {"0.0.0.0/0", RangeForce::Yes, RangeRefusal::TooLarge, "4,294,967,294 addresses"},
        {"10.0.0.0/8", RangeForce::No, RangeRefusal::TooLarge, "16,777,214"},
        // Text that is not a range names the part that is off.
        {"192.168.1.0/33", RangeForce::No, RangeRefusal::Malformed, "\"192.168.1.0/33\""},
        {"192.168.1.80-192.168.1.20", RangeForce::No, RangeRefusal::Malformed,
         "\"192.168.1.80-192.168.1.20\""},
        {"10.0.0.1,,10.0.0.2", RangeForce::No, RangeRefusal::Malformed, "is not an address range"},
        {"10.0.0.256", RangeForce::No, RangeRefusal::Malformed, "\"10.0.0.256\""},
        {"10.0.1/24", RangeForce::No, RangeRefusal::Malformed, "CIDR block (192.168.1.0/24)"},
        {"gw.local", RangeForce::No, RangeRefusal::Malformed, "\"gw.local\""},
        {"", RangeForce::No, RangeRefusal::Malformed, "is not an address range"},
        {"10.0.0.1/24/2", RangeForce::No, RangeRefusal::Malformed, "\"10.0.0.1/24/2\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AddressRange range = parseAddressRange(QString::fromLatin1(c.text), c.force);
        EXPECT_EQ(range.refusal, c.refusal);
        EXPECT_TRUE(refusalText(range).contains(QLatin1String(c.says)))
            << refusalText(range).toStdString();
        if (range.refused()) {
            EXPECT_TRUE(range.addresses.empty()) << "nothing to probe in a refused range";
        }
    }
}

TEST(AddressRange, TargetTakesAPortAfterTheRange) {
    struct Case {
        const char* text;
        RangeRefusal refusal;
        int port;
        quint64 size;
    };
    const Case cases[] = {
        {"192.168.1.0/24", RangeRefusal::None, 80, 254},
        {"192.168.1.0/24:8080", RangeRefusal::None, 8080, 254},
        {" 127.0.0.2-127.0.0.6:4711 ", RangeRefusal::None, 4711, 5},
        {"192.168.1.0/24:0", RangeRefusal::Malformed, 80, 0},
        {"192.168.1.0/24:65536", RangeRefusal::Malformed, 80, 0},
        {"192.168.1.0/24:", RangeRefusal::Malformed, 80, 0},
        {"192.168.1.0/24:80:80", RangeRefusal::Malformed, 80, 0},
        {"192.168.0.0/16:8080", RangeRefusal::Large, 8080, 65534},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const AddressRange range = parseRangeTarget(QString::fromLatin1(c.text), RangeForce::No);
        EXPECT_EQ(range.refusal, c.refusal);
        EXPECT_EQ(range.port, c.port);
        EXPECT_EQ(range.size, c.size);
    }
}

TEST(AddressRange, ARangeIsToldFromOneAddress) {
    // A span passes for a host name too ("10.0.0.1-10.0.0.9" is made of valid labels); the
    // address field must search it, not look it up.
    const std::pair<const char*, bool> cases[] = {
        {"10.0.0.1-10.0.0.9", true},
        {"10.0.0.0/24:8080", true},
        {"10.0.0.1,10.0.0.3", true},
        {"8.8.8.0/24", true},
        {"10.0.0.0/8", true},
        {"10.0.0.5", false},
        {"10.0.0.5:8080", false},
        {"gw-1.local", false},
        {"127.0.0.1/x", false},
        {"10.0.0.9-10.0.0.1", false},
        {"", false},
    };
    for (const auto& [text, isRange] : cases) {
        EXPECT_EQ(isRangeText(QString::fromLatin1(text)), isRange) << text;
    }
}

TEST(NaturalOrder, DigitRunsCountByValue) {
    const QStringList sorted = {
        "GW-1", "gw-2", "GW-2a", "GW-10", "GW-010b", "GW-100", "ZELVO-0042", "ZELVO-43", "ZELVO-A",
    };
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        for (qsizetype j = 0; j < sorted.size(); ++j) {
            EXPECT_EQ(naturalLess(sorted[i], sorted[j]), i < j)
                << sorted[i].toStdString() << " / " << sorted[j].toStdString();
        }
    }
    // Names equal but for leading zeros or case still have one order.
    EXPECT_NE(naturalLess("GW-02", "GW-2"), naturalLess("GW-2", "GW-02"));
    EXPECT_NE(naturalLess("gw-2", "GW-2"), naturalLess("GW-2", "gw-2"));
    EXPECT_FALSE(naturalLess("GW-2", "GW-2"));
    EXPECT_TRUE(naturalLess("GW", "GW-1"));
    EXPECT_TRUE(naturalLess("", "a"));
}

} // namespace
} // namespace zelvo
