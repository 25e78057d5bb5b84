// The settings as plain values: address checks, rows filled from the controller list, and
// the exact network, Modbus and clock requests.
#include "settings/groups/values.h"

#include <gtest/gtest.h>

namespace zelvo::settings {
namespace {

TEST(ValidateIp, Cases) {
    const std::pair<const char*, bool> cases[] = {
        {"192.168.1.10", true},
        {"01.2.3.4", true},
        {"0.0.0.1", true},
        {"255.255.255.255", true},
        {"0.0.0.0", false},
        {"256.1.1.1", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"1..3.4", false},
        {"-1.2.3.4", false},
        {"+1.2.3.4", false},
        {" 1.2.3.4", false},
        {"1.2.3.4 ", false},
        {"", false},
        {"1.2.3.x", false},
        {"1.2.3.0004", true},
        {"1.2.3.00000000256", false},
        {"١.2.3.4", false},
    };
    // Decoding as UTF-8 lets the Arabic-Indic digit reach the check as one character, a digit in
    // Unicode but not in ASCII. Read as Latin-1 it would be two unrelated characters and the case
    // would prove less.
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(validate_ip(QString::fromUtf8(text)), valid) << text;
}

TEST(GatewayOutsideSubnet, ComparesTheGatewayWithTheAddressUnderTheNetmask) {
    struct Case {
        const char* ip;
        const char* netmask;
        const char* gateway;
        bool dhcp;
        bool outside;
    };
    const Case cases[] = {
        {"192.168.1.50", "255.255.255.0", "192.168.1.1", false, false},
        {"192.168.1.50", "255.255.255.0", "192.168.2.1", false, true},
        {"192.168.1.50", "255.255.255.0", "10.0.0.1", true, false}, // DHCP: not the page's
        {"10.1.200.7", "255.255.0.0", "10.1.0.1", false, false},
        {"10.1.200.7", "255.255.255.128", "10.1.200.129", false, true}, // the upper half
        {"10.1.200.7", "255.255.255.255", "10.1.200.7", false, false},
        {"10.1.200.7", "255.255.255.255", "10.1.200.8", false, true},
        {"192.168.1.50", "255.255.255.0", "192.168.1.", false, false}, // refused elsewhere
        {"192.168.1.50", "", "10.0.0.1", false, false},
    };
    for (const Case& c : cases) {
        NetworkSettings net;
        net.dhcp = c.dhcp;
        net.ip = QString::fromLatin1(c.ip);
        net.netmask = QString::fromLatin1(c.netmask);
        net.gateway = QString::fromLatin1(c.gateway);
        EXPECT_EQ(gatewayOutsideSubnet(net), c.outside)
            << c.ip << " " << c.netmask << " " << c.gateway;
    }
}

TEST(Ipv4Number, FirstPartIsMostSignificant) {
    // 192 * 16777216 + 168 * 65536 + 1 * 256 + 10 = 3232235786, which is above the largest signed
    // 32-bit number, hence the unsigned literal.
    EXPECT_EQ(ipv4Number("192.168.1.10"), 3232235786u);
    EXPECT_EQ(ipv4Text(3232235786u), "192.168.1.10");
    // Blanks around the digits are ignored, while a fraction, a sign or empty text gives no value
    // rather than 0.
    EXPECT_EQ(wholeNumber(" 25 "), 25);
    EXPECT_FALSE(wholeNumber("2.5").has_value());
    EXPECT_FALSE(wholeNumber("-2").has_value());
    EXPECT_FALSE(wholeNumber("").has_value());
}

// Entries keep the order given, and each group holds the indices of its entries, so a test finds
// an entry's row by its group and its place among that group's entries.
ControllerList listOf(std::vector<ojson> entries) {
    ControllerList list;
    for (size_t i = 0; i < entries.size(); ++i) {
        // The default is a long long so that value() returns that type and an IPv4 number such as
        // 3232235786 is not cut. An entry without com_port counts as 255.
        const long long port = entries[i].value("com_port", 255LL);
        // Ports 0 to 3 have a group each; anything else, such as 11, 255 or an IPv4 number, goes
        // to group 4. The range is checked before the cast because a negative port would turn into
        // a huge index.
        list.groups[port >= 0 && port <= 3 ? static_cast<size_t>(port) : 4].push_back(
            static_cast<int>(i));
        // The move empties entries[i], so the port has to be read before it.
        list.entries.push_back(std::move(entries[i]));
    }
    return list;
}

TEST(RowsFromList, CustomFieldsFromThePortCode) {
    const ControllerList list = listOf({
        {{"unit_name", "A"}, {"com_port", 12}, {"device_addr", 7}, {"Profile", "p"}},
        {{"unit_name", "B"}, {"com_port", 255}, {"device_addr", 0}, {"Profile", "p"}},
        {{"unit_name", "C"}, {"com_port", 3232235786LL}, {"device_addr", 3}, {"Profile", ""}},
        {{"unit_name", "V"}, {"com_port", 255}, {"emulated", true}, {"online", false}},
        {{"unit_name", "R"}, {"com_port", 1}, {"serial_number", "S1"}},
    });
    const RowEdits rows = rowsFromList(list);
    // The codes 12, 255, 3232235786 and 255 are outside 0 to 3, so four of the five entries share
    // group 4, in list order. The size must hold before the rows are indexed.
    ASSERT_EQ(rows[4].size(), 4u);
    // Code 12 is port 2 plus 10; the row shows the plain port.
    EXPECT_EQ(rows[4][0].port, "2");
    EXPECT_EQ(rows[4][0].address, "7");
    EXPECT_EQ(rows[4][0].customenab, 1);
    // 255 stands for a custom device that is switched off: port "0" and customenab 0.
    EXPECT_EQ(rows[4][1].port, "0");
    EXPECT_EQ(rows[4][1].customenab, 0);
    // A code this large is shown as an IPv4 address. The entry's Profile is empty but present, and
    // that is enough for it to get the custom fields.
    EXPECT_EQ(rows[4][2].port, "192.168.1.10");
    EXPECT_EQ(rows[4][2].customenab, 1);
    EXPECT_EQ(rows[4][3].virt, 0);
    EXPECT_EQ(rows[4][3].port, ""); // no profile: no custom fields
    ASSERT_EQ(rows[1].size(), 1u);
    EXPECT_EQ(rows[1][0].virt, 2);
    EXPECT_EQ(rows[1][0].serialNumber, "S1");
}

// The controllers' part of a settings file, written from edited rows and read back over the
// gateway's own rows, gives those edits again: in every port group, a virtual device and a
// custom device's fields included.
TEST(ControllersSection, ReadsBackWhatItWrites) {
    const ControllerList list = listOf({
        {{"unit_name", "Meter"}, {"com_port", 0}, {"serial_number", "M-0"}},
        {{"unit_name", "Pump A"}, {"com_port", 1}, {"serial_number", "PA-1"}},
        {{"unit_name", "Pump B"}, {"com_port", 2}},
        {{"unit_name", "Fan"}, {"com_port", 3}},
        {{"unit_name", "Custom"}, {"com_port", 11}, {"device_addr", 7}, {"Profile", "p"}},
        {{"unit_name", "V"}, {"com_port", 255}, {"emulated", true}, {"online", true}},
    });
    RowEdits edited = rowsFromList(list);
    edited[1][0].name = QStringLiteral("Pump A2");
    edited[1][0].serialNumber = QStringLiteral("PA-2");
    edited[3][0].name = QStringLiteral("Fan 2");
    // Code 11 means port 1. These three edits move the device to an IPv4 address and give it a new
    // device address.
    edited[4][0].customenab = 1;
    edited[4][0].address = QStringLiteral("20");
    edited[4][0].port = QStringLiteral("192.168.1.10");
    edited[4][1].virt = 0;
    const ojson written = controllersDocument(list, edited);
    ASSERT_EQ(written.size(), list.entries.size());
    EXPECT_EQ(written[0]["group"], "internal");
    EXPECT_EQ(written[5]["group"], "devices");
    // Custom and V share the last group. Positions count from 1, so V, at index 1 of the group's
    // rows, is written as 2.
    EXPECT_EQ(written[5]["position"], 2);

    // Reading starts from the unedited rows, so an edit found afterwards can only have come from
    // the section.
    RowEdits read = rowsFromList(list);
    const auto refused = readControllersSection(list, written, read);
    ASSERT_FALSE(refused) << refused->toText().toStdString();
    // Writing the rows again compares all that the document holds, unedited rows included. The
    // checks after it name values directly, because a field missing from both documents would
    // compare equal.
    EXPECT_EQ(controllersDocument(list, read), written);
    EXPECT_EQ(read[1][0].name, "Pump A2");
    EXPECT_EQ(read[4][0].port, "192.168.1.10");
    EXPECT_EQ(read[4][1].virt, 0);

    for (int g = 0; g < 5; ++g)
        EXPECT_EQ(groupOfKey(groupKey(g)), g) << g;
    EXPECT_FALSE(groupOfKey(groupName(1)).has_value()) << "the page's name is no key";
}

TEST(CopyRows, MissingRowLeavesTheEntryAsReported) {
    ControllerList list = listOf({{{"unit_name", "A"}, {"com_port", 1}, {"device_addr", 4}},
                                  {{"unit_name", "B"}, {"com_port", 1}, {"device_addr", 5}}});
    RowEdits rows;
    // Only one row for a group of two entries, so the second entry has nothing to be filled from.
    rows[1].push_back({QStringLiteral("A2"), QStringLiteral("S"), 2, 0, {}, {}});
    EXPECT_TRUE(copyRows(list, rows).empty());
    EXPECT_EQ(list.entries[0]["unit_name"], "A2");
    // The copied row replaces the reported port 1 with 255, whereas the entry without a row keeps
    // its name and address.
    EXPECT_EQ(list.entries[0]["com_port"], 255);
    EXPECT_EQ(list.entries[1]["unit_name"], "B");
    EXPECT_EQ(list.entries[1]["device_addr"], 5);
}

// One name per RTU port for the Modbus page, the settings file and the review: an entry that is
// not a port number keeps its position, named "com?".
TEST(RtuPortName, ByPositionOfTheAvailablePorts) {
    const ojson record = {{"modbus_rtu", {{"available_ports", ojson::array({1, "x", 3})}}}};
    // The count is the length of the array, so "x" is counted too and the ports after it do not
    // move up.
    EXPECT_EQ(rtuPortCount(record), 3);
    const QStringList names = {rtuPortName(record, 0), rtuPortName(record, 1),
                               rtuPortName(record, 2), rtuPortName(record, 3)};
    // Index 3 is past the end and is named like an entry that is no number.
    EXPECT_EQ(names, (QStringList{"com1", "com?", "com3", "com?"}));
    // A member that is not an array, or a record that is not an object, counts as no ports instead
    // of throwing.
    EXPECT_EQ(rtuPortCount(ojson{{"modbus_rtu", {{"available_ports", 5}}}}), 0);
    EXPECT_EQ(rtuPortCount(ojson::array()), 0);
}

TEST(ConfigureIP, MembersInOrderAndExactText) {
    NetworkSettings net{false, "192.168.1.20", "255.255.255.0", "192.168.1.1", "1.1.1.1", ""};
    // The text is compared whole, so member order and spacing matter. The wlan members go out
    // empty.
    EXPECT_EQ(ConfigureIP(net).toStdString(),
              R"({"cmd": 22, "arg": {"wlan_essid": "", "wlan_bssid": "", "wlan_psk": "", )"
              R"("dhcp_enable": false, "ip_addr": "192.168.1.20", "subnet_mask": "255.255.255.0", )"
              R"("gateway": "192.168.1.1", "dns": ["1.1.1.1", ""], "name_server_enable": true}})");
    // The empty second DNS server is reported by its index in the sent array, counted from 0. With
    // DHCP on, the same empty field is accepted.
    EXPECT_EQ(invalidNetworkFields(net), QStringList{"dns[1]"});
    net.dhcp = true;
    EXPECT_TRUE(invalidNetworkFields(net).isEmpty());
}

TEST(NetworkFromRecord, DhcpStartsWithTheUnsetAddress) {
    const ojson record = {{"dhcp_enabled", 1},
                          {"ip_addr", "10.0.0.7"},
                          {"subnet_mask", "255.0.0.0"},
                          {"gateway", "10.0.0.1"},
                          {"dns", {"10.0.0.2", "10.0.0.3"}}};
    const NetworkSettings net = networkFromRecord(record);
    EXPECT_TRUE(net.dhcp);
    EXPECT_EQ(net.ip, "0.0.0.0");
    EXPECT_EQ(net.netmask, "255.0.0.0");
    EXPECT_EQ(net.dns2, "10.0.0.3");
}

ojson modbusRecord() {
    return ojson::parse(R"({"tcp_enable": 1, "operation_mode": 2, "boot_delay": 30,
        "modbus_rtu": {"port": 0, "baud_rate": 19200, "parity": 2, "stop_bits": 10,
                       "timeout": 500, "idle_time": 10, "available_ports": [1, 2, 3]},
        "modbus_tcp": {"port": 502, "conn_timeout": 60, "exception_on_timeout": 0}})");
}

TEST(ModbusFromRecord, TcpEnableAndOperationMode) {
    struct Case {
        int tcp, mode;
        long long sentTcp, sentMode;
    };
    // Only a tcp_enable of 1 stays 1; 5, 0 and -1 become 0. Mode 1 is sent as 0 when TCP is on and
    // as 2 when it is off.
    const Case cases[] = {{5, 2, 0, 2}, {1, 1, 1, 0}, {0, 1, 0, 2}, {1, 2, 1, 2}, {-1, 0, 0, 2}};
    for (const Case& c : cases) {
        ojson record = modbusRecord();
        record["tcp_enable"] = c.tcp;
        record["operation_mode"] = c.mode;
        const ModbusSettings s = modbusFromRecord(record);
        EXPECT_EQ(s.tcpEnable, c.sentTcp) << c.tcp << "/" << c.mode;
        EXPECT_EQ(s.operationMode, c.sentMode) << c.tcp << "/" << c.mode;
    }
}

TEST(ConfigureModbus, MembersInOrderWithoutPerPortArrays) {
    ojson record = modbusRecord();
    record["modbus_rtu"]["stop_bits"] = 20;
    // The record's port 2 is sent as 0. The record has no ports_rtu, so none is sent, and
    // available_ports is left out.
    record["modbus_rtu"]["port"] = 2;
    EXPECT_EQ(configureModbus(modbusFromRecord(record)).toStdString(),
              R"({"cmd": 37, "arg": {"tcp_enable": 1, "operation_mode": 2, "boot_delay": 30, )"
              R"("modbus_rtu": {"port": 0, "baud_rate": 19200, "parity": 2, "stop_bits": 20, )"
              R"("timeout": 500, "idle_time": 10}, "modbus_tcp": {"port": 502, )"
              R"("conn_timeout": 60, "exception_on_timeout": 0}}})");
}

TEST(ModbusFromRecord, CurrentPortSettingsStayAtTheirOwnPosition) {
    ojson record = modbusRecord();
    record["modbus_rtu"]["port"] = 1;
    // The current port is index 1, where the per-port array still says 4800. The current 9600 must
    // replace that element and leave its neighbours 19200 and 38400 alone.
    record["modbus_rtu"]["baud_rate"] = 9600;
    record["ports_rtu"] = ojson::parse(R"({"available_ports": [1, 2, 3],
        "baud_rate": [19200, 4800, 38400], "parity": [2, 0, 1], "stop_bits": [10, 10, 20],
        "timeout": [500, 1000, 300], "idle_time": [10, 20, 5]})");
    const ModbusSettings s = modbusFromRecord(record);
    // Must hold before portsRtu is dereferenced below.
    ASSERT_TRUE(s.portsRtu);
    EXPECT_EQ((*s.portsRtu)["baud_rate"], ojson({19200, 9600, 38400}));
    EXPECT_EQ(s.rtu.baudRate, 9600);
    const std::string wire = configureModbus(s).toStdString();
    EXPECT_NE(
        wire.find(
            R"("ports_rtu": {"available_ports": [1, 2, 3], "baud_rate": [19200, 9600, 38400])"),
        std::string::npos)
        << wire;
}

