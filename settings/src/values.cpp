// Plain values of the gateway's settings and the requests built from them.
#include "zelvo/settings/values.h"

#include "zelvo/link/json_read.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>

namespace zelvo::settings {

namespace {

// Reads one integer from the array stored under key. A non-object, a missing key, a member that is
// not an array, a position outside it and an element that is not an integer all give the fallback,
// so rtuAt can ask for any position without checking first.
long long arrayAt(const ojson& portsRtu, const char* key, int position, long long fallback) {
    // The key has to be known to exist before the lookup below, because operator[] on a const JSON
    // object does not insert a missing member and may not be used for one.
    if (!portsRtu.is_object() || !portsRtu.contains(key) || !portsRtu[key].is_array())
        return fallback;
    const ojson& array = portsRtu[key];
    // The sign is tested before the cast; a negative position would otherwise turn into a huge
    // size_t.
    if (position < 0 || static_cast<size_t>(position) >= array.size() ||
        !array[static_cast<size_t>(position)].is_number_integer())
        return fallback;
    return array[static_cast<size_t>(position)].get<long long>();
}

// Counterpart of arrayAt for writing. It replaces an existing element and never adds a key or
// lengthens an array, so a value without a place is dropped silently.
void setAt(ojson& portsRtu, const char* key, int position, long long value) {
    if (!portsRtu.is_object() || !portsRtu.contains(key) || !portsRtu[key].is_array())
        return;
    ojson& array = portsRtu[key];
    if (position < 0 || static_cast<size_t>(position) >= array.size())
        return;
    array[static_cast<size_t>(position)] = value;
}

} // namespace

// --- addresses ---

bool validate_ip(const QString& text) {
    return ipv4Number(text).has_value();
}

// Parses unsigned decimal text after trimming. Signs, inner spaces and digits outside ASCII are
// refused, while leading zeros pass, so " 007 " gives 7.
std::optional<long long> wholeNumber(const QString& text) {
    const QString t = text.trimmed();
    // Eighteen digits reach at most 999999999999999999, which fits a long long, so the loop needs
    // no overflow test. Leading zeros count towards the limit.
    if (t.isEmpty() || t.size() > 18)
        return std::nullopt;
    long long value = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// --- controllers ---

void fillCustomFields(ControllerEdit& row, const ojson& entry) {
    // A missing address shows as 0, and a missing port goes through customPortOf as kNoCustomPort,
    // so the row gets its text and enabled state from one conversion either way.
    row.address = QString::number(integerMember(entry, "device_addr").value_or(0));
    const CustomPort port = customPortOf(integerMember(entry, "com_port").value_or(kNoCustomPort));
    row.port = port.text;
    row.customenab = port.enabled ? 1 : 0;
}

// Gives 2 for a controller that is not emulated; an emulated one gives 1 when online and 0 when
// not. The online flag is not looked at for a real controller.
int virtualState(const ojson& entry) {
    if (!flagMember(entry, "emulated"))
        return 2;
    return flagMember(entry, "online") ? 1 : 0;
}

// Finds, per group, the position autoAddressRequest may use. The result stays 0 unless the first
// member is on line; then it is the lowest off-line position, or kNoFreePosition when there is
// none. States On, On, Off, Off give 2; a group starting with Off gives 0, whatever follows.
std::array<int, 5> firstFreePositions(const ControllerList& list) {
    std::array<int, 5> free{};
    for (size_t g = 0; g < free.size(); ++g) {
        const std::vector<int>& members = list.groups[g];
        for (size_t d = 0; d < members.size(); ++d) {
            const int index = members[d];
            // A skipped index still uses up its position, since d counts places in the group and
            // not usable entries.
            if (index < 0 || static_cast<size_t>(index) >= list.entries.size())
                continue;
            const QString status = controllerStatusText(list.entries[static_cast<size_t>(index)]);
            if (status == QLatin1String("On Line")) {
                // Only the first member can raise the result above 0. While it is 0, the
                // comparison in the next branch fails for each later position, so a group whose
                // first member is not on line never reports a free one.
                if (d == 0)
                    free[g] = kNoFreePosition;
            } else if (status == QLatin1String("Off Line") && d > 0 &&
                       static_cast<int>(d) < free[g]) {
                free[g] = static_cast<int>(d);
            }
        }
    }
    return free;
}

// Builds the request only for groups 1 to 3, and only when firstFreePositions found a real
// position: both 0 and kNoFreePosition give nullopt. The emptiness test protects the access to the
// group's first member.
std::optional<QByteArray> autoAddressRequest(const ControllerList& list, int group, int free) {
    if (group < 1 || group > 3 || free <= 0 || free >= kNoFreePosition ||
        list.groups[static_cast<size_t>(group)].empty())
        return std::nullopt;
    const int first = list.groups[static_cast<size_t>(group)][0];
    // Positions count from 0 but the request takes the number counted from 1, so free position 2
    // is sent as 3. The device named is the first of the group, not the one at the free position.
    return wireBytes(UpdateDevice(list, first, kEraseNone, free + 1));
}

// A good refresh takes back one failure instead of clearing them all, and the count stops at 0.
// Bad, bad, good, bad runs 1, 2, 1, 2, so a link that fails more often than it works still climbs
// to the limit of refreshFailuresFatal.
int countRefresh(int failures, bool good) {
    if (good)
        return failures > 0 ? failures - 1 : 0;
    return failures + 1;
}

// Three counted failures are tolerated; the fourth is fatal.
bool refreshFailuresFatal(int failures) {
    return failures > 3;
}

// Records the outcome of one refresh, where no failure text means success and resets the whole
// state.
void noteRefresh(ListStaleness& list, const QDateTime& now, const std::optional<QString>& failure) {
    if (!failure) {
        list = {};
        return;
    }
    // The time is set only on the change from current to stale, so it keeps the start of the run
    // of failures, while the reason below follows the latest one.
    if (!list.stale())
        list.since = now;
    list.reason = *failure;
}

// Meant for a refresh that has already failed: if a reply did arrive, its content must be the
// cause, otherwise the link's own failure is put into words.
QString refreshFailureReason(const Reply& reply) {
    return reply ? QStringLiteral("the list does not decode") : toText(reply.failure());
}

QString staleListText(const ListStaleness& list) {
    if (!list.stale())
        return {};
    // Both texts go into a single arg call, which fills the places in one pass, so a percent sign
    // followed by a digit in the reason is not taken for another place.
    return QStringLiteral("Not current: no usable list from the gateway since %1 (%2).")
        .arg(list.since.toString(QStringLiteral("HH:mm:ss")), list.reason);
}

// Makes one row per group member, in group order. copyRows pairs rows and controllers by this
// position alone, so no member may be left out or moved here. The indexes in the groups must lie
// within entries.
RowEdits rowsFromList(const ControllerList& list) {
    RowEdits rows;
    for (int g = 0; g < 5; ++g) {
        for (int index : list.groups[static_cast<size_t>(g)]) {
            const ojson& e = list.entries[static_cast<size_t>(index)];
            ControllerEdit row;
            row.name = textOf(e, "unit_name");
            row.serialNumber = textOf(e, "serial_number");
            row.virt = virtualState(e);
            // Without a Profile member the address, port and customenab keep the defaults of
            // ControllerEdit.
            if (e.is_object() && e.contains("Profile"))
                fillCustomFields(row, e);
            rows[static_cast<size_t>(g)].push_back(row);
        }
    }
    return rows;
}

// Uses the same parser as copyRows, which stores 0 for an address refused here; asking this first
// is the way to notice such text.
bool customAddressAccepted(const QString& text) {
    return wholeNumber(text).has_value();
}

bool customPortAccepted(const QString& text) {
    return customPortValue(text).has_value();
}

// Writes the edited rows into the list's entries and returns the entry indexes, not group
// positions, of controllers whose custom port text was refused. Rows must come from rowsFromList
// or keep its order.
std::vector<int> copyRows(ControllerList& list, const RowEdits& rows) {
    std::vector<int> invalid;
    for (int g = 0; g < 5; ++g) {
        const auto& group = list.groups[static_cast<size_t>(g)];
        const auto& groupRows = rows[static_cast<size_t>(g)];
        for (size_t d = 0; d < group.size(); ++d) {
            // A controller without a row (it appeared after the rows were made) stays as the
            // gateway reported it.
            if (d >= groupRows.size())
                continue;
            const ControllerEdit& row = groupRows[d];
            ojson& e = list.entries[static_cast<size_t>(group[d])];
            // An empty name leaves both the name and the serial number as they were, even if the
            // row holds a new serial number.
            if (!row.name.isEmpty()) {
                e["unit_name"] = row.name.toStdString();
                e["serial_number"] = row.serialNumber.toStdString();
            }
            // Only the value 1 marks the controller as emulated; 0 and 2 both go on to clear the
            // flag. An emulated controller gets the fixed address and port pair, and its custom
            // fields are ignored.
            if (row.virt == 1) {
                e["emulated"] = true;
                e["device_addr"] = 0;
                e["com_port"] = 255;
                continue;
            }
            e["emulated"] = false;
            // Without custom settings the same pair as for an emulated controller is written, so
            // values from an earlier custom setup do not linger in the entry.
            if (row.customenab != 1) {
                e["device_addr"] = 0;
                e["com_port"] = 255;
                continue;
            }
            e["device_addr"] = wholeNumber(row.address).value_or(0);
            // A refused port leaves com_port at its former value, although emulated and
            // device_addr have been changed by now. The caller learns of it only through the
            // returned index.
            if (const auto port = customPortValue(row.port))
                e["com_port"] = *port;
            else
                invalid.push_back(group[d]);
        }
    }
    return invalid;
}

// Group 0 is internal, 1 to 3 are the com groups, and any other number falls to the default name.
// groupKey divides the numbers in the same way, so the two switches must change together.
QString groupName(int group) {
    switch (group) {
    case 0:
        return QStringLiteral("Internal");
    case 1:
    case 2:
    case 3:
        return QStringLiteral("Com %1").arg(group);
    default:
        return QStringLiteral("Devices");
    }
}

QString groupKey(int group) {
    switch (group) {
    case 0:
        return QStringLiteral("internal");
    case 1:
    case 2:
    case 3:
        return QStringLiteral("com%1").arg(group);
    default:
        return QStringLiteral("devices");
    }
}

// Gives, for the controller at position 0 of group 2 named Hall, the caption: Com 2 Addr. 1
// "Hall". An index that placeControllers does not place gives an empty text.
QString controllerCaption(const ControllerList& list, int index) {
    for (const PlacedController& at : placeControllers(list))
        if (at.index == index)
            return QStringLiteral("%1 Addr. %2 \"%3\"")
                .arg(groupName(at.group))
                .arg(at.position + 1)
                .arg(textOf(list.entries[static_cast<size_t>(index)], "unit_name"));
    return {};
}

// --- network ---

const FieldTable<NetworkSettings>& networkFields() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const FieldTable<NetworkSettings> fields = [] {
        // The four address members share one validator and refusal text. The element picks a place
        // inside an array member: the two dns fields read entries 0 and 1 of the same key, and -1
        // is used for members that are not in an array.
        const auto address = [](const char* key, const char* caption,
                                QString NetworkSettings::*member, int element = -1) {
            Field<NetworkSettings> f = textField<NetworkSettings>(
                key, caption, key, member, validate_ip,
                "not a valid IPv4 address (static addressing)");
            f.element = element;
            return f;
        };
        return FieldTable<NetworkSettings>{
            flagField<NetworkSettings>("dhcp", "DHCP", "dhcp_enabled", &NetworkSettings::dhcp),
            address("ip_addr", "IP address", &NetworkSettings::ip),
            address("subnet_mask", "Netmask", &NetworkSettings::netmask),
            address("gateway", "Gateway", &NetworkSettings::gateway),
            address("dns", "Dns", &NetworkSettings::dns1, 0),
            address("dns", "Dns", &NetworkSettings::dns2, 1),
        };
    }();
    return fields;
}

NetworkSettings networkFromRecord(const ojson& jcmd21) {
    NetworkSettings net;
    readRecord(networkFields(), jcmd21, net);
    // This has to follow readRecord, which fills both dhcp and ip. Only the address is replaced
    // under DHCP; netmask, gateway and dns keep what was read.
    if (net.dhcp)
        net.ip = QStringLiteral("0.0.0.0");
    return net;
}

// Builds command 22 by hand instead of through networkFields, since the names differ: the flag is
// read as dhcp_enabled but sent as dhcp_enable. The address texts go out unchecked;
// invalidNetworkFields is where they are tested.
QByteArray ConfigureIP(const NetworkSettings& net) {
    ojson arg = ojson::object();
    arg["wlan_essid"] = "";
    arg["wlan_bssid"] = "";
    arg["wlan_psk"] = "";
    arg["dhcp_enable"] = net.dhcp;
    arg["ip_addr"] = net.ip.toStdString();
    arg["subnet_mask"] = net.netmask.toStdString();
    arg["gateway"] = net.gateway.toStdString();
    // The order must match elements 0 and 1 in networkFields, or the two servers would change
    // places between reading and writing.
    arg["dns"] = ojson::array({net.dns1.toStdString(), net.dns2.toStdString()});
    arg["name_server_enable"] = true;
    return wireBytes(makeCommand(22, arg));
}

// Compares the network parts of address and gateway. With a 24-bit mask, a difference in the third
// byte gives true and one in the fourth byte alone gives false. DHCP or text that does not parse
// also gives false, so false does not mean the fields are valid.
bool gatewayOutsideSubnet(const NetworkSettings& net) {
    const auto ip = ipv4Number(net.ip);
    const auto mask = ipv4Number(net.netmask);
    const auto gateway = ipv4Number(net.gateway);
    if (net.dhcp || !ip || !mask || !gateway)
        return false;
    return (*ip & *mask) != (*gateway & *mask);
}

QStringList invalidNetworkFields(const NetworkSettings& net) {
    QStringList invalid;
    // Under DHCP the static addresses are not used, so leftover text in them must not be reported.
    if (net.dhcp)
        return invalid;
    for (const Field<NetworkSettings>& f : networkFields())
        if (fieldRefusal(f, f.get(net)))
            invalid << fieldPath(f);
    return invalid;
}

// --- Modbus ---

const QStringList kBaudRates = {QStringLiteral("1200"),  QStringLiteral("2400"),
                                QStringLiteral("4800"),  QStringLiteral("9600"),
                                QStringLiteral("19200"), QStringLiteral("38400")};
const QStringList kParities = {QStringLiteral("None"), QStringLiteral("Odd"),
                               QStringLiteral("Even")};


const FieldTable<ModbusSettings>& modbusFields() {
    // Labels and codes pair by position: Cloud is 2 and Raw bridge is 0. Both lists are static
    // because the fields are given their addresses, so they have to live as long as the table.
    static const QStringList modes = {QStringLiteral("Cloud"), QStringLiteral("Raw bridge")};
    static const std::vector<long long> modeCodes = {2, 0};
    static const FieldTable<ModbusSettings> fields = [] {
        Field<ModbusSettings> mode =
            codeField<ModbusSettings>(FieldForm::Named, "operation_mode", "Operation mode",
                                      "operation_mode", &ModbusSettings::operationMode, &modes,
                                      &modeCodes);
        mode.otherName = "Raw bridge (%1)"; // any code but Cloud's runs the raw bridge
        return FieldTable<ModbusSettings>{
            codeField<ModbusSettings>(FieldForm::NoYes, "tcp_enable", "Enable modbus-tcp",
                                      "tcp_enable", &ModbusSettings::tcpEnable),
            mode,
            numberField<ModbusSettings>("boot_delay", "Delay after boot", "boot_delay",
                                        {0, 1700}, &ModbusSettings::bootDelay),
        };
    }();
    return fields;
}

// Describes one port's serial settings for both layouts: the single modbus_rtu record and, through
// rtuAt and storeRtu, the ports_rtu arrays. The stop bit labels 1 and 2 pair with the codes 10 and
// 20.
const FieldTable<RtuValues>& rtuFields() {
    static const QStringList stopBits = {QStringLiteral("1"), QStringLiteral("2")};
    static const std::vector<long long> stopBitCodes = {10, 20};
    static const FieldTable<RtuValues> fields = {
        codeField<RtuValues>(FieldForm::Listed, "baud_rate", "Baud rate", "baud_rate",
                             &RtuValues::baudRate, &kBaudRates),
        codeField<RtuValues>(FieldForm::Named, "parity", "Parity", "parity", &RtuValues::parity,
                             &kParities),
        codeField<RtuValues>(FieldForm::Listed, "stop_bits", "Stop bits", "stop_bits",
                             &RtuValues::stopBits, &stopBits, &stopBitCodes),
        numberField<RtuValues>("timeout", "Timeout", "timeout", {100, 3000},
                               &RtuValues::timeout),
        numberField<RtuValues>("idle_time", "Idle time", "idle_time", {0, 255},
                               &RtuValues::idleTime),
    };
    return fields;
}

const FieldTable<ModbusSettings>& modbusTcpFields() {
    static const FieldTable<ModbusSettings> fields = {
        numberField<ModbusSettings>("port", "Listening port", "port",
                                    {2, 65534}, &ModbusSettings::tcpPort),
        numberField<ModbusSettings>("conn_timeout", "Connection Timeout", "conn_timeout",
                                    {0, 600},
                                    &ModbusSettings::connTimeout),
        codeField<ModbusSettings>(FieldForm::FalseTrue, "exception_on_timeout",
                                  "Exception on timeout", "exception_on_timeout",
                                  &ModbusSettings::exceptionOnTimeout),
    };
    return fields;
}

RtuValues rtuOfRecord(const ojson& rtu) {
    RtuValues v;
    readRecord(rtuFields(), rtu, v);
    return v;
}

// ports_rtu keeps one array per setting, so a port is a column through them. With baud_rate [9600,
// 19200], position 1 yields a record whose baud_rate is 19200, which is then read like a single
// port's record.
RtuValues rtuAt(const ojson& portsRtu, int position) {
    // The position's entry of every array, as one port's record.
    ojson port = ojson::object();
    for (const Field<RtuValues>& f : rtuFields())
        port[f.wireKey] = arrayAt(portsRtu, f.wireKey, position, 0);
    return rtuOfRecord(port);
}

void storeRtu(ojson& portsRtu, int position, const RtuValues& v) {
    // std::get throws if a field holds another type than long long, so a text or flag field added
    // to rtuFields would break this loop. Settings whose array lacks the position are skipped by
    // setAt.
    for (const Field<RtuValues>& f : rtuFields())
        setAt(portsRtu, f.wireKey, position, std::get<long long>(f.get(v)));
}

// The port member is an index into available_ports, not a port number. With two ports listed, 0
// and 1 are accepted, and 2 or a negative value gives nullopt.
std::optional<int> currentPortPosition(const ojson& record) {
    if (!record.is_object() || !record.contains("modbus_rtu"))
        return std::nullopt;
    const ojson& rtu = record["modbus_rtu"];
    const auto port = integerMember(rtu, "port");
    if (!port || !rtu.contains("available_ports") || !rtu["available_ports"].is_array())
        return std::nullopt;
    if (*port < 0 || *port >= static_cast<long long>(rtu["available_ports"].size()))
        return std::nullopt;
    return static_cast<int>(*port);
}

// Has three outcomes: a record, an empty optional when the gateway answered without one, or a link
// failure. The first record found ends the tries.
ModbusRecordRead readModbusRecord(Link& link) {
    constexpr int kTries = 3;
    LinkFailure failure = LinkFailure::NoConnection;
    // Stays set once a status reply has come, so a status reply followed by two lost connections
    // still ends as an answer without a record and not as a failure.
    bool answered = false;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const Reply reply = link.WriteCmd(fixedRequest(36));
        if (!reply) {
            failure = reply.failure();
            continue;
        }
        const std::optional<ojson> value = readJson(*reply).value;
        if (!value || !value->is_object()) {
            failure = LinkFailure::NotJson;
            continue;
        }
        const auto arg = value->find("arg");
        if (arg == value->end()) {
            answered = true; // a status reply: no record
            continue;
        }
        if (!arg->is_object()) {
            // A record that does not decode says nothing about what the gateway keeps.
            failure = LinkFailure::NotJson;
            continue;
        }
        // The record is copied out here because arg points into value, which ends with this pass
        // of the loop.
        return std::optional<ojson>(*arg);
    }
    // One JSON answer without a record is the gateway's word that it keeps no Modbus settings;
    // tries that got no usable reply at all leave the question open.
    if (answered)
        return std::optional<ojson>();
    return failure;
}

