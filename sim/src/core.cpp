#include "core.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHostAddress>
#include <QStringList>
#include <cstdint>

namespace zelvo::sim::detail {

namespace {

constexpr const char* kClockPattern = "yyyy-MM-dd'T'HH:mm:ss";

// The gateway clock is a plain date and time with no zone. It is kept as UTC so that its
// arithmetic never consults the computer's time zone (nor jumps with its daylight saving).
QDateTime parseClock(const std::string& text) {
    const QString t = QString::fromStdString(text);
    if (t.size() != 19 || t[10] != QLatin1Char('T')) {
        return {};
    }
    const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return QDateTime(date, time, Qt::UTC);
}

std::string formatClock(const QDateTime& value) {
    return value.toString(QString::fromLatin1(kClockPattern)).toStdString();
}
constexpr int kChunkBytes = 200;
constexpr int64_t kTwoTo32 = 4294967296LL;

ojson recordReply(int cmd, const ojson& arg) {
    return ojson{{"cmd", cmd}, {"arg", arg}};
}
ojson statusReply(int cmd, int code) {
    return ojson{{"cmd", cmd}, {"response", code}};
}
ojson authReply(int cmd, int status) {
    return ojson{{"cmd", cmd}, {"arg", {{"auth_status", status}}}};
}

bool isAuthCommand(int cmd) {
    return cmd == 33 || cmd == 34;
}

bool isInt(const ojson& o, const char* key) {
    return o.contains(key) && o[key].is_number_integer();
}
bool isString(const ojson& o, const char* key) {
    return o.contains(key) && o[key].is_string();
}
bool isBool(const ojson& o, const char* key) {
    return o.contains(key) && o[key].is_boolean();
}

// A port code as the gateway keeps it: a signed 32-bit number.
int64_t gatewayPort(int64_t value) {
    return value >= (kTwoTo32 / 2) ? value - kTwoTo32 : value;
}
// The same code read as unsigned, as the tool groups it.
int64_t unsignedPort(int64_t value) {
    return value < 0 ? value + kTwoTo32 : value;
}
int portGroup(int64_t port) {
    const int64_t p = unsignedPort(port);
    return (p >= 0 && p <= 3) ? static_cast<int>(p) : 4;
}
bool isCustomPort(int64_t port) {
    const int64_t p = unsignedPort(port);
    return (p >= 10 && p <= 13) || p > 255;
}

bool isDottedIpv4(const ojson& v) {
    if (!v.is_string()) {
        return false;
    }
    const QString text = QString::fromStdString(v.get<std::string>());
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return false;
    }
    for (const QString& p : parts) {
        bool ok = false;
        const int n = p.toInt(&ok);
        if (!ok || p.isEmpty() || p.size() > 3 || n < 0 || n > 255) {
            return false;
        }
    }
    return true;
}

std::optional<QByteArray> strictBase64(const ojson& v) {
    if (!v.is_string()) {
        return std::nullopt;
    }
    auto result = QByteArray::fromBase64Encoding(QByteArray::fromStdString(v.get<std::string>()),
                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    return *result;
}

std::string checksumOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64().toStdString();
}

} // namespace

QByteArray dumpCompact(const ojson& value) {
    return QByteArray::fromStdString(
        value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace));
}

std::vector<int> controllerOrder(const ojson& controllers) {
    std::vector<int> order;
    if (!controllers.is_array()) {
        return order;
    }
    for (int g = 0; g <= 4; ++g) {
        for (int i = 0; i < static_cast<int>(controllers.size()); ++i) {
            const ojson& e = controllers[i];
            const int64_t port = e.contains("com_port") && e["com_port"].is_number_integer()
                                     ? e["com_port"].get<int64_t>()
                                     : 255;
            if (portGroup(port) == g) {
                order.push_back(i);
            }
        }
    }
    return order;
}

GatewayCore::GatewayCore(std::function<std::chrono::milliseconds()> uptime)
    : m_uptime(uptime ? std::move(uptime) : [] {
          return std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::steady_clock::now().time_since_epoch());
      }) {
    setState(SimulatedGateway::defaultState());
}

