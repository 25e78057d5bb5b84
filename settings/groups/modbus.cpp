// The Modbus group: its tables, its reading from the Modbus record and its write.
#include "settings/groups/modbus.h"

#include "zelvo/link/json_read.h"

namespace zelvo::settings {

namespace {

// Turns the Modbus record into plain values and back into the write command, driven by three field
// tables that name each value's wire key, form and range. The record arrives through a retried
// read, modbusFromRecord settles switch, mode and current port from it, and configureModbus builds
// the request from the result. Per-port values lie in parallel arrays, one per RTU field, so a
// port is a position across all of them; the two helpers here read and write one such cell and
// tolerate arrays that are absent or too short.
long long arrayAt(const ojson& portsRtu, const char* key, int position, long long fallback) {
    if (!portsRtu.is_object() || !portsRtu.contains(key) || !portsRtu[key].is_array())
        return fallback;
    const ojson& array = portsRtu[key];
    if (position < 0 || static_cast<size_t>(position) >= array.size() ||
        !array[static_cast<size_t>(position)].is_number_integer())
        return fallback;
    return array[static_cast<size_t>(position)].get<long long>();
}

// Replaces existing cells only. The bounds test matters because indexing a mutable JSON array past
// its end would lengthen it with nulls, leaving one array longer than its siblings.
void setAt(ojson& portsRtu, const char* key, int position, long long value) {
    if (!portsRtu.is_object() || !portsRtu.contains(key) || !portsRtu[key].is_array())
        return;
    ojson& array = portsRtu[key];
    if (position < 0 || static_cast<size_t>(position) >= array.size())
        return;
    array[static_cast<size_t>(position)] = value;
}

// Gives a copy, and an empty array for a missing or mistyped list, so the count becomes 0 and each
// name "com?".
ojson availablePorts(const ojson& record) {
    const ojson rtu = objectIn(record, "modbus_rtu");
    const auto it = rtu.find("available_ports");
    return it != rtu.end() && it->is_array() ? *it : ojson::array();
}

} // namespace

// The result is a copy: changing it does not change the record.
ojson objectIn(const ojson& record, const char* key) {
    if (!record.is_object())
        return ojson::object();
    const auto it = record.find(key);
    return it != record.end() && it->is_object() ? *it : ojson::object();
}

const QStringList kBaudRates = {QStringLiteral("1200"),  QStringLiteral("2400"),
                                QStringLiteral("4800"),  QStringLiteral("9600"),
                                QStringLiteral("19200"), QStringLiteral("38400")};
// The order carries meaning: rtuFields() passes this list without a code table, and its positions
// match the parity codes 0, 1 and 2.
const QStringList kParities = {QStringLiteral(QT_TRANSLATE_NOOP("menus", "None")),
                               QStringLiteral(QT_TRANSLATE_NOOP("menus", "Odd")),
                               QStringLiteral(QT_TRANSLATE_NOOP("menus", "Even"))};

const FieldTable<ModbusSettings>& modbusFields() {
    // In the Modbus page's order: the raw bridge first.
    static const QStringList modes = {QStringLiteral(QT_TRANSLATE_NOOP("menus", "Raw bridge")),
                                      QStringLiteral(QT_TRANSLATE_NOOP("menus", "Cloud"))};
    // Pairs with `modes` by position: "Raw bridge" is 0 and "Cloud" is 2. Both are static, so the
    // addresses handed to the field stay valid as long as the table.
    static const std::vector<long long> modeCodes = {kRawBridgeMode, kCloudMode};
    static const FieldTable<ModbusSettings> fields = [] {
        Field<ModbusSettings> mode = codeField<ModbusSettings>(
            FieldForm::Named, "operation_mode", QT_TRANSLATE_NOOP("fields", "Operation mode"),
            "operation_mode", &ModbusSettings::operationMode, &modes, &modeCodes);
        // Any code but Cloud's runs the raw bridge.
        mode.otherName = QT_TRANSLATE_NOOP("menus", "Raw bridge (%1)");
        return FieldTable<ModbusSettings>{
            codeField<ModbusSettings>(FieldForm::NoYes, "tcp_enable",
                                      QT_TRANSLATE_NOOP("fields", "Enable modbus-tcp"),
                                      "tcp_enable", &ModbusSettings::tcpEnable),
            mode,
            numberField<ModbusSettings>("boot_delay",
                                        QT_TRANSLATE_NOOP("fields", "Delay after boot"),
                                        "boot_delay", {0, 1700}, &ModbusSettings::bootDelay),
        };
    }();
    return fields;
}

// This table also decides which per-port arrays are read, stored and sent. Every field must hold a
// long long, since storeRtu takes it out with std::get, and configureModbus uses the first field's
// wire key when it adds "port".
const FieldTable<RtuValues>& rtuFields() {
    static const QStringList stopBits = {QStringLiteral("1"), QStringLiteral("2")};
    // Matched to `stopBits` by position: "1" is code 10, "2" is code 20.
    static const std::vector<long long> stopBitCodes = {10, 20};
    static const FieldTable<RtuValues> fields = {
        codeField<RtuValues>(FieldForm::Listed, "baud_rate",
                             QT_TRANSLATE_NOOP("fields", "Baud rate"), "baud_rate",
                             &RtuValues::baudRate, &kBaudRates),
        codeField<RtuValues>(FieldForm::Named, "parity", QT_TRANSLATE_NOOP("fields", "Parity"),
                             "parity", &RtuValues::parity, &kParities),
        codeField<RtuValues>(FieldForm::Listed, "stop_bits",
                             QT_TRANSLATE_NOOP("fields", "Stop bits"), "stop_bits",
                             &RtuValues::stopBits, &stopBits, &stopBitCodes),
        numberField<RtuValues>("timeout", QT_TRANSLATE_NOOP("fields", "Timeout"), "timeout",
                               {100, 3000}, &RtuValues::timeout),
        numberField<RtuValues>("idle_time", QT_TRANSLATE_NOOP("fields", "Idle time"), "idle_time",
                               {0, 255}, &RtuValues::idleTime),
    };
    return fields;
}

// Kept apart from modbusFields() although both fill ModbusSettings, because these members are read
// from and written to the nested "modbus_tcp" object.
const FieldTable<ModbusSettings>& modbusTcpFields() {
    static const FieldTable<ModbusSettings> fields = {
        numberField<ModbusSettings>("port", QT_TRANSLATE_NOOP("fields", "Listening port"), "port",
                                    {2, 65534}, &ModbusSettings::tcpPort),
        numberField<ModbusSettings>("conn_timeout",
                                    QT_TRANSLATE_NOOP("fields", "Connection Timeout"),
                                    "conn_timeout", {0, 600}, &ModbusSettings::connTimeout),
        codeField<ModbusSettings>(FieldForm::FalseTrue, "exception_on_timeout",
                                  QT_TRANSLATE_NOOP("fields", "Exception on timeout"),
                                  "exception_on_timeout", &ModbusSettings::exceptionOnTimeout),
    };
    return fields;
}

RtuValues rtuOfRecord(const ojson& rtu) {
    RtuValues v;
    readRecord(rtuFields(), rtu, v);
    return v;
}

RtuValues rtuAt(const ojson& portsRtu, int position) {
    // The position's entry of every array, as one port's record.
    ojson port = ojson::object();
    // With baud_rate [3, 5] and position 1, the port's baud_rate becomes 5. An absent array, a
    // position beyond its end or a cell that is no integer gives 0.
    for (const Field<RtuValues>& f : rtuFields())
        port[f.wireKey] = arrayAt(portsRtu, f.wireKey, position, 0);
    return rtuOfRecord(port);
}

// A field whose array is missing or does not reach the position is skipped without notice, so
// rtuAt then still gives 0 for it.
void storeRtu(ojson& portsRtu, int position, const RtuValues& v) {
    for (const Field<RtuValues>& f : rtuFields())
        setAt(portsRtu, f.wireKey, position, std::get<long long>(f.get(v)));
}

std::optional<int> currentPortPosition(const ojson& record) {
    if (!record.is_object() || !record.contains("modbus_rtu"))
        return std::nullopt;
    const ojson& rtu = record["modbus_rtu"];
    const auto port = integerMember(rtu, "port");
    if (!port || !rtu.contains("available_ports") || !rtu["available_ports"].is_array())
        return std::nullopt;
    // "port" is an index into available_ports, not a bus number: with ports [1, 3], port 1 means
    // com3 and port 2 is out of range. The check comes before the narrowing to int.
    if (*port < 0 || *port >= static_cast<long long>(rtu["available_ports"].size()))
        return std::nullopt;
    return static_cast<int>(*port);
}

int rtuPortCount(const ojson& record) {
    return static_cast<int>(availablePorts(record).size());
}

QString rtuPortName(const ojson& record, int position) {
    const ojson ports = availablePorts(record);
    if (position >= 0 && static_cast<size_t>(position) < ports.size() &&
        ports[static_cast<size_t>(position)].is_number_integer())
        return QStringLiteral("com%1").arg(ports[static_cast<size_t>(position)].get<long long>());
    return QStringLiteral("com?");
}

// The result is one of two codes, whatever the record holds. Switch 1 with mode 5, or with no
// mode, gives 0; switch 1 with mode 2 gives 2; any other switch value gives 2.
long long operationModeFor(long long tcpEnable, const ojson& record) {
    return tcpEnable == 1 &&
                   integerMember(record, "operation_mode").value_or(kRawBridgeMode) != kCloudMode
               ? kRawBridgeMode
               : kCloudMode;
}

Result<ModbusRecord> readModbusRecord(Link& link) {
    constexpr int kTries = 3;
    // The starting value is never returned: a try that ends without a record sets either `failure`
    // or `answered`.
    LinkFailure failure = LinkFailure::NoConnection;
    bool answered = false;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const Reply reply = link.WriteCmd(fixedRequest(36), Attempt{attempt + 1, kTries});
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
            // The loop goes on, since a later try may still bring the record. `failure` stays
            // untouched, and `answered` outweighs failures before or after it: a status reply
            // followed by two lost ones still ends as "no settings".
            answered = true; // a status reply: no record
            continue;
        }
        if (!arg->is_object()) {
            // A record that does not decode says nothing about what the gateway keeps.
            failure = LinkFailure::NotJson;
            continue;
        }
        return ModbusRecord(*arg);
    }
    // One JSON answer without a record is the gateway's word that it keeps no Modbus settings;
    // tries that got no usable reply at all leave the question open.
    if (answered)
        return ModbusRecord();
    return noReply(failure, 36);
}

