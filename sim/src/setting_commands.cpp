// The simulated gateway's setting writes: clock (14), plant (20), network (22), cloud (27),
// login (33), plant file (34) and Modbus (37).
#include "core.h"

#include "command_values.h"

#include <QCryptographicHash>
#include <QStringList>

namespace zelvo::sim::detail {

namespace {

// Carries out the gateway's setting writes on the simulated state, with one handler for a command
// number. A handler checks its argument first, then copies the accepted members into its section
// of m_state and answers 0; a refusal is -1, or 1 in the login and plant file handlers. The checks
// come before the first change, so a refused request leaves the stored settings as they were. The
// plant section written by cmd20 is what cmd33 and cmd34 compare names and passwords with, so a
// plant write decides which login succeeds afterwards.
bool isDottedIpv4(const ojson& v) {
    if (!v.is_string()) {
        return false;
    }
    const QString text = QString::fromStdString(v.get<std::string>());
    // Empty parts are kept by split, so "1.2..4" also yields four parts; the empty one is then
    // refused in the loop.
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return false;
    }
    for (const QString& p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        // The length limit turns away "0001", which would convert to 1; "256" fails the range.
        if (!ok || p.isEmpty() || p.size() > 3 || n < 0 || n > 255) {
            return false;
        }
    }
    return true;
}

} // namespace

ojson GatewayCore::cmd14(const ojson& arg) {
    if (!arg.is_object() || !isString(arg, "rtc_value") || !isInt(arg, "rtc_dst")) {
        return -1;
    }
    const QDateTime value = parseClock(arg["rtc_value"].get<std::string>());
    const auto dst = arg["rtc_dst"].get<int64_t>();
    if (!value.isValid() || dst < 0 || dst > 3) {
        return -1;
    }
    ojson& clock = m_state["clock"];
    clock["rtc_value"] = arg["rtc_value"];
    // A missing or wrongly typed weekday does not refuse the write, the stored one just stays. The
    // time zone and the cloud switch below are treated the same way.
    if (isInt(arg, "rtc_weekday")) {
        clock["rtc_weekday"] = arg["rtc_weekday"];
    }
    clock["rtc_dst"] = dst;
    if (isInt(arg, "time_zone")) {
        clock["time_zone"] = arg["time_zone"];
    }
    if (isBool(arg, "sync_clock_with_cloud")) {
        clock["sync_clock_with_cloud"] = arg["sync_clock_with_cloud"];
    }
    resetClock(value);
    return 0;
}

ojson GatewayCore::cmd20(const ojson& arg) {
    if (!arg.is_object()) {
        return -1;
    }
    for (const char* key :
         {"plant_name", "plant_password", "plant_cat", "plant_part_num", "plant_id", "unit_name"}) {
        if (!isString(arg, key)) {
            return -1;
        }
    }
    // Optional, but when it is sent it must be a string, or the whole write is refused.
    if (arg.contains("vendor_id") && !arg["vendor_id"].is_string()) {
        return -1;
    }
    ojson& plant = m_state["plant"];
    // plant_id is checked above but left out of this list, because an empty one must first be
    // replaced by a generated id.
    for (const char* key :
         {"plant_name", "plant_password", "plant_cat", "plant_part_num", "unit_name"}) {
        plant[key] = arg[key];
    }
    if (arg.contains("vendor_id")) {
        plant["vendor_id"] = arg["vendor_id"];
    }
    std::string id = arg["plant_id"].get<std::string>();
    if (id.empty()) {
        // A new plant identity: the gateway makes a new plant id from name and password.
        const QByteArray seed = QByteArray::fromStdString(
            arg["plant_name"].get<std::string>() + '\n' + arg["plant_password"].get<std::string>());
        // The id is "P-" and the first 8 hex digits of the hash in capitals, so the same name and
        // password give the same id again. The line break in the seed keeps "ab" with "c" apart
        // from "a" with "bc".
        id = "P-" + QCryptographicHash::hash(seed, QCryptographicHash::Sha256)
                        .toHex()
                        .left(8)
                        .toUpper()
                        .toStdString();
    }
    plant["plant_id"] = id;
    return 0;
}

ojson GatewayCore::cmd22(const ojson& arg) {
    if (!arg.is_object() || !isBool(arg, "dhcp_enable") || !arg.contains("dns") ||
        !arg["dns"].is_array() || arg["dns"].size() != 2 || !arg["dns"][0].is_string() ||
        !arg["dns"][1].is_string()) {
        return -1;
    }
    const bool dhcp = arg["dhcp_enable"].get<bool>();
    // With DHCP on, the three addresses are neither checked nor copied, so the static ones already
    // stored stay in place.
    if (!dhcp) {
        for (const char* key : {"ip_addr", "subnet_mask", "gateway"}) {
            // contains must come first: reading a missing key from a const JSON object with [] is
            // not allowed.
            if (!arg.contains(key) || !isDottedIpv4(arg[key])) {
                return -1;
            }
        }
    }
    ojson& net = m_state["network"];
    // The request calls it dhcp_enable, the state dhcp_enabled.
    net["dhcp_enabled"] = dhcp;
    if (!dhcp) {
        for (const char* key : {"ip_addr", "subnet_mask", "gateway"}) {
            net[key] = arg[key];
        }
    }
    net["dns"] = arg["dns"];
    for (const char* key : {"wlan_essid", "wlan_psk"}) {
        if (isString(arg, key)) {
            net[key] = arg[key];
        }
    }
    // The MAC address is the hardware's own; an empty one in the request leaves it.
    if (isString(arg, "wlan_bssid") && !arg["wlan_bssid"].get<std::string>().empty()) {
        net["wlan_bssid"] = arg["wlan_bssid"];
    }
    if (isBool(arg, "name_server_enable")) {
        net["name_server_enable"] = arg["name_server_enable"];
    }
    return 0;
}

