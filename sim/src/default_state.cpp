// The built-in gateway state, and the plant names and passwords of a simulated fleet.
#include "zelvo/sim/gateway.h"

#include <QByteArray>

namespace zelvo::sim {

namespace {

// Builds the JSON state that a new GatewayCore starts from, and derives the identities of further
// gateways by number. defaultState assembles the sections from literals, the controller list and a
// generated plant file, with fresh values on each call. The controllers vary on purpose in port,
// online state and optional members, so that readers of the list meet the uneven cases.
// fleetMemberState takes such a state and overwrites the members that fleetMember supplies.
ojson controller(const char* name, int comPort, int addr, bool online, const char* deviceId) {
    // An online controller starts with 1520 packets received and 1518 sent; an offline one has
    // received none of its 3. Callers change or remove members afterwards for the special cases.
    return ojson{{"unit_name", name},
                 {"serial_number", ""},
                 {"emulated", false},
                 {"online", online},
                 {"com_port", comPort},
                 {"device_addr", addr},
                 {"device_id", deviceId},
                 {"build", "2.3.7"},
                 {"packet_recv", online ? 1520 : 0},
                 {"packet_sent", online ? 1518 : 3},
                 {"status_code", 0},
                 {"log_records", online ? 4096 : 0}};
}

ojson controllers() {
    // The order of the push_back calls is the order of the list: ports run 0, 1, 255, 1, 0 and so
    // on.
    ojson list = ojson::array();
    // The gateway lists its controllers in its own order, not grouped by port.
    auto main = controller("Main board", 0, 1, true, "IB-000101");
    main["serial_number"] = "ZB-1001";
    list.push_back(main);

    auto pumpA = controller("Pump A", 1, 1, true, "C1-000201");
    pumpA["serial_number"] = "PA-77";
    list.push_back(pumpA);

    // Port 255 with address 0 occurs three times in this list, so port and address together do not
    // identify a controller. The device_id values are all different.
    auto virt = controller("Virtual meter", 255, 0, true, "VD-000001");
    virt["emulated"] = true;
    list.push_back(virt);

    list.push_back(controller("Pump B", 1, 2, false, "C1-000202"));

    auto display = controller("Display", 0, 2, true, "IB-000102");
    // The member is missing here, while other entries have it as an empty string; a reader has to
    // cope with both.
    display.erase("serial_number"); // the internal display reports no serial code
    list.push_back(display);

    list.push_back(controller("Pump C", 1, 3, true, "C1-000203"));
    list.push_back(controller("Chiller", 2, 1, true, "C2-000301"));
    // The name holds "}}", which the gateway sends unescaped inside the chunk.
    list.push_back(controller("Fan coil {{2}}", 2, 2, true, "C2-000302"));
    list.push_back(controller("Meter", 3, 1, true, "C3-000401"));

    auto valve = controller("Valve", 3, 2, false, "C3-000402");
    valve["status_code"] = 1; // two valves answer at the same address
    list.push_back(valve);

    auto customRtu = controller("Custom RTU", 11, 17, true, "CD-000501");
    // Profile is present only on the controllers that set it here, and the common builder does not
    // add it.
    customRtu["Profile"] = "boiler_v2";
    list.push_back(customRtu);

    // 192.168.1.10 as the gateway prints it: a signed 32-bit number.
    auto customTcp = controller("Custom TCP", -1062731510, 3, true, "CD-000502");
    customTcp["Profile"] = "heatmeter";
    list.push_back(customTcp);

    auto probe = controller("Virtual probe", 255, 0, false, "VD-000002");
    probe["emulated"] = true;
    list.push_back(probe);

    auto spare = controller("Spare", 255, 0, false, "CD-000503");
    // An empty Profile differs from a missing one: the member exists but names nothing.
    spare["Profile"] = "";
    list.push_back(spare);
    return list;
}

QByteArray defaultPlantFile() {
    // The length is given because the data ends in a zero byte, which a constructor without a
    // length would take for the end of the string.
    QByteArray bytes("ZPLF\x01\x00", 6);
    for (int i = 0; i < 58; ++i) {
        // Fills the file up to 64 bytes with a fixed pattern, so it is the same on each run. The
        // mask keeps the value in one byte: i = 0 gives 11, i = 1 gives 48, and i = 7 gives 270,
        // which wraps to 14.
        bytes.append(static_cast<char>((i * 37 + 11) & 0xFF));
    }
    return bytes;
}

} // namespace

ojson SimulatedGateway::defaultState() {
    ojson s;
    s["system"] = {{"reset_time", "2024-03-05T06:12:44"},
                   {"build", "1.9.4-r2231"},
                   {"hw_version", "B2"},
                   {"boot_count", 17}};
    // GatewayCore::setState reads rtc_value once to start the clock. From then on the running time
    // is reported, not this text.
    s["clock"] = {{"rtc_value", "2024-03-05T14:07:09"},
                  {"rtc_weekday", 1},
                  {"rtc_dst", 1},
                  {"time_zone", 60},
                  {"sync_clock_with_cloud", true}};
    s["plant"] = {{"plant_name", "Demo plant"},  {"plant_password", "demo1234"},
                  {"plant_cat", "Dairy"},        {"unit_name", "Boiler room"},
                  {"plant_part_num", "SN-0001"}, {"plant_id", "P-7F3A9C21"},
                  {"vendor_id", "V-1001"},       {"curr_controller_id", "0A1B2C3D4E5F60718293A4B"}};
    s["network"] = {{"wlan_essid", ""},
                    {"wlan_bssid", "3C:71:BF:12:34:56"},
                    {"wlan_psk", ""},
                    {"dhcp_enabled", false},
                    {"ip_addr", "192.168.1.50"},
                    {"subnet_mask", "255.255.255.0"},
                    {"gateway", "192.168.1.1"},
                    {"dns", ojson::array({"192.168.1.1", "9.9.9.9"})},
                    {"name_server_enable", true}};
    // Some switches are the numbers 0 or 1 and others are true or false, so a reader has to check
    // the type of each member.
    s["cloud"] = {{"cloud_enabled", 1},
                  {"use_default_broker", true},
                  {"custom_broker", ""},
                  {"mqtt_send_haccp", 1},
                  {"mqtt_send_all_reg", false},
                  {"mqtt_send_alive", 1},
                  {"mqtt_send_first_connection", 1},
                  {"mqtt_send_reconnected", true}};
    // Command 30 returns this number as its response code.
    s["internet"] = {{"status", 0}};
    // JSON strings cannot hold arbitrary bytes, so the file is kept as Base64: 64 bytes become 88
    // characters.
    s["plant_file"] = defaultPlantFile().toBase64().toStdString();
    // This section is optional for the core: without it, command 36 answers -1. The lists in
    // ports_rtu have three entries each, one per available port, so a change in the number of
    // ports has to be made in all of them.
    s["modbus"] = {
        {"tcp_enable", 1},
        {"operation_mode", 2},
        {"boot_delay", 30},
        {"modbus_rtu",
         {{"port", 0},
          {"baud_rate", 19200},
          {"parity", 2},
          {"stop_bits", 10},
          {"timeout", 500},
          {"idle_time", 10},
          {"available_ports", {1, 2, 3}}}},
        {"ports_rtu",
         {{"available_ports", {1, 2, 3}},
          {"baud_rate", {19200, 9600, 38400}},
          {"parity", {2, 0, 1}},
          {"stop_bits", {10, 10, 20}},
          {"timeout", {500, 1000, 300}},
          {"idle_time", {10, 20, 5}}}},
        {"modbus_tcp", {{"port", 502}, {"conn_timeout", 60}, {"exception_on_timeout", 0}}}};
    s["controllers"] = controllers();
    s["received_tables"] = ojson::array();
    return s;
}

// The same number gives the same member each time. The last two address bytes come from the low 16
// bits: 300 is 0x012C and gives 3C:71:BF:00:01:2C. Numbers that differ by 65536 therefore share an
// address, though not a name or password.
FleetMember fleetMember(int number) {
    return {QStringLiteral("Plant %1").arg(number), QStringLiteral("secret-%1").arg(number),
            QStringLiteral("Gateway %1").arg(number),
            QStringLiteral("3C:71:BF:00:%1:%2")
                .arg((number >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                .arg(number & 0xFF, 2, 16, QLatin1Char('0'))
                .toUpper()};
}

// `base` is taken by value, so the caller's state is not changed. Only the plant name, password,
// unit name and network address are replaced; plant_id, vendor_id and the controllers stay the
// same across the fleet.
ojson fleetMemberState(ojson base, int number) {
    const FleetMember m = fleetMember(number);
    ojson& plant = base["plant"];
    plant["plant_name"] = m.plant.toStdString();
    plant["plant_password"] = m.password.toStdString();
    plant["unit_name"] = m.deviceName.toStdString();
    base["network"]["wlan_bssid"] = m.macAddress.toStdString();
    return base;
}

} // namespace zelvo::sim
