// The order found gateways are listed in: numbers inside names compared as numbers, letter case
// aside, and still one fixed order for names that differ only in case or leading zeros.
#include "zelvo/link/discovery.h"

#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace zelvo {
namespace {

TEST(NaturalOrder, PairsComparedAsAPersonReadsThem) {
    struct Case {
        const char* first; // comes before...
        const char* second;
    };
    const Case cases[] = {
        {"GW-2", "GW-10"},
        {"GW-9", "GW-10"},
        {"gw-2", "GW-10"}, // case does not decide before the numbers do
        {"GW-2", "gw-10"},
        {"ZELVO-0042", "ZELVO-0043"},
        {"ZELVO-9", "ZELVO-0042"}, // leading zeros do not make a number larger
        {"GW", "GW-1"},            // a name before its own longer forms
        {"GW-1", "GW-1a"},
        {"GW-1a", "GW-1b"},
        {"GW-1 north", "GW-2"},
        {"Hall 3 GW-20", "Hall 10 GW-1"},
        {"GW-99", "GW-123456789012345678901234567890"}, // beyond any integer type
        {"GW-123456789012345678901234567890", "GW-123456789012345678901234567891"},
        {"GW-1", "GW_1"}, // the text between numbers in plain order
        {"A1", "Ab"},
        {"GW-02", "GW-2"}, // equal as numbers: plain order keeps them apart
        {"GW-A", "GW-a"},
    };
    for (const Case& c : cases) {
        const QString a = QString::fromUtf8(c.first), b = QString::fromUtf8(c.second);
        EXPECT_TRUE(naturalLess(a, b)) << c.first << " < " << c.second;
        EXPECT_FALSE(naturalLess(b, a)) << c.second << " < " << c.first;
    }
    for (const char* name : {"", "GW-10", "007"})
        EXPECT_FALSE(naturalLess(QString::fromUtf8(name), QString::fromUtf8(name))) << name;
}

TEST(NaturalOrder, SortsAListOfFoundGateways) {
    QStringList names = {"ZELVO-FLEET-10", "ZELVO-FLEET-2", "zelvo-fleet-1",  "ZELVO-FLEET-11",
                         "ZELVO-FLEET-9",  "ZELVO-FLEET-1", "ZELVO-FLEET-01", "ZELVO"};
    std::sort(names.begin(), names.end(), NaturalOrder());
    EXPECT_EQ(names,
              (QStringList{"ZELVO", "ZELVO-FLEET-01", "ZELVO-FLEET-1", "zelvo-fleet-1",
                           "ZELVO-FLEET-2", "ZELVO-FLEET-9", "ZELVO-FLEET-10", "ZELVO-FLEET-11"}));
}

} // namespace
} // namespace zelvo
