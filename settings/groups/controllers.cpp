// The controllers group: rows from the controller list and back, the custom device's fields,
// the port groups, Autoaddress, and the controllers' part of the settings file.
#include "settings/groups/controllers.h"

#include "zelvo/link/numbers.h"

#include <QCoreApplication>
#include <set>
#include <utility>

namespace zelvo::settings {

namespace {

// The port groups of the controller list, in its order: the key a settings file and the command
// line's listing give it, and its name on the page's rows, in the review and in the report.
struct PortGroup {
    const char* key;
    const char* name;
};
constexpr PortGroup kPortGroups[] = {
    {"internal", "Internal"}, {"com1", "Com 1"},      {"com2", "Com 2"},
    {"com3", "Com 3"},        {"devices", "Devices"},
};
// Other functions here write the same count as 5, the internal bus as group 0 and the devices as
// group 4, so a change to the table's size or order must reach them too.
constexpr int kGroupCount = static_cast<int>(std::size(kPortGroups));

// Any number that is not one of the first groups' is the last group's, the devices'.
const PortGroup& portGroup(int group) {
    return kPortGroups[group >= 0 && group < kGroupCount ? group : kGroupCount - 1];
}

// A counter that is a whole number is printed in digits; anything else is left to textOf().
QString counterText(const ojson& entry, const char* key) {
    if (const auto value = integerMember(entry, key))
        return QString::number(*value);
    return textOf(entry, key);
}

// Keeps a missing member apart from an empty one: nullopt means that the entry has no such key.
std::optional<QString> memberText(const ojson& entry, const char* key) {
    if (!entry.is_object() || !entry.contains(key))
        return std::nullopt;
    return textOf(entry, key);
}

} // namespace

// The profile and the serial number are optional in the view, so a reader can tell that the
// gateway sent none; the other members are plain text.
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
    // An entry without a whole com_port is treated as one holding kNoCustomPort.
    const CustomPort port = customPortOf(integerMember(entry, "com_port").value_or(kNoCustomPort));
    return {textOf(entry, "device_addr"), port.text, port.enabled};
}

void fillCustomFields(ControllerEdit& row, const ojson& entry) {
    const CustomFields custom = customFieldsOf(entry);
    row.address = custom.address;
    row.port = custom.port;
    row.customenab = custom.enabled ? 1 : 0;
}

// The result goes into ControllerEdit::virt: 2 for a controller not marked as emulated, otherwise
// 1 when online and 0 when not. For 2 the settings file carries no "virtual" member, and
// readController() refuses one.
int virtualState(const ojson& entry) {
    if (!flagMember(entry, "emulated"))
        return 2;
    return flagMember(entry, "online") ? 1 : 0;
}

