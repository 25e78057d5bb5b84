#pragma once
// The controller list as the controllers page shows it: where each controller sits, its
// status text and a custom device's port. Shared by the page and the command-line client.
#include "zelvo/link/snapshot.h"

#include <QString>
#include <optional>
#include <vector>

namespace zelvo {

// "On Line", "Address conflict?" or "Off Line" for a controller entry.
QString controllerStatusText(const ojson& entry);

// --- a custom device's port ---
// The gateway gives a custom device's port as one number: 10..13 a serial bus (0..3), above
// 255 a dotted IPv4 address (most significant byte first, at most 32 bits), 255 no port.
// The controller entry edited for a write holds the bus number itself (0..3); the controller
// write turns it into its code. Page, command-line client and review all go through these.
inline constexpr qint64 kFirstBusCode = 10;
inline constexpr qint64 kLastBusCode = 13;
inline constexpr qint64 kNoCustomPort = 255;
inline constexpr qint64 kLastAddressCode = 0xFFFFFFFFLL;

// The port field and whether the custom device is enabled, from a port code: the bus number
// or the dotted address and enabled; anything else "0" and not enabled.
struct CustomPort {
    QString text;
    bool enabled = false;
};
CustomPort customPortOf(qint64 comPort);
// The entry's com_port for a port field: a dotted address (deviceIpv4) as its number, a whole
// number up to 32 bits as it is (a bus number 0..3 among them); nothing for any other text.
std::optional<qint64> customPortValue(const QString& text);
// The code a controller write carries for an entry's com_port: 255 becomes 0, a bus number
// its code, an address stays.
qint64 customPortWireCode(qint64 entryPort);
// A port code in words: "bus 1", "192.168.1.20", or the number.
QString customPortText(qint64 portCode);
// Whether a port code names a custom device's port.
bool isCustomPortCode(qint64 portCode);

// A command 11 reply read by a refresh. A list without controllers counts only when the
// gateway said it has none: a reply holding no chunk at all (garbage, a cut line) is a
// failed read, not a gateway whose controllers all vanished.
std::optional<ControllerList> decodeControllerRead(const QString& text,
                                                   const ConsoleSink& console = defaultConsole());

// One controller as the page places it: port group, position in the group (from 0),
// running ordinal (from 1, groups 0 to 4 in order) and index in the list.
struct PlacedController {
    int group = 0;
    int position = 0;
    int ordinal = 0;
    int index = 0;
};
std::vector<PlacedController> placeControllers(const ControllerList& list);

} // namespace zelvo
