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

// A custom device's port field and whether it is enabled, from its port code: 10..13 the
// serial bus (0..3), above 255 the dotted IPv4 address (most significant byte first),
// anything else "0" and not enabled.
struct CustomPort {
    QString text;
    bool enabled = false;
};
CustomPort customPortOf(qint64 comPort);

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
