#pragma once
// The gateway's settings as plain values (what the pages hold) and the requests built from
// them: network write, Modbus write, clock write, and a controller row's edits.
#include "zelvo/link/controllers.h"
#include "zelvo/link/link.h"
#include "zelvo/link/record.h"
#include "zelvo/link/snapshot.h"
#include "zelvo/link/wire.h"
#include "zelvo/settings/fields.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace zelvo::settings {

// Records are read through the link's accessors, one for each kind of member.
using zelvo::flagMember;
using zelvo::integerMember;
using zelvo::recordOf;
using zelvo::textOf;

// --- addresses ---

// Dotted IPv4: four parts of decimal digits (leading zeros accepted), each at most 255,
// at least one above 0. No blanks, no sign.
bool validate_ip(const QString& text);
// The dotted address codec is the link's, shared with the custom device's port.
using zelvo::dottedIpv4;
using zelvo::ipv4Number;
// A whole decimal number: digits only, blanks around them allowed; nothing else.
std::optional<long long> wholeNumber(const QString& text);

// --- controllers ---

// What one controller row of the controllers page holds.
struct ControllerEdit {
    QString name;         // empty: the gateway's name and serial code stay
    QString serialNumber; // written together with a non-empty name
    int virt = 2;         // 2 real device, 1 virtual device enabled, 0 virtual device disabled
    int customenab = 0;   // 1: a custom device
    QString address;      // Modbus address of a custom device, as typed
    QString port;         // bus number (0..3) or dotted IPv4 address of a custom device
};
// Rows by port group (0 internal, 1..3 serial buses, 4 the rest) and position in the group.
using RowEdits = std::array<std::vector<ControllerEdit>, 5>;

// The rows as the controllers page fills them from the controller list, before any edit.
RowEdits rowsFromList(const ControllerList& list);
// The custom-device fields a row takes from its entry (for an entry with a profile).
void fillCustomFields(ControllerEdit& row, const ojson& entry);

// Whether a custom device's typed field can go to the gateway as typed: the address a whole
// number; the port a number (a bus 0..3 among them) or a dotted IPv4 address. A refused address
// is written as 0, a refused port not at all (the entry keeps its port).
bool customAddressAccepted(const QString& text);
bool customPortAccepted(const QString& text);

// Copies the rows into the controller entries. Returns the indices (into the list) of the
// custom devices whose port is neither a dotted address nor a number: those keep their port.
std::vector<int> copyRows(ControllerList& list, const RowEdits& rows);

// Group names as the controllers page's menu shows them, group 4 as "Devices".
QString groupName(int group);
// Group keys as the settings file and the command-line client's listing name them:
// "internal", "com1" to "com3", "devices". Positions in a group go with them from 1, as the
// page's "Addr. N" counts.
QString groupKey(int group);
// A controller as the review names it: `Devices Addr. 2 "Custom RTU"` (group name, position
// from 1, the gateway's name for it); empty for an index the list does not place.
QString controllerCaption(const ControllerList& list, int index);

// A controller's virtual-device state from its entry: 2 a real device, 1 a virtual device
// enabled (on line), 0 a virtual device disabled.
int virtualState(const ojson& entry);

// Per port group, the position Autoaddress offers: the first controller off line after an
// on-line first controller; 0 when there is none, kNoFreePosition when only the first is known
// to be on line.
inline constexpr int kNoFreePosition = 255;
std::array<int, 5> firstFreePositions(const ControllerList& list);
// The Autoaddress request for a serial bus (1..3): the controller write of the group's first
// controller carrying the free position as its new address; nothing when Autoaddress is not
// allowed there.
std::optional<QByteArray> autoAddressRequest(const ControllerList& list, int group, int free);

// Failed controller-list refreshes not yet made up by good ones: a good refresh takes one
// back, a failed one adds one. The fourth failure in a row ends the tool.
int countRefresh(int failures, bool good);
bool refreshFailuresFatal(int failures);

// Whether the controller list on show is current. A failed refresh makes it stale from that
// moment until a good refresh; failures that follow keep the first moment and give the latest
// reason.
struct ListStaleness {
    QDateTime since; // the first failed refresh since the last good one; invalid while current
    QString reason;  // why the latest refresh failed
    bool stale() const { return since.isValid(); }
};
// Takes one refresh: a good one (`failure` empty) or a failed one with its reason, at `now`.
void noteRefresh(ListStaleness& list, const QDateTime& now, const std::optional<QString>& failure);
// Why a refresh failed: the link's reason when no reply came, else that the list does not
// decode.
QString refreshFailureReason(const Reply& reply);
// The line above the rows while the list is stale ("Not current: ..."); empty while current.
QString staleListText(const ListStaleness& list);

// --- network ---

struct NetworkSettings {
    bool dhcp = false;
    QString ip, netmask, gateway, dns1, dns2;
};
// "network" in the settings file: the record's (command 21) members; the addresses are
// checked only for static addressing.
const FieldTable<NetworkSettings>& networkFields();
// What the IP address page starts with: the record's addresses ("0.0.0.0" for the address
// when DHCP is on), its mode.
NetworkSettings networkFromRecord(const ojson& jcmd21);
// The network write (command 22).
QByteArray ConfigureIP(const NetworkSettings& net);
// Static addressing whose gateway lies outside the subnet of the IP address and netmask (all
// three valid addresses): the gateway cannot reach its router. False in DHCP mode.
bool gatewayOutsideSubnet(const NetworkSettings& net);
// The fields of the static view that validate_ip refuses, as the settings file names them
// ("ip_addr", "subnet_mask", "gateway", "dns[0]", "dns[1]"); none in DHCP mode.
QStringList invalidNetworkFields(const NetworkSettings& net);

// --- Modbus ---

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
// What a read of the Modbus record (command 36) gives: the record; nothing when the gateway
// answered in JSON without one (it has no Modbus settings); or, when no try got a JSON reply,
// the link's failure (time-out, dropped connection, a reply that is not JSON).
using ModbusRecordRead = LinkResult<std::optional<ojson>>;
// The Modbus record, read in up to three tries; the first record ends them.
ModbusRecordRead readModbusRecord(Link& link);
// What the Modbus page sends when nothing was edited.
ModbusSettings modbusFromRecord(const ojson& record);
// The Modbus write (command 37).
QByteArray configureModbus(const ModbusSettings& settings);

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

// --- clock ---

// The daylight-saving rules; a rule's position is its `rtc_dst` value.
extern const QStringList option_list;
struct TimeZoneRow {
    const char* label;
    int minutes;
};
// The 34 time zones in menu order.
extern const std::array<TimeZoneRow, 34> tab_ore;
QStringList utc_list();
// "UTC+05:45" for 345 minutes, "UTC-04:30" for -270.
QString offsetText(long long minutes);
// The minutes of a time-zone label of the table; nothing for any other text.
std::optional<int> minutesOfLabel(const QString& label);
// The clock record's time zone in minutes, when it holds one.
std::optional<long long> timeZoneOf(const ojson& jcmd13);

struct ClockChoice {
    long long rtcDst = 0;
    std::optional<long long> timeZone; // present only when the clock record holds one
    bool syncWithCloud = false;
};
// "clock" in the settings file; the time zone and the cloud sync only where the gateway keeps a
// time zone.
const FieldTable<ClockChoice>& clockFields();
// What the date and time page holds before any edit.
ClockChoice clockFromRecord(const ojson& jcmd13);
// The clock write (command 14) giving the gateway `localNow`.
QByteArray clockWrite(const ClockChoice& choice, const QDateTime& localNow);

} // namespace zelvo::settings