void GatewayCore::resetClock(const QDateTime& value) {
    m_clockBase = value;
    m_clockSet = m_uptime();
}

QDateTime GatewayCore::clockNow() const {
    return m_clockBase.addMSecs((m_uptime() - m_clockSet).count());
}

void GatewayCore::setState(const ojson& state) {
    std::lock_guard lock(m_mutex);
    m_state = state.is_object() ? state : ojson::object();
    for (const char* key : {"system", "clock", "plant", "network", "cloud", "internet"}) {
        if (!m_state.contains(key) || !m_state[key].is_object()) {
            m_state[key] = ojson::object();
        }
    }
    if (!m_state.contains("controllers") || !m_state["controllers"].is_array()) {
        m_state["controllers"] = ojson::array();
    }
    if (!m_state.contains("received_tables") || !m_state["received_tables"].is_array()) {
        m_state["received_tables"] = ojson::array();
    }
    if (!m_state.contains("plant_file") || !m_state["plant_file"].is_string()) {
        m_state["plant_file"] = "";
    }
    QDateTime clock;
    const ojson& c = m_state["clock"];
    if (isString(c, "rtc_value")) {
        clock = parseClock(c["rtc_value"].get<std::string>());
    }
    if (!clock.isValid()) {
        const QDateTime now = QDateTime::currentDateTime();
        clock = QDateTime(now.date(), now.time(), Qt::UTC);
    }
    resetClock(clock);
    m_transfers.clear();
}

ojson GatewayCore::state() const {
    std::lock_guard lock(m_mutex);
    ojson copy = m_state;
    copy["clock"]["rtc_value"] = formatClock(clockNow());
    return copy;
}

void GatewayCore::setScenarios(const std::vector<Scenario>& scenarios) {
    std::lock_guard lock(m_mutex);
    m_scenarios.clear();
    for (const auto& s : scenarios) {
        if (s.fault != Fault::None && s.times != 0) {
            m_scenarios.push_back(s);
        }
    }
}

void GatewayCore::addScenario(const Scenario& scenario) {
    std::lock_guard lock(m_mutex);
    if (scenario.fault != Fault::None && scenario.times != 0) {
        m_scenarios.push_back(scenario);
    }
}

std::vector<Scenario> GatewayCore::scenarios() const {
    std::lock_guard lock(m_mutex);
    return m_scenarios;
}

bool GatewayCore::openLog(const QString& path, QString* error) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error) {
            *error =
                QStringLiteral("cannot write the log file %1: %2").arg(path, file->errorString());
        }
        return false;
    }
    std::lock_guard lock(m_mutex);
    m_log = std::move(file);
    return true;
}

std::vector<ojson> GatewayCore::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void GatewayCore::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

void GatewayCore::record(LinkKind link, int conn, const QByteArray& raw, const ojson& request) {
    ojson entry{{"link", link == LinkKind::Serial ? "serial" : "ws"},
                {"conn", conn},
                {"request", request},
                {"raw", raw.toStdString()}};
    if (m_log) {
        m_log->write(dumpCompact(entry) + '\n');
        m_log->flush();
    }
    m_requests.push_back(std::move(entry));
}

std::optional<Scenario> GatewayCore::matchScenario(int command) {
    for (auto it = m_scenarios.begin(); it != m_scenarios.end(); ++it) {
        if (it->command >= 0 && it->command != command) {
            continue;
        }
        if (it->fault == Fault::RefuseLogin && command != 33) {
            continue;
        }
        Scenario s = *it;
        if (it->times > 0 && --it->times == 0) {
            m_scenarios.erase(it);
        }
        return s;
    }
    return std::nullopt;
}

void GatewayCore::beginRestart() {
    std::lock_guard lock(m_mutex);
    m_restarting = true;
    m_transfers.clear();
}

