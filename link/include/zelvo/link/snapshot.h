#pragma once
// The device snapshot: records read at connection, the controller list, the clock offset.
#include "zelvo/link/wire.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace zelvo {

// Erase section codes carried in a controller write request.
enum EraseSection : int {
    kEraseNone = 0,
    kErasePlantData = 10,
    kEraseDeviceConfig = 11,
    kEraseDataRecording = 13,
};

// Jcmd11Full: the controller entries in chunk order, and five port groups of indices
// (0 internal bus, 1..3 serial buses, 4 everything else).
struct ControllerList {
    std::vector<ojson> entries;
    std::array<std::vector<int>, 5> groups;
};

// The most controllers a list may hold; a longer list is refused as a whole. Well above what
// a gateway's buses can carry.
constexpr std::size_t kMaxControllers = 4096;

// Where link diagnostics ("fail", an undecodable chunk) go. The default prints to stdout.
using ConsoleSink = std::function<void(const QString& line)>;
ConsoleSink defaultConsole();

// Splits the raw command 11 text into chunks at the end of each top-level JSON object
// (brace depth outside strings), decodes each chunk's first controller, turns a negative
// com_port into its unsigned 32-bit form and sorts entries into port groups. A trailing
// incomplete chunk is ignored; a chunk that does not parse is printed (cut short when very
// long) and fails the decode, as does a list of more than kMaxControllers chunks.
std::optional<ControllerList> JsonDecodeChunk(const QString& text,
                                              const ConsoleSink& console = defaultConsole());

// Parses the clock reply, returns its arg record and sets deltatime (gateway minus
// `now`, whole seconds, both as local time). nullopt when it does not parse.
std::optional<ojson> ReadTime(const QString& jcmd13Ln, qint64& deltatime,
                              const QDateTime& now = QDateTime::currentDateTime());

// The controller write request (command 12) for entry `chunkIndex` of `list`.
ojson UpdateDevice(const ControllerList& list, int chunkIndex, int erase, qint64 ble);

// Process-wide state read at connection and shared by the pages.
struct DeviceSnapshot {
    // Raw reply texts, as received.
    QString Jcmd10Ln, Jcmd11FullLn, Jcmd13Ln, Jcmd19Ln, Jcmd21Ln, Jcmd26Ln, Jcmd30Ln;
    // Records (the arg object of each reply, held whole).
    ojson Jcmd10 = ojson::object();
    ojson Jcmd13 = ojson::object();
    ojson Jcmd19 = ojson::object();
    ojson Jcmd21 = ojson::object();
    ojson Jcmd26 = ojson::object();
    ControllerList Jcmd11Full;
    qint64 deltatime = 0;
};

enum class ParseOutcome { Ok, LoginRefused, Undecodable };

// Parses the raw texts of `snap` into its records, in the order 19, 10, 21, 26, 11, 13.
// LoginRefused (empty Jcmd19Ln) changes nothing; Undecodable leaves the records as they were.
ParseOutcome parseSnapshot(DeviceSnapshot& snap, const ConsoleSink& console = defaultConsole(),
                           const QDateTime& now = QDateTime::currentDateTime());

} // namespace zelvo