// Gives, for each group, the lowest position after the first that is off line, provided the first
// is on line. For On, On, Off, Off, position 0 sets kNoFreePosition, position 2 lowers it to 2,
// and 3 is not lower, so the result is 2. It stays 0 when the first is not on line, because no
// position is below 0, and stays kNoFreePosition when none is off line.
std::array<int, 5> firstFreePositions(const ControllerList& list) {
    std::array<int, 5> free{};
    for (size_t g = 0; g < free.size(); ++g) {
        const std::vector<int>& members = list.groups[g];
        for (size_t d = 0; d < members.size(); ++d) {
            const int index = members[d];
            // An index without an entry is passed over, but still takes up its position in the
            // group.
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

// Only the three Com groups qualify, and both special results of firstFreePositions(), 0 and
// kNoFreePosition, give no request. The group's range is tested before it is used as an index.
std::optional<QByteArray> autoAddressRequest(const ControllerList& list, int group, int free) {
    if (group < 1 || group > 3 || free <= 0 || free >= kNoFreePosition ||
        list.groups[static_cast<size_t>(group)].empty())
        return std::nullopt;
    const int first = list.groups[static_cast<size_t>(group)][0];
    // The request is made for the group's first controller. Positions count from 0 here and the
    // request takes one more, so free position 2 is passed as 3.
    return wireBytes(UpdateDevice(list, first, kEraseNone, free + 1));
}

// Row d of group g belongs to the controller list.groups[g][d]. copyRows(), controllersDocument()
// and readController() rely on this pairing, so rows must be added in list order and none left
// out. The indexes in the groups must point into entries.
RowEdits rowsFromList(const ControllerList& list) {
    RowEdits rows;
    for (int g = 0; g < 5; ++g) {
        for (int index : list.groups[static_cast<size_t>(g)]) {
            const ojson& e = list.entries[static_cast<size_t>(index)];
            ControllerEdit row;
            row.name = textOf(e, "unit_name");
            row.serialNumber = textOf(e, "serial_number");
            row.virt = virtualState(e);
            // Without a "Profile" member the custom fields keep the defaults of ControllerEdit.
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
    // The field holds a bus counted from 0, not the gateway's code, so the highest one allowed is
    // the distance between the first and last code.
    return deviceIpv4(text) || (bus && *bus <= kLastBusCode - kFirstBusCode);
}

// The sentence spells out the range that customPortAccepted() derives from the bus codes, so the
// two must change together.
QString customPortRefusal() {
    return QCoreApplication::translate("settings_file",
                                       "must be a bus number 0 to 3 or a valid IPv4 address");
}

// Writes the rows back into the list's entries and returns the indexes of the entries whose custom
// port was not accepted. Those entries keep their old com_port, but their other members are
// already changed, as are all the other rows, so the list is not restored when the result is not
// empty.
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
            // An empty name leaves both members as they were, even if the row has a new serial
            // number.
            if (!row.name.isEmpty()) {
                e["unit_name"] = row.name.toStdString();
                e["serial_number"] = row.serialNumber.toStdString();
            }
            // Virtual wins over custom: address and port get the same values as for a controller
            // that is not custom, and the row's own custom fields are not looked at.
            if (row.virt == 1) {
                e["emulated"] = true;
                e["device_addr"] = 0;
                e["com_port"] = 255;
                continue;
            }
            e["emulated"] = false;
            // Turning the custom device off resets what an earlier custom setting left in the
            // entry.
            if (row.customenab != 1) {
                e["device_addr"] = 0;
                e["com_port"] = 255;
                continue;
            }
            // Text that is not a whole number is written as 0 and is not reported in the result,
            // unlike a bad port.
            e["device_addr"] = wholeNumber(row.address).value_or(0);
            // The check comes first because customPortValue() is dereferenced without a test of
            // its own.
            if (customPortAccepted(row.port))
                e["com_port"] = *customPortValue(row.port);
            else
                invalid.push_back(group[d]);
        }
    }
    return invalid;
}

QString groupName(int group) {
    return QString::fromLatin1(portGroup(group).name);
}

QString groupKey(int group) {
    return QString::fromLatin1(portGroup(group).key);
}

// The match is exact, including case. An unknown key gives nothing here, whereas portGroup() maps
// an unknown number to the devices.
std::optional<int> groupOfKey(const QString& key) {
    for (int g = 0; g < kGroupCount; ++g)
        if (key == QLatin1String(kPortGroups[g].key))
            return g;
    return std::nullopt;
}

QString controllerCaption(const ControllerList& list, int index) {
    // Searches the placed controllers for the index; one that has no place gives an empty text.
    // Group 1, position 2 reads as Com 1 Addr. 3 and the quoted name. The name is filled in last,
    // so a marker inside it cannot be replaced.
    for (const PlacedController& at : placeControllers(list))
        if (at.index == index)
            return QStringLiteral("%1 Addr. %2 \"%3\"")
                .arg(groupName(at.group))
                .arg(at.position + 1)
                .arg(textOf(list.entries[static_cast<size_t>(index)], "unit_name"));
    return {};
}

// Every controller in the list needs its row, as rowsFromList() makes them; unlike copyRows(),
// this does not skip a missing one. The members written here are those readController() takes
// back, so the two must change together.
ojson controllersDocument(const ControllerList& list, const RowEdits& rows) {
    ojson out = ojson::array();
    for (int g = 0; g < kGroupCount; ++g) {
        const auto& group = list.groups[static_cast<size_t>(g)];
        for (size_t d = 0; d < group.size(); ++d) {
            const ojson& entry = list.entries[static_cast<size_t>(group[d])];
            const ControllerEdit& row = rows[static_cast<size_t>(g)][d];
            ojson c = ojson::object();
            c["group"] = groupKey(g).toStdString();
            // Positions in the file count from 1; readController() subtracts the 1 again.
            c["position"] = d + 1;
            if (g == 0) {
                // The internal bus's names are the gateway's own: information only.
                c["info"] = ojson{{"name", row.name.toStdString()},
                                  {"serial_number", row.serialNumber.toStdString()}};
            } else {
                c["name"] = row.name.toStdString();
                c["serial_number"] = row.serialNumber.toStdString();
            }
            // Left out for a controller that cannot be switched, since readController() would
            // refuse the member even with its value unchanged.
            if (row.virt != 2)
                c["virtual"] = row.virt == 1;
            // The same condition as customCapable in readController(), so a written file is not
            // refused for these members.
            if (g == 4 && entry.is_object() && entry.contains("Profile")) {
                c["custom"] = row.customenab == 1;
                c["address"] = wholeNumber(row.address).value_or(0);
                c["port"] = row.port.toStdString();
            }
            out.push_back(c);
        }
    }
    return out;
}

namespace {

// Lays one entry of a settings file's "controllers", at `path`, over its controller's row.
// `seen` holds the controllers placed by the entries before it.
std::optional<SettingsError> readController(const ControllerList& list, const ojson& c,
                                            const QString& path, RowEdits& rows,
                                            std::set<std::pair<int, long long>>& seen) {
    // Unknown names are refused before anything is read, so a misspelt member cannot pass
    // unnoticed as a missing one.
    if (auto refused = unknownMembers(c, path,
                                      {"group", "position", "name", "serial_number", "virtual",
                                       "custom", "address", "port", "info"}))
        return refused;
    if (auto refused = infoRefusal(c, path))
        return refused;
    if (!c.contains("group"))
        return refusal(memberPath(path, "group"),
                       QCoreApplication::translate("settings_file", "missing"));
    const Result<QString> key = documentText(c["group"], memberPath(path, "group"));
    if (!key)
        return key.error();
    const std::optional<int> g = groupOfKey(*key);
    if (!g)
        // The keys of kPortGroups, in one sentence for the translators.
        return refusal(memberPath(path, "group"),
                       QCoreApplication::translate(
                           "settings_file", "must be internal, com1, com2, com3 or devices"));
    if (!c.contains("position"))
        return refusal(memberPath(path, "position"),
                       QCoreApplication::translate("settings_file", "missing"));
    // The upper bound here is only a wide one; the group's real size is compared below, where the
    // message can name the group.
    const Result<long long> position =
        documentWhole(c["position"], memberPath(path, "position"), 1, 1 << 20);
    if (!position)
        return position.error();
    const auto& group = list.groups[static_cast<size_t>(*g)];
    auto& groupRows = rows[static_cast<size_t>(*g)];
    // Rows may be fewer than the controllers, so both sizes are checked before position - 1 is
    // used as an index into each.
    if (*position > static_cast<long long>(group.size()) ||
        *position > static_cast<long long>(groupRows.size()))
        return refusal(
            memberPath(path, "position"),
            QCoreApplication::translate("settings_file", "the gateway has no controller %1 in %2")
                .arg(*position)
                .arg(*key));
    // insert() reports false when the pair is already there. The group is part of the pair, so
    // position 2 may appear under both com1 and com2.
    if (!seen.insert({*g, *position}).second)
        return refusal(memberPath(path, "position"),
                       QCoreApplication::translate("settings_file", "controller listed twice"));
    const ojson& entry =
        list.entries[static_cast<size_t>(group[static_cast<size_t>(*position - 1)])];
    ControllerEdit& row = groupRows[static_cast<size_t>(*position - 1)];
    for (const char* name : {"name", "serial_number"}) {
        if (!c.contains(name))
            continue;
        const Result<QString> value = documentText(c[name], memberPath(path, name));
        if (!value)
            return value.error();
        // The string_view makes this a comparison of characters; comparing the plain pointers
        // would not be reliable.
        QString& field = std::string_view(name) == "name" ? row.name : row.serialNumber;
        // The internal bus controllers have no name or serial code fields.
        if (*g == 0 && *value != field)
            return refusal(memberPath(path, name),
                           QCoreApplication::translate("settings_file",
                                                       "cannot be changed on the internal bus"));
        // On the internal bus this line is reached only with an equal value, so repeating the
        // current name is accepted and changes nothing.
        field = *value;
    }
    if (c.contains("virtual")) {
        const Result<bool> on = documentFlag(c["virtual"], memberPath(path, "virtual"));
        if (!on)
            return on.error();
        // 2 is the state virtualState() gives a controller that is not emulated; it has no switch
        // to set, so even false is refused.
        if (row.virt == 2)
            return refusal(memberPath(path, "virtual"),
                           QCoreApplication::translate("settings_file", "not a virtual device"));
        row.virt = *on ? 1 : 0;
    }
    const bool customCapable = *g == 4 && entry.is_object() && entry.contains("Profile");
    // The mere presence of a member is refused: "custom": false on a Com controller fails as well.
    for (const char* name : {"custom", "address", "port"})
        if (c.contains(name) && !customCapable)
            return refusal(memberPath(path, name),
                           QCoreApplication::translate(
                               "settings_file", "not a controller that can be a custom device"));
    // The three members are read independently, and a missing one leaves the row's value alone. An
    // address or port does not turn the custom device on; copyRows() writes them only when
    // customenab is 1.
    if (c.contains("custom")) {
        const Result<bool> custom = documentFlag(c["custom"], memberPath(path, "custom"));
        if (!custom)
            return custom.error();
        row.customenab = *custom ? 1 : 0;
    }
    if (c.contains("address")) {
        const Result<long long> address =
            documentWhole(c["address"], memberPath(path, "address"), 0, 255);
        if (!address)
            return address.error();
        // The row keeps the address as text, and copyRows() parses it back to a number.
        row.address = QString::number(*address);
    }
    if (c.contains("port")) {
        const Result<QString> port = documentText(c["port"], memberPath(path, "port"));
        if (!port)
            return port.error();
        // Checked before it is stored, so a port taken from a file is not one that copyRows()
        // would report as invalid.
        if (!customPortAccepted(*port))
            return refusal(memberPath(path, "port"), customPortRefusal());
        row.port = *port;
    }
    return std::nullopt;
}

} // namespace

// Stops at the first refusal. By then the rows hold the changes of the earlier entries and perhaps
// some of the refused one, so they are complete only when nothing is returned. Controllers the
// section does not list keep their rows.
std::optional<SettingsError> readControllersSection(const ControllerList& list,
                                                    const ojson& section, RowEdits& rows) {
    if (!section.is_array())
        return refusal(QStringLiteral("controllers"),
                       QCoreApplication::translate("settings_file", "must be an array"));
    // Shared by all the entries, so that a controller named by two of them is noticed.
    std::set<std::pair<int, long long>> seen;
    for (size_t i = 0; i < section.size(); ++i)
        if (auto refused = readController(list, section[i],
                                          QStringLiteral("controllers[%1]").arg(i), rows, seen))
            return refused;
    return std::nullopt;
}

} // namespace zelvo::settings