ojson GatewayCore::cmd27(const ojson& arg) {
    if (!arg.is_object() || !isBool(arg, "use_default_broker") || !isString(arg, "custom_broker")) {
        return -1;
    }
    ojson& cloud = m_state["cloud"];
    // Members that the request leaves out keep their stored values; the two checked above are the
    // required ones.
    for (const char* key : {"cloud_enabled", "use_default_broker", "custom_broker",
                            "mqtt_send_haccp", "mqtt_send_all_reg", "mqtt_send_alive",
                            "mqtt_send_first_connection", "mqtt_send_reconnected"}) {
        if (arg.contains(key)) {
            cloud[key] = arg[key];
        }
    }
    return 0;
}

// A wrong login is answered with 1, not -1. A stored plant without a name or password refuses too,
// rather than letting the comparison decide.
ojson GatewayCore::cmd33(const ojson& arg) {
    const ojson& plant = m_state["plant"];
    if (!arg.is_object() || !isString(arg, "login_name") || !isString(arg, "login_password") ||
        !isString(plant, "plant_name") || !isString(plant, "plant_password")) {
        return 1;
    }
    return (arg["login_name"] == plant["plant_name"] &&
            arg["login_password"] == plant["plant_password"])
               ? 0
               : 1;
}

ojson GatewayCore::cmd34(const ojson& arg) {
    const ojson& plant = m_state["plant"];
    if (!arg.is_object() || !isString(arg, "plant_name") || !isString(arg, "plant_password") ||
        !arg.contains("plant_file")) {
        return 1;
    }
    // The null default makes a name or password missing from the stored plant differ from the
    // string sent, which refuses the upload.
    if (arg["plant_name"] != plant.value("plant_name", ojson()) ||
        arg["plant_password"] != plant.value("plant_password", ojson())) {
        return 1;
    }
    const auto bytes = strictBase64(arg["plant_file"]);
    if (!bytes || bytes->isEmpty()) {
        return 1;
    }
    // Stored as a new encoding of the decoded bytes, not as the text that was received.
    m_state["plant_file"] = bytes->toBase64().toStdString();
    return 0;
}

ojson GatewayCore::cmd37(const ojson& arg) {
    // A gateway without a Modbus section refuses the write. contains is asked before [], which
    // would otherwise create the section.
    if (!m_state.contains("modbus") || !m_state["modbus"].is_object() || !arg.is_object()) {
        return -1;
    }
    for (const char* key : {"tcp_enable", "operation_mode", "boot_delay"}) {
        if (!isInt(arg, key)) {
            return -1;
        }
    }
    if (!arg.contains("modbus_rtu") || !arg["modbus_rtu"].is_object() ||
        !arg.contains("modbus_tcp") || !arg["modbus_tcp"].is_object()) {
        return -1;
    }
    const ojson& rtu = arg["modbus_rtu"];
    for (const char* key : {"port", "baud_rate", "parity", "stop_bits", "timeout", "idle_time"}) {
        if (!isInt(rtu, key)) {
            return -1;
        }
    }
    // Every Modbus TCP member the gateway keeps must come back as a whole number.
    const ojson& tcp = arg["modbus_tcp"];
    // The stored members decide what is required: if the state holds "port", a request without a
    // whole-number "port" is refused. With no stored TCP object nothing is demanded.
    const ojson kept = m_state["modbus"].value("modbus_tcp", ojson::object());
    for (const auto& item : kept.items()) {
        if (!isInt(tcp, item.key().c_str())) {
            return -1;
        }
    }
    ojson& modbus = m_state["modbus"];
    if (arg.contains("ports_rtu")) {
        const ojson& ports = arg["ports_rtu"];
        if (!ports.is_object()) {
            return -1;
        }
        // The first list sets the length and the other five must equal it, since one index stands
        // for the same port in each of the six: three ports with two timeouts are refused.
        size_t length = 0;
        bool first = true;
        for (const char* key :
             {"available_ports", "baud_rate", "parity", "stop_bits", "timeout", "idle_time"}) {
            if (!ports.contains(key) || !ports[key].is_array()) {
                return -1;
            }
            for (const auto& v : ports[key]) {
                if (!v.is_number_integer()) {
                    return -1;
                }
            }
            if (!first && ports[key].size() != length) {
                return -1;
            }
            length = ports[key].size();
            first = false;
        }
        // Replaces the stored lists as a whole, after the last check that can refuse the request.
        modbus["ports_rtu"] = ports;
    }
    for (const char* key : {"tcp_enable", "operation_mode", "boot_delay"}) {
        modbus[key] = arg[key];
    }
    // Merged member by member; assigning the whole object would drop what the request leaves out.
    for (const auto& [key, value] : rtu.items()) {
        modbus["modbus_rtu"][key] = value; // `available_ports` stays as the gateway has it
    }
    for (const auto& [key, value] : tcp.items()) {
        modbus["modbus_tcp"][key] = value;
    }
    return 0;
}

} // namespace zelvo::sim::detail