// Turns a record into settings with the codes narrowed to those the rest uses, which is why the
// first members are read by hand and not through modbusFields.
ModbusSettings modbusFromRecord(const ojson& record) {
    ModbusSettings s;
    const long long tcp = integerMember(record, "tcp_enable").value_or(0);
    // Any code other than 0 and 1 counts as off, which in turn forces Cloud mode below.
    s.tcpEnable = (tcp == 0 || tcp == 1) ? tcp : 0;
    // With the TCP server off the gateway runs in Cloud mode.
    s.operationMode =
        (s.tcpEnable == 1 && integerMember(record, "operation_mode").value_or(0) != 2) ? 0 : 2;
    s.bootDelay = integerMember(record, "boot_delay").value_or(0);
    // value() throws on anything but an object, so other records are replaced by null here, as
    // also for modbus_tcp further down.
    const ojson rtu = record.is_object() ? record.value("modbus_rtu", ojson::object()) : ojson();
    s.rtu = rtuOfRecord(rtu);
    if (record.is_object() && record.contains("ports_rtu")) {
        s.portsRtu = record["ports_rtu"];
        // The current port's settings belong at the current port's position.
        if (const auto current = currentPortPosition(record)) {
            // Storing comes before reading back; the other way round, the array's values would
            // replace those of modbus_rtu. Afterwards s.rtu holds what the arrays hold at this
            // position. Without a valid current port, neither side is touched.
            storeRtu(*s.portsRtu, *current, s.rtu);
            s.rtu = rtuAt(*s.portsRtu, *current);
        }
    }
    const ojson tcpRecord =
        record.is_object() ? record.value("modbus_tcp", ojson::object()) : ojson();
    readRecord(modbusTcpFields(), tcpRecord, s);
    return s;
}