void GatewayCore::finishRestart() {
    {
        std::lock_guard lock(m_mutex);
        m_restarting = false;
        ojson& sys = m_state["system"];
        sys["reset_time"] = formatClock(clockNow());
        sys["boot_count"] = (isInt(sys, "boot_count") ? sys["boot_count"].get<int64_t>() : 0) + 1;
    }
    m_back.notify_all();
}

bool GatewayCore::restarting() const {
    std::lock_guard lock(m_mutex);
    return m_restarting;
}

bool GatewayCore::waitUntilBack(std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_mutex);
    return m_back.wait_for(lock, limit, [this] { return !m_restarting; });
}

void GatewayCore::note(LinkKind link, int conn, const QByteArray& raw, const QByteArray& json) {
    std::lock_guard lock(m_mutex);
    const ojson parsed = ojson::parse(json.toStdString(), nullptr, false);
    record(link, conn, raw, parsed.is_discarded() ? ojson(json.toStdString()) : parsed);
}

Outcome GatewayCore::handle(LinkKind link, int conn, const QByteArray& raw,
                            const QByteArray& json) {
    std::lock_guard lock(m_mutex);
    Outcome out;
    const ojson parsed = ojson::parse(json.toStdString(), nullptr, false);
    const bool valid = !parsed.is_discarded();
    record(link, conn, raw, valid ? parsed : ojson(json.toStdString()));
    if (valid && parsed.is_object() && isInt(parsed, "cmd")) {
        const auto cmd = parsed["cmd"].get<int64_t>();
        out.command = (cmd >= 0 && cmd <= 0xFFFF) ? static_cast<int>(cmd) : -1;
    }

    const auto scenario = matchScenario(out.command);
    std::optional<int> forcedCode;
    if (scenario) {
        switch (scenario->fault) {
        case Fault::Silent:
        case Fault::ShortReply:
        case Fault::BadUtf8:
        case Fault::NotJson:
        case Fault::DropConnection:
            // The request never got through to the gateway: nothing is applied.
            out.transportFault = scenario->fault;
            return out;
        case Fault::RefuseLogin:
            out.messages.push_back(dumpCompact(authReply(33, 1)));
            return out;
        case Fault::NoStatus:
            out.messages.push_back(dumpCompact(ojson{{"cmd", out.command}}));
            return out;
        case Fault::ResponseCode:
            if (scenario->code != 0) {
                // A failed command changes nothing.
                const int cmd = out.command;
                out.messages.push_back(dumpCompact(isAuthCommand(cmd)
                                                       ? authReply(cmd, scenario->code)
                                                       : statusReply(cmd, scenario->code)));
                return out;
            }
            forcedCode = 0;
            break;
        case Fault::SlowReply:
            out.delayMs = scenario->delayMs;
            break;
        case Fault::None:
            break;
        }
    }

    if (out.command < 0) {
        out.messages.push_back(dumpCompact(ojson{{"response", -1}}));
        return out;
    }
    if (out.command == 11) {
        out.messages = cmd11Chunks();
        return out;
    }
    const ojson arg = parsed.contains("arg") ? parsed["arg"] : ojson();
    ojson reply = handleCommand(out.command, arg, out.restart);
    if (forcedCode && reply.contains("response")) {
        reply["response"] = *forcedCode;
    }
    if (out.command == 33) {
        out.loginAccepted = reply["arg"]["auth_status"] == 0;
    }
    out.messages.push_back(dumpCompact(reply));
    return out;
}

