#pragma once
// The Modbus group: the top of the Modbus record, one RTU port's settings and the Modbus TCP
// block (record of command 36, write of command 37) as plain values, their tables, the record
// read and the Modbus write.
#include "settings/fields/fields.h"
#include "settings/fields/result.h"
#include "zelvo/link/link.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelvo::settings {

// One RTU port's settings in the gateway's codes.
struct RtuValues {
    long long baudRate = 0;
    long long parity = 0;    // 0 none, 1 odd, 2 even (others are the gateway's own)
    long long stopBits = 10; // 20 two stop bits, 10 one
    long long timeout = 0;
    long long idleTime = 0;
    bool operator==(const RtuValues&) const = default;
};

struct ModbusSettings {
    long long tcpEnable = 0;     // 1 on, 0 off
    long long operationMode = 2; // 2 Cloud, 0 Raw bridge
    long long bootDelay = 0;
    RtuValues rtu; // sent in modbus_rtu, with port 0
    // The Modbus TCP block; modbusTcpFields() describes each member.
    long long tcpPort = 0;
    long long connTimeout = 0;
    long long exceptionOnTimeout = 0;
    std::optional<ojson> portsRtu; // the per-port arrays, when the gateway keeps them
};

using ModbusField = Field<ModbusSettings>;
// The top of the Modbus record: "tcp_enable", "operation_mode" and "boot_delay" in the file and
// on the wire alike.
const FieldTable<ModbusSettings>& modbusFields();
// One RTU port: an entry of "rtu" in the settings file, "modbus_rtu" (or a position of the
// "ports_rtu" arrays) on the wire.
const FieldTable<RtuValues>& rtuFields();
// The Modbus TCP block: "tcp" in the settings file, "modbus_tcp" on the wire, the "Modbus TCP"
// rows of the Modbus page.
const FieldTable<ModbusSettings>& modbusTcpFields();

// The baud rates, parities and stop bits the Modbus page offers.
extern const QStringList kBaudRates;
extern const QStringList kParities; // "None", "Odd", "Even"

// The Modbus record's "modbus_rtu" (or one position of "ports_rtu") as values; members that
// are missing read as 0.
RtuValues rtuOfRecord(const ojson& modbusRtu);
RtuValues rtuAt(const ojson& portsRtu, int position);
void storeRtu(ojson& portsRtu, int position, const RtuValues& values);
// The position of the current port in available_ports, when it is one.
std::optional<int> currentPortPosition(const ojson& record);
// How many RTU ports the record lists in "modbus_rtu"'s available_ports.
int rtuPortCount(const ojson& record);
// The name of the port at `position` of available_ports, as the Modbus page, the settings file
// and the review all name it: "com2" for 2; "com?" for an entry that is not a whole number.
QString rtuPortName(const ojson& record, int position);

// The operation modes' codes: Cloud's, and the raw bridge's as the Modbus write sends it (the
// gateway runs the raw bridge on any code but Cloud's).
constexpr long long kCloudMode = 2;
constexpr long long kRawBridgeMode = 0;

// The operation mode that goes with `tcpEnable` for the gateway's `record`: with the TCP server
// on, the gateway's own mode (any code but Cloud's runs the raw bridge); off, Cloud.
long long operationModeFor(long long tcpEnable, const ojson& record);

// The Modbus record (command 36); empty when the gateway has no Modbus settings.
using ModbusRecord = std::optional<ojson>;
// Read in up to three tries. A JSON reply without a record says the gateway has none; no usable
// reply in any try is the link's failure (the last one's).
Result<ModbusRecord> readModbusRecord(Link& link);
// What the Modbus page sends when nothing was edited.
ModbusSettings modbusFromRecord(const ojson& record);
// The record's member `key` (as "modbus_rtu" or "modbus_tcp"), or an empty object when it holds
// none.
ojson objectIn(const ojson& record, const char* key);
// The Modbus write (command 37).
QByteArray configureModbus(const ModbusSettings& settings);

} // namespace zelvo::settings
