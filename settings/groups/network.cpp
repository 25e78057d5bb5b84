// The network group: its table, its reading from the network record, its write and its check.
#include "settings/groups/network.h"

namespace zelvo::settings {

bool validate_ip(const QString& text) {
    return deviceIpv4(text).has_value();
}

// The table is built on the first call and shared from then on, so references into it stay valid.
// Row order matters: ConfigureIP takes the first row's wire key as the anchor for its extra
// members.
const FieldTable<NetworkSettings>& networkFields() {
    static const FieldTable<NetworkSettings> fields = [] {
        // The one key serves as both settings file name and wire name. An element of 0 or more
        // picks a place in an array, so both name servers share "dns"; -1 means the member itself.
        const auto address = [](const char* key, const char* caption,
                                QString NetworkSettings::*member, int element = -1) {
            Field<NetworkSettings> f =
                textField<NetworkSettings>(key, caption, key, member, validate_ip,
                                           "not a valid IPv4 address (static addressing)");
            f.element = element;
            return f;
        };
        return FieldTable<NetworkSettings>{
            flagField<NetworkSettings>("dhcp", QT_TRANSLATE_NOOP("fields", "DHCP"), "dhcp_enabled",
                                       &NetworkSettings::dhcp),
            address("ip_addr", QT_TRANSLATE_NOOP("fields", "IP address"), &NetworkSettings::ip),
            address("subnet_mask", QT_TRANSLATE_NOOP("fields", "Netmask"),
                    &NetworkSettings::netmask),
            address("gateway", QT_TRANSLATE_NOOP("fields", "Gateway"), &NetworkSettings::gateway),
            address("dns", QT_TRANSLATE_NOOP("fields", "Dns"), &NetworkSettings::dns1, 0),
            address("dns", QT_TRANSLATE_NOOP("fields", "Dns"), &NetworkSettings::dns2, 1),
        };
    }();
    return fields;
}

NetworkSettings networkFromRecord(const ojson& jcmd21) {
    NetworkSettings net;
    readRecord(networkFields(), jcmd21, net);
    // This placeholder is itself refused by validate_ip, so a switch to static addressing needs a
    // real address entered first.
    if (net.dhcp)
        net.ip = QStringLiteral("0.0.0.0");
    return net;
}

// Reads the record directly, because networkFromRecord blanks the address when DHCP is on.
QString addressNow(const ojson& jcmd21) {
    return textOf(jcmd21, fieldOf(networkFields(), "ip_addr").wireKey);
}

QByteArray ConfigureIP(const NetworkSettings& net) {
    const char* first = networkFields().front().wireKey;
    const ojson fields = writeRequest(networkFields(), net,
                                      {
                                          // The tool sets up no wireless network.
                                          {"wlan_essid", "", first},
                                          {"wlan_bssid", "", first},
                                          {"wlan_psk", "", first},
                                          // The name servers given are always used.
                                          {"name_server_enable", true},
                                      });
    // The write calls the record's "dhcp_enabled" "dhcp_enable".
    ojson arg = ojson::object();
    // Copying member by member renames the key in its place; erasing and adding it again would
    // move it to the end.
    for (const auto& [key, value] : fields.items())
        arg[key == "dhcp_enabled" ? std::string("dhcp_enable") : key] = value;
    return wireBytes(makeCommand(22, arg));
}

bool gatewayOutsideSubnet(const NetworkSettings& net) {
    const auto ip = deviceIpv4(net.ip);
    const auto mask = deviceIpv4(net.netmask);
    const auto gateway = deviceIpv4(net.gateway);
    // An address that does not parse also gives false here, so false alone does not mean the
    // addresses are valid; invalidNetworkFields reports those.
    if (net.dhcp || !ip || !mask || !gateway)
        return false;
    return (*ip & *mask) != (*gateway & *mask);
}

QStringList invalidNetworkFields(const NetworkSettings& net) {
    if (net.dhcp)
        return {};
    return refusedFields(networkFields(), net);
}

} // namespace zelvo::settings