ojson GatewayCore::handleCommand(int cmd, const ojson& arg, bool& restart) {
    switch (cmd) {
    case 10:
        return recordReply(cmd, m_state["system"]);
    case 13: {
        ojson clock = m_state["clock"];
        clock["rtc_value"] = formatClock(clockNow());
        return recordReply(cmd, clock);
    }
    case 19:
        return recordReply(cmd, m_state["plant"]);
    case 21:
        return recordReply(cmd, m_state["network"]);
    case 26:
        return recordReply(cmd, m_state["cloud"]);
    case 30: {
        const ojson& net = m_state["internet"];
        return statusReply(cmd, isInt(net, "status") ? net["status"].get<int>() : -1);
    }
    case 35:
        return recordReply(cmd, ojson{{"plant_file", m_state["plant_file"]}});
    case 36:
        // A gateway without Modbus settings answers with a failure, not a record.
        if (m_state.contains("modbus") && m_state["modbus"].is_object()) {
            return recordReply(cmd, m_state["modbus"]);
        }
        return statusReply(cmd, -1);
    case 12:
        return statusReply(cmd, cmd12(arg).get<int>());
    case 14:
        return statusReply(cmd, cmd14(arg).get<int>());
    case 20:
        return statusReply(cmd, cmd20(arg).get<int>());
    case 22:
        return statusReply(cmd, cmd22(arg).get<int>());
    case 27:
        return statusReply(cmd, cmd27(arg).get<int>());
    case 31:
        if (arg.is_object() && isBool(arg, "emulate_hard_reset") &&
            arg["emulate_hard_reset"].get<bool>()) {
            restart = true;
            return statusReply(cmd, 0);
        }
        return statusReply(cmd, -1);
    case 33:
        return authReply(cmd, cmd33(arg).get<int>());
    case 34:
        return authReply(cmd, cmd34(arg).get<int>());
    case 37:
        return statusReply(cmd, cmd37(arg).get<int>());
    case 38:
        return statusReply(cmd, cmd38(arg).get<int>());
    default:
        return statusReply(cmd, -1);
    }
}

std::vector<QByteArray> GatewayCore::cmd11Chunks() const {
    std::vector<QByteArray> chunks;
    const ojson& list = m_state["controllers"];
    const int n = static_cast<int>(list.size());
    if (n == 0) {
        chunks.push_back(dumpCompact(recordReply(
            11, ojson{{"chunk_num", 0}, {"chunk_index", 0}, {"controllers", ojson::array()}})));
        return chunks;
    }
    for (int i = 0; i < n; ++i) {
        // `controllers` is the last member, so every chunk ends in "}}".
        chunks.push_back(dumpCompact(recordReply(
            11, ojson{{"chunk_num", n}, {"chunk_index", i + 1}, {"controllers", {list[i]}}})));
    }
    return chunks;
}

