// The controllers group: rows from the controller list and back, the custom device's fields,
// group names and Autoaddress.
#include "settings/groups/controllers.h"

#include "settings/groups/network.h"

#include <QCoreApplication>

namespace zelvo::settings {

namespace {

QString counterText(const ojson& entry, const char* key) {
    if (const auto value = integerMember(entry, key))
        return QString::number(*value);
    return textOf(entry, key);
}

std::optional<QString> memberText(const ojson& entry, const char* key) {
    if (!entry.is_object() || !entry.contains(key))
        return std::nullopt;
    return textOf(entry, key);
}

} // namespace

ControllerView controllerView(const ojson& entry) {
    ControllerView v;
    v.name = textOf(entry, "unit_name");
    v.deviceId = textOf(entry, "device_id");
    v.build = textOf(entry, "build");
    v.received = counterText(entry, "packet_recv");
    v.sent = counterText(entry, "packet_sent");
    v.profile = memberText(entry, "Profile");
    v.serialNumber = memberText(entry, "serial_number");
    return v;
}

CustomFields customFieldsOf(const ojson& entry) {
    const CustomPort port = customPortOf(integerMember(entry, "com_port").value_or(kNoCustomPort));
    return {textOf(entry, "device_addr"), port.text, port.enabled};
}

void fillCustomFields(ControllerEdit& row, const ojson& entry) {
    const CustomFields custom = customFieldsOf(entry);
    row.address = custom.address;
    row.port = custom.port;
    row.customenab = custom.enabled ? 1 : 0;
}

int virtualState(const ojson& entry) {
    if (!flagMember(entry, "emulated"))
        return 2;
    return flagMember(entry, "online") ? 1 : 0;
}

std::array<int, 5> firstFreePositions(const ControllerList& list) {
    std::array<int, 5> free{};
    for (size_t g = 0; g < free.size(); ++g) {
        const std::vector<int>& members = list.groups[g];
        for (size_t d = 0; d < members.size(); ++d) {
            const int index = members[d];
            if (index < 0 || static_cast<size_t>(index) >= list.entries.size())
                continue;
            const QString status = controllerStatusText(list.entries[static_cast<size_t>(index)]);
            if (status == QLatin1String("On Line")) {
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

std::optional<QByteArray> autoAddressRequest(const ControllerList& list, int group, int free) {
    if (group < 1 || group > 3 || free <= 0 || free >= kNoFreePosition ||
        list.groups[static_cast<size_t>(group)].empty())
        return std::nullopt;
    const int first = list.groups[static_cast<size_t>(group)][0];
    return wireBytes(UpdateDevice(list, first, kEraseNone, free + 1));
}

RowEdits rowsFromList(const ControllerList& list) {
    RowEdits rows;
    for (int g = 0; g < 5; ++g) {
        for (int index : list.groups[static_cast<size_t>(g)]) {
            const ojson& e = list.entries[static_cast<size_t>(index)];
            ControllerEdit row;
            row.name = textOf(e, "unit_name");
            row.serialNumber = textOf(e, "serial_number");
            row.virt = virtualState(e);
            if (e.is_object() && e.contains("Profile"))
                fillCustomFields(row, e);
            rows[static_cast<size_t>(g)].push_back(row);
        }
    }
    return rows;
}

bool customAddressAccepted(const QString& text) {
    return wholeNumber(text).has_value();
}

bool customPortAccepted(const QString& text) {
    // Digits only, no blanks: the port field shows a bus exactly so.
    const auto bus = decimalOf(text, 18);
    return validate_ip(text) || (bus && *bus <= kLastBusCode - kFirstBusCode);
}

QString customPortRefusal() {
    return QCoreApplication::translate("settings_file",
                                       "must be a bus number 0 to 3 or a valid IPv4 address");
}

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
            if (!row.name.isEmpty()) {
                e["unit_name"] = row.name.toStdString();
                e["serial_number"] = row.serialNumber.toStdString();
            }
            if (row.virt == 1) {
                e["emulated"] = true;
                e["device_addr"] = 0;
                e["com_port"] = 255;
                continue;
            }
            e["emulated"] = false;
            if (row.customenab != 1) {
                e["device_addr"] = 0;
                e["com_port"] = 255;
                continue;
            }
            e["device_addr"] = wholeNumber(row.address).value_or(0);
            if (customPortAccepted(row.port))
                e["com_port"] = *customPortValue(row.port);
            else
                invalid.push_back(group[d]);
        }
    }
    return invalid;
}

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

QString controllerCaption(const ControllerList& list, int index) {
    for (const PlacedController& at : placeControllers(list))
        if (at.index == index)
            return QStringLiteral("%1 Addr. %2 \"%3\"")
                .arg(groupName(at.group))
                .arg(at.position + 1)
                .arg(textOf(list.entries[static_cast<size_t>(index)], "unit_name"));
    return {};
}

} // namespace zelvo::settings
