#pragma once
// The controllers group: what one controller row of the controllers page holds, filled from the
// controller list and copied back into it for the controller writes (command 12); the custom
// device's fields and their one rule; the port groups' names; the Autoaddress request; and the
// controllers' part of the settings file, written and read.
#include "settings/fields/fields.h"
#include "settings/fields/result.h"
#include "zelvo/link/controllers.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace zelvo::settings {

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

// A custom device's fields as an entry with a profile gives them: its address as the gateway
// holds it, its port as the page shows it, and whether it is a custom device now.
struct CustomFields {
    QString address;
    QString port;
    bool enabled = false;
};
CustomFields customFieldsOf(const ojson& entry);

// What the controllers page shows of one controller list entry.
struct ControllerView {
    QString name; // the gateway's name for it
    QString deviceId, build;
    QString received, sent;              // packet counters
    std::optional<QString> profile;      // only an entry with a profile
    std::optional<QString> serialNumber; // only an entry that reports one
};
ControllerView controllerView(const ojson& entry);
// The same into a row.
void fillCustomFields(ControllerEdit& row, const ojson& entry);

// Whether a custom device's typed field can go to the gateway as typed: the address a whole
// number; the port a bus number 0..3 or a dotted IPv4 address. The page marks what these
// refuse, the settings file refuses it, and the apply writes a refused address as 0 and a
// refused port not at all (the entry keeps its port).
bool customAddressAccepted(const QString& text);
bool customPortAccepted(const QString& text);
// Why customPortAccepted refuses a port, in the settings file's words.
QString customPortRefusal();

// Copies the rows into the controller entries. Returns the indices (into the list) of the
// custom devices whose port customPortAccepted refuses: those keep their port.
std::vector<int> copyRows(ControllerList& list, const RowEdits& rows);

// Group names as the controllers page's rows, the review and the report show them: "Internal",
// "Com 1" to "Com 3", group 4 as "Devices".
QString groupName(int group);
// Group keys as the settings file and the command-line client's listing name them:
// "internal", "com1" to "com3", "devices". Positions in a group go with them from 1, as the
// page's "Addr. N" counts.
QString groupKey(int group);
// The group a key names; nothing for a text that is no group's key.
std::optional<int> groupOfKey(const QString& key);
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

// --- the controllers' part of the settings file ---

// The settings file's "controllers": one entry per controller of `list` in group order, placed by
// its group's key and its position from 1, with what its row of `rows` holds (the internal bus's
// names under "info" only; a custom device's fields only for a device that can be one).
ojson controllersDocument(const ControllerList& list, const RowEdits& rows);
// Lays a settings file's "controllers" over `rows`, the rows of `list`: members a file leaves
// out stay. The first refusal ends the reading and is the result, naming the member as the file
// does ("controllers[2].port") and why.
std::optional<SettingsError> readControllersSection(const ControllerList& list,
                                                    const ojson& section, RowEdits& rows);

} // namespace zelvo::settings