TEST(ClockWrite, WeekdayAndOptionalTimeZone) {
    const QDateTime sunday(QDate(2024, 3, 10), QTime(8, 5, 1));
    // Weekdays count from Monday as 0, so Sunday is 6. Without a time zone the member is left out
    // rather than sent as null.
    EXPECT_EQ(clockWrite({3, std::nullopt, false}, sunday).toStdString(),
              R"({"cmd": 14, "arg": {"rtc_value": "2024-03-10T08:05:01", "rtc_weekday": 6, )"
              R"("rtc_dst": 3, "sync_clock_with_cloud": false}})");
    const QDateTime monday(QDate(2024, 3, 11), QTime(23, 59, 59));
    EXPECT_EQ(clockWrite({1, 390, true}, monday).toStdString(),
              R"({"cmd": 14, "arg": {"rtc_value": "2024-03-11T23:59:59", "rtc_weekday": 0, )"
              R"("rtc_dst": 1, "time_zone": 390, "sync_clock_with_cloud": true}})");
}

TEST(ClockFromRecord, NoTimeZoneMeansNoCloudSync) {
    // The record asks for cloud sync but has no time_zone, so sync comes out false while rtc_dst
    // is kept.
    const ClockChoice c = clockFromRecord({{"rtc_dst", 2}, {"sync_clock_with_cloud", true}});
    EXPECT_EQ(c.rtcDst, 2);
    EXPECT_FALSE(c.timeZone);
    EXPECT_FALSE(c.syncWithCloud);
}

} // namespace
} // namespace zelvo::settings
