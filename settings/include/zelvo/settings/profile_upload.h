#pragma once
// Sending a compiled profile or language table to one controller: command 38 requests of at
// most 200 table bytes each, every one acknowledged before the next goes out.
#include "zelvo/link/link.h"
#include "zelvo/profile/load_my_profile.h"

#include <QString>
#include <chrono>
#include <functional>

namespace zelvo::settings {

inline const QString kProfileDest = QStringLiteral("Profile");
inline const QString kLanguageDest = QStringLiteral("Language");

enum class TableEnd {
    Acknowledged, // every chunk acknowledged
    Empty,        // nothing to send: a cancelled choice or a failed build
    NoReply,      // no reply, or one that is not a JSON object with `response`
    Refused,      // `response` other than 0
};
// What the error box says: "Device timeout", "Message error from device"; empty otherwise.
QString toText(TableEnd end);

// The gateway's verdict on one chunk's reply (never Empty).
TableEnd chunkVerdict(const Reply& reply);

struct ChunkAck {
    QString dest;
    int index = 0; // the chunk just acknowledged, counted from 1
    int count = 0; // chunks of the table
    qsizetype bytesSent = 0;
    qsizetype tableBytes = 0;
};

struct TableHooks {
    // Before the first chunk goes out.
    std::function<void(const QString& dest, int count, qsizetype tableBytes)> starting;
    // After each acknowledged chunk.
    std::function<void(const ChunkAck&)> acknowledged;
    // The wait between two chunks. By default a local event loop that keeps timers and
    // painting going but takes no user input.
    std::function<void(std::chrono::milliseconds)> pause;
};

struct TableResult {
    TableEnd end = TableEnd::Empty;
    int acknowledged = 0; // chunks acknowledged
    // The reply to the last chunk sent; with none sent, no connection was used.
    Reply lastReply{LinkFailure::NoConnection};
};

// Sends `table` with `Dest` `dest` to the controller at running position `deviceAddr`,
// waiting `pause` after each acknowledged chunk but the last. Stops at the first chunk that
// is not acknowledged; nothing already sent is taken back.
TableResult sendTable(Link& link, const CompiledTable& table, const QString& dest, int deviceAddr,
                      std::chrono::milliseconds pause, const TableHooks& hooks = {});

// Waits on the calling thread; on a thread with an event loop, timers and painting go on but
// user input waits.
void pauseWithoutInput(std::chrono::milliseconds duration);

} // namespace zelvo::settings