// Builds command 37 from the same field tables that describe reading, so a field added to a table
// is also sent.
QByteArray configureModbus(const ModbusSettings& s) {
    ojson arg = ojson::object();
    writeRecord(modbusFields(), s, arg);
    ojson rtu = ojson{{"port", 0}};
    writeRecord(rtuFields(), s.rtu, rtu);
    arg["modbus_rtu"] = rtu;
    // portsRtu is set only if the record read had ports_rtu, so a gateway that did not report the
    // arrays is not sent any.
    if (s.portsRtu) {
        ojson ports = ojson::object();
        // The object is rebuilt from these six keys, so other members of the stored one are not
        // sent, and a missing key goes out as an empty array. A new field in rtuFields needs its
        // key added here too.
        for (const char* key :
             {"available_ports", "baud_rate", "parity", "stop_bits", "timeout", "idle_time"})
            ports[key] =
                s.portsRtu->is_object() ? s.portsRtu->value(key, ojson::array()) : ojson::array();
        arg["ports_rtu"] = ports;
    }
    ojson tcp = ojson::object();
    writeRecord(modbusTcpFields(), s, tcp);
    arg["modbus_tcp"] = tcp;
    return wireBytes(makeCommand(37, arg));
}

// --- clock ---

const QStringList option_list = {QStringLiteral("Off"), QStringLiteral("Eu"), QStringLiteral("USA"),
                                 QStringLiteral("Pacific")};

