// What in a settings document belongs to one gateway or one plant, and the MAC check that
// keeps a backup on the gateway it came from.
#include "settings/documents/identity.h"

#include "settings/groups/gateway_info.h"
#include "zelvo/link/record.h"

namespace zelvo::settings {

namespace {

// The plant section's members that make a gateway a member of its plant, or name it there.
constexpr const char* kPlantIdentity[] = {"name", "password", "device_name", "serial_code"};
// A controller's members that are its own: its serial number and the bus or address of a
// custom device.
constexpr const char* kControllerIdentity[] = {"serial_number", "port"};

bool isOneOf(const std::string& key, const auto& keys) {
    for (const char* k : keys)
        if (key == k)
            return true;
    return false;
}

void plantMembers(const ojson& plant, QStringList& out) {
    if (!plant.is_object())
        return;
    for (const auto& item : plant.items())
        if (isOneOf(item.key(), kPlantIdentity))
            out << QStringLiteral("plant.") + QString::fromStdString(item.key());
}

void controllerMembers(const ojson& list, QStringList& out) {
    if (!list.is_array())
        return;
    for (size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_object())
            continue;
        for (const auto& item : list[i].items())
            if (isOneOf(item.key(), kControllerIdentity))
                out << QStringLiteral("controllers[%1].%2")
                           .arg(i)
                           .arg(QString::fromStdString(item.key()));
    }
}

void networkMembers(const ojson& network, QStringList& out) {
    if (!network.is_object() || !network.contains("ip_addr"))
        return;
    // Without "dhcp": true in the document, a gateway with a static address would take this
    // one; whether it has one is not known before it is reached.
    const auto dhcp = network.find("dhcp");
    if (dhcp != network.end() && dhcp->is_boolean() && dhcp->get<bool>())
        return;
    out << QStringLiteral("network.ip_addr");
}

QString macOf(const ojson& document) {
    if (!document.is_object())
        return {};
    const ojson& plant = document.value("plant", ojson::object());
    if (!plant.is_object())
        return {};
    const ojson& info = plant.value("info", ojson::object());
    return info.is_object() ? textOf(info, "mac_address").trimmed() : QString();
}

} // namespace

QStringList identityMembers(const ojson& document) {
    QStringList out;
    if (!document.is_object())
        return out;
    for (const auto& item : document.items()) {
        const std::string& key = item.key();
        if (key == "plant")
            plantMembers(item.value(), out);
        else if (key == "plant_file")
            out << QStringLiteral("plant_file");
        else if (key == "controllers")
            controllerMembers(item.value(), out);
        else if (key == "network")
            networkMembers(item.value(), out);
    }
    return out;
}

std::optional<SettingsError> backupOwnerRefusal(const DeviceSnapshot& snapshot,
                                                const ojson& document) {
    const QString member = QStringLiteral("plant.info.mac_address");
    const QString file = macOf(document);
    const QString own = gatewayMacAddress(snapshot).trimmed();
    if (file.isEmpty())
        return refusal(member, QStringLiteral("missing: the file cannot be matched to a gateway"));
    if (own.isEmpty())
        return refusal(member,
                       QStringLiteral("is %1, but the gateway reports no MAC address").arg(file));
    if (file.compare(own, Qt::CaseInsensitive) != 0)
        return refusal(member, QStringLiteral("is %1, the gateway's is %2: the file is another "
                                              "gateway's backup")
                                   .arg(file, own));
    return std::nullopt;
}

} // namespace zelvo::settings