// Controller write (12): a plain write of one entry, an address hand-out on a bus, or the
// erase of one memory section.
ojson GatewayCore::cmd12(const ojson& arg) {
    if (!arg.is_object() || !isInt(arg, "chunk_num") || !isInt(arg, "chunk_index") ||
        !arg.contains("controllers") || !arg["controllers"].is_array() ||
        arg["controllers"].empty() || !arg["controllers"][0].is_object()) {
        return -1;
    }
    ojson& list = m_state["controllers"];
    const auto index = arg["chunk_index"].get<int64_t>() - 1;
    if (index < 0 || index >= static_cast<int64_t>(list.size()) ||
        arg["chunk_num"].get<int64_t>() <= index) {
        return -1;
    }
    ojson& entry = list[static_cast<size_t>(index)];
    const ojson& req = arg["controllers"][0];
    const int64_t erase = isInt(req, "EraseSection") ? req["EraseSection"].get<int64_t>() : 0;
    switch (erase) {
    case 0:
        break;
    case 10: { // plant data: the plant identity and the plant file
        ojson& plant = m_state["plant"];
        for (const char* key : {"plant_name", "plant_password", "plant_cat", "plant_part_num",
                                "plant_id", "vendor_id"}) {
            if (plant.contains(key)) {
                plant[key] = "";
            }
        }
        m_state["plant_file"] = "";
        return 0;
    }
    case 11: // device configuration: the controller forgets its name, serial code and profile
        entry["unit_name"] = "";
        for (const char* key : {"serial_number", "Profile"}) {
            if (entry.contains(key)) {
                entry[key] = "";
            }
        }
        return 0;
    case 13: // device data recording
        entry["log_records"] = 0;
        return 0;
    default:
        return -1;
    }

    if (!isInt(req, "com_port") || !isInt(req, "device_addr") || !isInt(req, "BleAdd")) {
        return -1;
    }
    const int64_t wirePort = req["com_port"].get<int64_t>();
    const int64_t wireAddr = req["device_addr"].get<int64_t>();
    const int64_t ble = req["BleAdd"].get<int64_t>();
    const int64_t entryPort = isInt(entry, "com_port") ? entry["com_port"].get<int64_t>() : 255;
    const int64_t entryAddr = isInt(entry, "device_addr") ? entry["device_addr"].get<int64_t>() : 0;
    const bool emulated = entry.value("emulated", false) == true;
    const bool customCapable = entry.contains("Profile");

    if (!emulated && !customCapable && ble != 0 && ble != entryAddr && entryPort >= 1 &&
        entryPort <= 3) {
        // Address hand-out: the controller at position BleAdd - 1 of this bus, which does not
        // answer yet, takes the address and comes on line.
        std::vector<size_t> bus;
        for (size_t i = 0; i < list.size(); ++i) {
            if (isInt(list[i], "com_port") && list[i]["com_port"].get<int64_t>() == entryPort) {
                bus.push_back(i);
            }
        }
        if (ble < 1 || ble > static_cast<int64_t>(bus.size())) {
            return -1;
        }
        ojson& target = list[bus[static_cast<size_t>(ble - 1)]];
        if (target.value("online", false) == true) {
            return -1;
        }
        target["device_addr"] = ble;
        target["online"] = true;
        target["status_code"] = 0;
        return 0;
    }

    if (isString(req, "unit_name")) {
        entry["unit_name"] = req["unit_name"];
    }
    if (isString(req, "serial_number") &&
        (entry.contains("serial_number") || !req["serial_number"].get<std::string>().empty())) {
        entry["serial_number"] = req["serial_number"];
    }
    if (req.value("zero_packet", false) == true) {
        entry["packet_recv"] = 0;
        entry["packet_sent"] = 0;
    }
    if (emulated) {
        // A virtual device: `online` switches it on or off.
        if (isBool(req, "online")) {
            entry["online"] = req["online"];
        }
    } else if (customCapable) {
        if (isCustomPort(wirePort)) {
            entry["com_port"] = gatewayPort(wirePort);
            entry["device_addr"] = wireAddr;
        } else if (wirePort == 0) {
            entry["com_port"] = 255; // custom device switched off
            entry["device_addr"] = 0;
        } else {
            return -1;
        }
    }
    // A controller on a bus keeps its port and address: they come from the bus itself.
    return 0;
}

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
    if (arg.contains("vendor_id") && !arg["vendor_id"].is_string()) {
        return -1;
    }
    ojson& plant = m_state["plant"];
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
    if (!dhcp) {
        for (const char* key : {"ip_addr", "subnet_mask", "gateway"}) {
            if (!arg.contains(key) || !isDottedIpv4(arg[key])) {
                return -1;
            }
        }
    }
    ojson& net = m_state["network"];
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
    for (const char* key : {"cloud_enabled", "use_default_broker", "custom_broker",
                            "mqtt_send_haccp", "mqtt_send_all_reg", "mqtt_send_alive",
                            "mqtt_send_first_connection", "mqtt_send_reconnected"}) {
        if (arg.contains(key)) {
            cloud[key] = arg[key];
        }
    }
    return 0;
}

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
    if (arg["plant_name"] != plant.value("plant_name", ojson()) ||
        arg["plant_password"] != plant.value("plant_password", ojson())) {
        return 1;
    }
    const auto bytes = strictBase64(arg["plant_file"]);
    if (!bytes || bytes->isEmpty()) {
        return 1;
    }
    m_state["plant_file"] = bytes->toBase64().toStdString();
    return 0;
}