ModbusSettings modbusFromRecord(const ojson& record) {
    ModbusSettings s;
    readRecord(modbusFields(), record, s);
    // A TCP switch other than on or off reads as off; the mode goes with the switch.
    if (s.tcpEnable != 0 && s.tcpEnable != 1)
        s.tcpEnable = 0;
    // Replaces the raw code readRecord has just stored, so the settings carry only the two modes
    // the write uses.
    s.operationMode = operationModeFor(s.tcpEnable, record);
    s.rtu = rtuOfRecord(objectIn(record, "modbus_rtu"));
    // Without this member portsRtu stays empty, and configureModbus then leaves "ports_rtu" out of
    // the write.
    if (record.is_object() && record.contains("ports_rtu")) {
        s.portsRtu = record["ports_rtu"];
        // The current port's settings belong at the current port's position.
        if (const auto current = currentPortPosition(record)) {
            // Stores the modbus_rtu values first and reads them back after, so modbus_rtu wins
            // over the arrays for the current port and `rtu` ends up equal to what the arrays hold
            // there.
            storeRtu(*s.portsRtu, *current, s.rtu);
            s.rtu = rtuAt(*s.portsRtu, *current);
        }
    }
    readRecord(modbusTcpFields(), objectIn(record, "modbus_tcp"), s);
    return s;
}

QByteArray configureModbus(const ModbusSettings& s) {
    ojson arg = ojson::object();
    writeRecord(modbusFields(), s, arg);
    // The write names no port: the settings are the current port's (port 0 to the gateway).
    arg["modbus_rtu"] =
        writeRequest(rtuFields(), s.rtu, {{"port", 0, rtuFields().front().wireKey}});
    if (s.portsRtu) {
        // Every port's arrays go back whole: the ports the gateway lists, then one array per
        // field of the RTU table.
        ojson ports = ojson::object();
        const auto copy = [&](const char* key) {
            // The type test comes first because value() throws on JSON that is not an object. A
            // missing array goes out empty, and members of portsRtu outside the copied keys are
            // not sent.
            ports[key] =
                s.portsRtu->is_object() ? s.portsRtu->value(key, ojson::array()) : ojson::array();
        };
        copy("available_ports");
        for (const Field<RtuValues>& f : rtuFields())
            copy(f.wireKey);
        arg["ports_rtu"] = ports;
    }
    ojson tcp = ojson::object();
    writeRecord(modbusTcpFields(), s, tcp);
    arg["modbus_tcp"] = tcp;
    return wireBytes(makeCommand(37, arg));
}

} // namespace zelvo::settings