// Offsets are in minutes, signed as a whole: UTC-04:30 is -270, not -240 plus 30. The array's size
// is fixed, so it must change along with the rows; a row too few would leave an empty one at the
// end.
const std::array<TimeZoneRow, 34> tab_ore = {{
    {"UTC-12:00", -720}, {"UTC-11:00", -660}, {"UTC-10:00", -600}, {"UTC-09:00", -540},
    {"UTC-08:00", -480}, {"UTC-07:00", -420}, {"UTC-06:00", -360}, {"UTC-05:00", -300},
    {"UTC-04:30", -270}, {"UTC-04:00", -240}, {"UTC-03:30", -210}, {"UTC-03:00", -180},
    {"UTC-02:00", -120}, {"UTC-01:00", -60},  {"UTC+00:00", 0},    {"UTC+01:00", 60},
    {"UTC+02:00", 120},  {"UTC+03:00", 180},  {"UTC+03:30", 210},  {"UTC+04:00", 240},
    {"UTC+04:30", 270},  {"UTC+05:00", 300},  {"UTC+05:30", 330},  {"UTC+05:45", 345},
    {"UTC+06:00", 360},  {"UTC+06:30", 390},  {"UTC+07:00", 420},  {"UTC+08:00", 480},
    {"UTC+09:00", 540},  {"UTC+09:30", 570},  {"UTC+10:00", 600},  {"UTC+11:00", 660},
    {"UTC+12:00", 720},  {"UTC+13:00", 780},
}};

