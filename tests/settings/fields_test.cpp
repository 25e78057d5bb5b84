// The setting groups' field tables: every group survives the settings file and its own record,
// refusals name the member, and the review shows changes without secrets.
#include "settings/groups/plant.h"
#include "settings/groups/values.h"

#include <gtest/gtest.h>

namespace zelvo::settings {
namespace {

template <class V>
void expectSame(const FieldTable<V>& table, const V& want, const V& got, const char* group) {
    for (const Field<V>& f : table)
        EXPECT_EQ(fieldText(f, f.get(got)), fieldText(f, f.get(want)))
            << group << "." << f.fileKey << (f.element >= 0 ? "[]" : "");
}

// A file written from the values reads back as the same values over any start, and so does
// the record written from them.
template <class V>
void expectRoundTrips(const FieldTable<V>& table, const V& values, const char* group) {
    const ojson doc = sectionDocument(table, values, true);
    V fromFile{};
    const auto refused = readSection(table, doc, fromFile);
    ASSERT_FALSE(refused) << group << ": " << refused->member.toStdString() << " "
                          << refused->reason.toStdString();
    expectSame(table, values, fromFile, group);

    ojson record = ojson::object();
    writeRecord(table, values, record);
    V fromRecord{};
    readRecord(table, record, fromRecord);
    expectSame(table, values, fromRecord, group);
}

TEST(FieldTables, EveryGroupSurvivesItsFileSectionAndItsRecord) {
    expectRoundTrips(plantFields(), PlantIdentity{"Dairy 2", "pw", "Cheese", "Gw-1", "SN 7"},
                     "plant");
    expectRoundTrips(cloudFields(), CloudSettings{true, "mqtt.example.test", true}, "cloud");
    NetworkSettings net{false, "10.0.0.5", "255.255.255.0", "10.0.0.1", "9.9.9.9", "1.1.1.1"};
    expectRoundTrips(networkFields(), net, "network");
    ModbusSettings m;
    m.tcpEnable = 1;
    m.operationMode = 0;
    m.bootDelay = 1700;
    m.tcpPort = 1502;
    m.connTimeout = 600;
    m.exceptionOnTimeout = 1;
    expectRoundTrips(modbusFields(), m, "modbus");
    expectRoundTrips(modbusTcpFields(), m, "modbus.tcp");
    expectRoundTrips(rtuFields(), RtuValues{38400, 2, 20, 3000, 255}, "rtu");
    expectRoundTrips(clockFields(), ClockChoice{3, -270, true}, "clock");
}

TEST(FieldTables, DocumentFormsAreTheFilesWords) {
    const ojson rtu = sectionDocument(rtuFields(), RtuValues{9600, 1, 20, 100, 0}, false);
    EXPECT_EQ(rtu.dump(), R"({"baud_rate":9600,"parity":"Odd","stop_bits":2,"timeout":100,)"
                          R"("idle_time":0})");
    const ojson net = sectionDocument(
        networkFields(), NetworkSettings{true, "0.0.0.0", "a", "b", "c", "d"}, false);
    EXPECT_EQ(net.dump(), R"({"dhcp":true,"ip_addr":"0.0.0.0","subnet_mask":"a","gateway":"b",)"
                          R"("dns":["c","d"]})");
    // The password is a secret: only in a file that asks for secrets.
    const PlantIdentity plant{"P", "secret", "C", "D", "S"};
    EXPECT_FALSE(sectionDocument(plantFields(), plant, false).contains("password"));
    EXPECT_EQ(sectionDocument(plantFields(), plant, true)["password"], "secret");
    // A code a file cannot name is null, and null leaves the gateway's code as it is.
    ModbusSettings odd;
    odd.tcpPort = 502;
    odd.exceptionOnTimeout = 7;
    const ojson tcp = sectionDocument(modbusTcpFields(), odd, false);
    EXPECT_TRUE(tcp["exception_on_timeout"].is_null());
    ModbusSettings back = odd;
    EXPECT_FALSE(readSection(modbusTcpFields(), tcp, back));
    EXPECT_EQ(back.exceptionOnTimeout, 7);
}

struct Refusal {
    const char* section; // JSON text of the section
    const char* member;
    const char* reason;
};

TEST(FieldTables, RefusalsNameTheMemberAndWhy) {
    const Refusal rtuCases[] = {
        {R"({"timeout": 99})", "timeout", "must be from 100 to 3000"},
        {R"({"timeout": 1.5})", "timeout", "must be a whole number"},
        {R"({"stop_bits": 3})", "stop_bits", "must be one of 1, 2"},
        {R"({"parity": "Mark"})", "parity", "must be one of None, Odd, Even"},
        {R"({"parity": 1})", "parity", "must be a text"},
        {R"({"baud_rate": 1234})", "baud_rate", "must be one of 1200, 2400, 4800, 9600, 19200, "
                                                "38400"},
    };
    for (const Refusal& c : rtuCases) {
        RtuValues v{9600, 0, 10, 1000, 10};
        const RtuValues before = v;
        const auto refused = readSection(rtuFields(), ojson::parse(c.section), v);
        ASSERT_TRUE(refused) << c.section;
        EXPECT_EQ(refused->member.toStdString(), c.member);
        EXPECT_EQ(refused->reason.toStdString(), c.reason);
        EXPECT_EQ(v, before) << "a refused member changes nothing: " << c.section;
    }
    const Refusal otherCases[] = {
        {R"({"dns": ["1.1.1.1"]})", "dns", "must be an array of 2 values"},
        {R"({"dns": ["1.1.1.1", 5]})", "dns[1]", "must be a text"},
        {R"({"dhcp": "yes"})", "dhcp", "must be true or false"},
    };
    for (const Refusal& c : otherCases) {
        NetworkSettings n;
        const auto refused = readSection(networkFields(), ojson::parse(c.section), n);
        ASSERT_TRUE(refused) << c.section;
        EXPECT_EQ(refused->member.toStdString(), c.member);
        EXPECT_EQ(refused->reason.toStdString(), c.reason);
    }
}

TEST(FieldTables, ValuesTheGatewayAlreadyHoldsMayStay) {
    // A baud rate the page does not offer but the gateway runs may be written back as it is.
    RtuValues v{250000, 0, 10, 1000, 10};
    EXPECT_FALSE(readSection(rtuFields(), ojson{{"baud_rate", 250000}}, v));
    EXPECT_TRUE(readSection(rtuFields(), ojson{{"baud_rate", 125000}}, v));
    // And a number outside the page's range that the gateway holds, as an unused port's.
    RtuValues unused{9600, 0, 10, 0, 0};
    EXPECT_FALSE(readSection(rtuFields(), ojson{{"timeout", 0}}, unused));
    RtuValues used{9600, 0, 10, 500, 0};
    EXPECT_TRUE(readSection(rtuFields(), ojson{{"timeout", 0}}, used));
    // Likewise a time zone offset outside the menu that the gateway reports.
    ClockChoice c{0, 75, false};
    EXPECT_FALSE(readSection(clockFields(), ojson{{"time_zone", "UTC+01:15"}}, c));
    EXPECT_EQ(c.timeZone, 75);
    EXPECT_TRUE(readSection(clockFields(), ojson{{"time_zone", "UTC+01:20"}}, c));
    EXPECT_FALSE(readSection(clockFields(), ojson{{"time_zone", "UTC+05:45"}}, c));
    EXPECT_EQ(c.timeZone, 345);
}

TEST(FieldTables, RecordsReadAsTheGatewayMeansThem) {
    // Anything but two stop bits is one; a fractional time zone rounds; a missing address is
    // empty.
    EXPECT_EQ(rtuOfRecord({{"stop_bits", 15}}).stopBits, 10);
    EXPECT_EQ(rtuOfRecord({{"stop_bits", 20}}).stopBits, 20);
    EXPECT_EQ(clockFromRecord({{"time_zone", 59.6}}).timeZone, 60);
    EXPECT_FALSE(clockFromRecord({{"rtc_dst", 1}}).timeZone.has_value());
    const NetworkSettings n = networkFromRecord({{"dns", {"8.8.8.8"}}});
    EXPECT_EQ(n.dns1, "8.8.8.8");
    EXPECT_EQ(n.dns2, "");
}

TEST(FieldTables, ReviewShowsChangesInWordsAndNeverASecret) {
    QStringList lines;
    reviewFields(plantFields(), PlantIdentity{"A", "old-pw", "C", "D", "S"},
                 PlantIdentity{"B", "new-pw", "C", "D", "S"}, {}, lines);
    EXPECT_EQ(lines, (QStringList{"Plant Name: \"A\" → \"B\"", "Password: changed"}));
    lines.clear();
    ModbusSettings was, now;
    was.operationMode = 5;
    now.operationMode = 2;
    was.tcpEnable = 0;
    now.tcpEnable = 1;
    reviewFields(modbusFields(), was, now, QStringLiteral("Modbus "), lines);
    EXPECT_EQ(lines, (QStringList{"Modbus Enable modbus-tcp: No → Yes",
                                  "Modbus Operation mode: Raw bridge (5) → Cloud"}));
}

} // namespace
} // namespace zelvo::settings