ojson GatewayCore::cmd37(const ojson& arg) {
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
        modbus["ports_rtu"] = ports;
    }
    for (const char* key : {"tcp_enable", "operation_mode", "boot_delay"}) {
        modbus[key] = arg[key];
    }
    for (const auto& [key, value] : rtu.items()) {
        modbus["modbus_rtu"][key] = value; // `available_ports` stays as the gateway has it
    }
    for (const auto& [key, value] : tcp.items()) {
        modbus["modbus_tcp"][key] = value;
    }
    return 0;
}

// Profile and language tables arrive in chunks of 200 bytes, one `Dest` at a time; the last
// chunk completes the table, which must match the SHA-256 `checksum` carried by every chunk.
ojson GatewayCore::cmd38(const ojson& arg) {
    auto code = [](TransferStatus s) { return static_cast<int>(s); };
    if (!arg.is_object() || !isInt(arg, "chunk_num") || !isInt(arg, "chunk_index") ||
        !isString(arg, "Dest") || !isString(arg, "name") || !isInt(arg, "device_addr") ||
        !isString(arg, "data") || !isString(arg, "checksum")) {
        return code(TransferStatus::BadRequest);
    }
    const std::string dest = arg["Dest"].get<std::string>();
    if (dest != "Profile" && dest != "Language") {
        return code(TransferStatus::BadRequest);
    }
    const auto num = arg["chunk_num"].get<int64_t>();
    const auto index = arg["chunk_index"].get<int64_t>();
    const auto data = strictBase64(arg["data"]);
    if (num < 1 || index < 1 || index > num || !data) {
        return code(TransferStatus::BadRequest);
    }
    const std::string checksum = arg["checksum"].get<std::string>();
    const std::string name = arg["name"].get<std::string>();
    const auto addr = arg["device_addr"].get<int64_t>();
    const std::string dataText = arg["data"].get<std::string>();

    Transfer& t = m_transfers[dest];
    const bool sameTable =
        t.chunkNum == num && t.checksum == checksum && t.name == name && t.deviceAddr == addr;
    if (index == t.lastIndex && sameTable && dataText == t.lastData) {
        return code(TransferStatus::Ok); // the same chunk again (its answer was lost)
    }
    if (index == 1) {
        t = Transfer{};
        t.chunkNum = static_cast<int>(num);
        t.checksum = checksum;
        t.name = name;
        t.deviceAddr = addr;
    } else if (t.complete || !sameTable || index != t.lastIndex + 1) {
        m_transfers.erase(dest);
        return code(TransferStatus::OutOfOrder);
    }
    const bool last = index == num;
    if (data->isEmpty() || data->size() > kChunkBytes || (!last && data->size() != kChunkBytes)) {
        m_transfers.erase(dest);
        return code(TransferStatus::BadChunkSize);
    }
    t.bytes.append(*data);
    t.lastIndex = static_cast<int>(index);
    t.lastData = dataText;
    if (!last) {
        return code(TransferStatus::Ok);
    }
    if (checksumOf(t.bytes) != checksum) {
        m_transfers.erase(dest);
        return code(TransferStatus::BadChecksum);
    }
    t.complete = true;
    m_state["received_tables"].push_back(ojson{{"Dest", dest},
                                               {"name", name},
                                               {"device_addr", addr},
                                               {"chunk_num", num},
                                               {"size", t.bytes.size()},
                                               {"checksum", checksum},
                                               {"data", t.bytes.toBase64().toStdString()}});
    if (dest == "Profile") {
        // The controller at that running position reports the new profile by its name.
        ojson& list = m_state["controllers"];
        const auto order = controllerOrder(list);
        if (addr >= 1 && addr <= static_cast<int64_t>(order.size())) {
            ojson& entry = list[static_cast<size_t>(order[static_cast<size_t>(addr - 1)])];
            if (entry.contains("Profile")) {
                entry["Profile"] =
                    QFileInfo(QString::fromStdString(name)).completeBaseName().toStdString();
            }
        }
    }
    return code(TransferStatus::Ok);
}

} // namespace zelvo::sim::detail