// Keeps the order of tab_ore, so a position in this list is also the row's position in the table.
QStringList utc_list() {
    QStringList labels;
    for (const TimeZoneRow& row : tab_ore)
        labels << QString::fromLatin1(row.label);
    return labels;
}

// Formats any offset, listed in tab_ore or not, in the spelling of the table's labels: -270 has
// magnitude 270, hence 4 and 30, and gives UTC-04:30.
QString offsetText(long long minutes) {
    // Subtracting from zero in unsigned arithmetic gives the right magnitude even for the smallest
    // long long, whose plain negation would overflow.
    const unsigned long long magnitude = minutes < 0
                                             ? 0ULL - static_cast<unsigned long long>(minutes)
                                             : static_cast<unsigned long long>(minutes);
    return QStringLiteral("UTC%1%2:%3")
        .arg(minutes >= 0 ? QLatin1Char('+') : QLatin1Char('-'))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

// Only an exact label from the table matches. A text that offsetText made for an unlisted offset,
// such as UTC+00:15, gives nullopt.
std::optional<int> minutesOfLabel(const QString& label) {
    for (const TimeZoneRow& row : tab_ore)
        if (label == QLatin1String(row.label))
            return row.minutes;
    return std::nullopt;
}

const FieldTable<ClockChoice>& clockFields() {
    static const FieldTable<ClockChoice> fields = {
        codeField<ClockChoice>(FieldForm::Named, "daylight_saving", "daylight saving", "rtc_dst",
                               &ClockChoice::rtcDst, &option_list),
        offsetField<ClockChoice>("time_zone", "time zone", "time_zone", &ClockChoice::timeZone),
        flagField<ClockChoice>("sync_with_cloud", "sync with cloud", "sync_clock_with_cloud",
                               &ClockChoice::syncWithCloud),
    };
    return fields;
}

// Goes through clockFromRecord so that the zone is read by the same rule as the rest of the clock
// settings.
std::optional<long long> timeZoneOf(const ojson& clock) {
    return clockFromRecord(clock).timeZone;
}

ClockChoice clockFromRecord(const ojson& jcmd13) {
    ClockChoice c;
    readRecord(clockFields(), jcmd13, c);
    // Sync counts only when the record has a time zone. The test is for presence, not value, so
    // offset 0 still allows it. It must come after readRecord, which sets both members.
    c.syncWithCloud = c.timeZone && c.syncWithCloud;
    return c;
}

// Builds command 14 from the choice and the given local time. localNow must be valid: Qt gives day
// 0 for an invalid date, which would be sent as weekday -1.
QByteArray clockWrite(const ClockChoice& choice, const QDateTime& localNow) {
    ojson arg = ojson::object();
    // The C locale keeps the digits and layout the same whatever the user's language, and the
    // quotes make T a literal letter. The text carries no offset; the zone travels in its own
    // member.
    arg["rtc_value"] =
        QLocale::c().toString(localNow, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString();
    arg["rtc_weekday"] = localNow.date().dayOfWeek() - 1; // Monday 0 .. Sunday 6
    writeRecord(clockFields(), choice, arg); // no time zone member when it keeps none
    return wireBytes(makeCommand(14, arg));
}

} // namespace zelvo::settings
