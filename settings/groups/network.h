#pragma once
// The network group: DHCP or static addressing (record of command 21, write of command 22) as
// plain values, their table, the address check and the network write.
#include "settings/fields/fields.h"
#include "zelvo/link/numbers.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zelvo::settings {

// An address a gateway can be given (the link's deviceIpv4): dotted IPv4, four parts of decimal
// digits (leading zeros accepted), each at most 255, at least one above 0. No blanks, no sign.
bool validate_ip(const QString& text);
// The dotted address codec is the link's, shared with the custom device's port and the address
// search.
using zelvo::deviceIpv4;
using zelvo::ipv4Number;
using zelvo::ipv4Text;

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
// The address the gateway has now, as its network record (command 21) reports it, whatever its
// mode.
QString addressNow(const ojson& jcmd21);
// The network write (command 22).
QByteArray ConfigureIP(const NetworkSettings& net);
// Static addressing whose gateway lies outside the subnet of the IP address and netmask (all
// three valid addresses): the gateway cannot reach its router. False in DHCP mode.
bool gatewayOutsideSubnet(const NetworkSettings& net);
// The fields of the static view that validate_ip refuses, as the settings file names them
// ("ip_addr", "subnet_mask", "gateway", "dns[0]", "dns[1]"); none in DHCP mode.
QStringList invalidNetworkFields(const NetworkSettings& net);

} // namespace zelvo::settings
