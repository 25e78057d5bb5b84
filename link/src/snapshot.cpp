// Decoding the device snapshot and the controller list; the controller write request.
#include "zelvo/link/snapshot.h"

#include "zelvo/link/controllers.h"
#include "zelvo/link/json_read.h"
#include "zelvo/link/record.h"

#include <QRegularExpression>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace zelvo {

namespace {

// Turns the gateway's raw reply texts into decoded records, and builds the command that writes one
// controller back. parseSnapshot drives the decoding: it hands the joined controller chunks to
// JsonDecodeChunk and the clock reply to ReadTime, and takes the other texts as single records.
// UpdateDevice works from a decoded ControllerList, so the position it is given must belong to
// that same list.
constexpr std::int64_t kTwoPow32 = 4294967296LL;
constexpr std::int64_t kNoPort = kNoCustomPort;

// The pieces of `text` that are complete top-level JSON objects, found by brace depth
// outside strings. Whatever follows the last complete object is left out.
std::vector<QString> splitTopLevelObjects(const QString& text) {
    // For {"a":"}"}{"b":1} this gives two pieces, since the brace inside the string is not
    // counted. Text between two objects stays at the front of the later piece.
    std::vector<QString> chunks;
    qsizetype start = 0;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inString) {
            // The character after a backslash is passed over unread, so an escaped quote does not
            // end the string.
            if (escaped) {
                escaped = false;
            } else if (c == u'\\') {
                escaped = true;
            } else if (c == u'"') {
                inString = false;
            }
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u'{') {
            ++depth;
        } else if (c == u'}') {
            // A stray closing brace also ends a piece, which then fails to parse.
            if (--depth <= 0) {
                chunks.push_back(text.mid(start, i + 1 - start));
                start = i + 1;
                // After a stray brace the depth is -1; left there, the next object {"a":{}} would
                // be cut at its inner closing brace.
                depth = 0;
            }
        }
    }
    return chunks;
}

// A chunk as printed when it does not decode: whole, unless it is too large for a console
// line to be any help.
QString shownChunk(const QString& chunk) {
    constexpr qsizetype kShown = 1024;
    if (chunk.size() <= kShown) {
        return chunk;
    }
    return chunk.left(kShown) + QStringLiteral("... (%1 characters in all)").arg(chunk.size());
}

std::optional<std::int64_t> integerOf(const ojson& value) {
    // The unsigned case has to come first, because is_number_integer also holds for unsigned
    // numbers and would let a value above INT64_MAX through to the signed read.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(INT64_MAX)) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(v);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return std::nullopt;
}

// The fallback stands in only for an absent member; one that is present as null comes back as
// null.
ojson member(const ojson& entry, const char* name, ojson fallback) {
    auto it = entry.find(name);
    return it == entry.end() ? std::move(fallback) : *it;
}

// Date and time as "%Y-%m-%dT%H:%M:%S" in local time.
std::optional<QDateTime> parseLocalStamp(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,4})-(\\d{1,2})-(\\d{1,2})T(\\d{1,2}):(\\d{1,2}):(\\d{1,2})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    // The pattern checks only the shape: 2024-2-30T1:02:03 matches it and is turned down here
    // because the date does not exist.
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    return QDateTime(date, time, Qt::LocalTime);
}

} // namespace

ConsoleSink defaultConsole() {
    return [](const QString& line) {
        const QByteArray bytes = line.toLocal8Bit();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
        std::fputc('\n', stdout);
        // Flushed per line, so that output is not held back when stdout is a pipe or a file.
        std::fflush(stdout);
    };
}

// One bad chunk fails the whole list, as a partial list would shift the positions that the groups
// and UpdateDevice rely on. Text without any complete object gives an empty list, not a failure.
std::optional<ControllerList> JsonDecodeChunk(const QString& text, const ConsoleSink& console) {
    ControllerList list;
    const std::vector<QString> chunks = splitTopLevelObjects(text);
    if (chunks.size() > kMaxControllers) {
        if (console) {
            console(QStringLiteral("controller list of %1 chunks refused: more than %2")
                        .arg(chunks.size())
                        .arg(kMaxControllers));
        }
        return std::nullopt;
    }
    for (const QString& chunk : chunks) {
        std::optional<ojson> arg = recordOf(chunk);
        if (!arg) {
            if (console) {
                console(shownChunk(chunk));
            }
            return std::nullopt;
        }
        auto controllers = arg->find("controllers");
        if (controllers == arg->end() || !controllers->is_array()) {
            return std::nullopt;
        }
        if (controllers->empty()) {
            // A gateway without controllers answers one chunk that counts none.
            auto count = arg->find("chunk_num");
            if (count != arg->end() && count->is_number_integer() && count->get<qint64>() == 0) {
                continue;
            }
            return std::nullopt;
        }
        // Each chunk contributes its first controller only; further elements of the array are
        // ignored.
        ojson entry = std::move(controllers->front());
        if (!entry.is_object()) {
            return std::nullopt;
        }
        auto port = entry.find("com_port");
        if (port == entry.end()) {
            return std::nullopt;
        }
        std::optional<std::int64_t> code = integerOf(*port);
        if (!code) {
            return std::nullopt;
        }
        // -1 becomes 4294967295. A code below the signed 32-bit range can stay negative, as
        // -5000000000 becomes -705032704, and is then stored signed. The iterator points into the
        // entry, so this rewrites the entry itself and must happen before it is moved into the
        // list.
        if (*code < 0) {
            // The gateway sends the code as a signed 32-bit number.
            *code += kTwoPow32;
            if (*code >= 0) {
                *port = static_cast<std::uint64_t>(*code);
            } else {
                *port = *code;
            }
        }
        // Taken before the push, so it is the position the entry is about to get. The groups hold
        // these positions, not copies: codes 0 to 3 have a group each, and every other code goes
        // to group 4.
        const int index = static_cast<int>(list.entries.size());
        const int group = (*code >= 0 && *code <= 3) ? static_cast<int>(*code) : 4;
        list.entries.push_back(std::move(entry));
        list.groups[static_cast<size_t>(group)].push_back(index);
    }
    return list;
}

std::optional<ojson> ReadTime(const QString& jcmd13Ln, qint64& deltatime, const QDateTime& now) {
    std::optional<ojson> record = recordOf(jcmd13Ln);
    if (!record) {
        return std::nullopt;
    }
    auto value = record->find("rtc_value");
    if (value == record->end() || !value->is_string()) {
        return std::nullopt;
    }
    const std::optional<QDateTime> gateway =
        parseLocalStamp(QString::fromStdString(value->get<std::string>()));
    if (!gateway) {
        return std::nullopt;
    }
    // Positive when the gateway's clock is ahead: 12:00:30 there against 12:00:00 here gives 30
    // seconds. On an earlier return the caller's value is left untouched.
    deltatime = gateway->toSecsSinceEpoch() - now.toSecsSinceEpoch();
    return record;
}

ojson UpdateDevice(const ControllerList& list, int chunkIndex, int erase, qint64 ble) {
    if (chunkIndex < 0 || static_cast<size_t>(chunkIndex) >= list.entries.size()) {
        throw std::out_of_range("UpdateDevice: no controller at this position");
    }
    const ojson& entry = list.entries[static_cast<size_t>(chunkIndex)];
    const ojson deviceAddr = member(entry, "device_addr", 0);
    // A port that is missing or not an integer is treated as no port.
    const std::int64_t port = integerOf(member(entry, "com_port", kNoPort)).value_or(kNoPort);

    ojson controller = ojson::object();
    controller["unit_name"] = member(entry, "unit_name", "");
    controller["serial_number"] = member(entry, "serial_number", "");
    controller["online"] = member(entry, "emulated", false);
    controller["zero_packet"] = true;
    // A ble of zero means no new address, and the entry's own device address is sent instead.
    controller["BleAdd"] = ble != 0 ? ojson(ble) : deviceAddr;
    controller["EraseSection"] = erase;
    controller["device_addr"] = port == kNoPort ? ojson(0) : deviceAddr;
    // An address is sent back as the gateway gave it; a bus number and "no port" as codes.
    controller["com_port"] =
        port > kNoPort ? member(entry, "com_port", kNoPort) : ojson(customPortWireCode(port));

    ojson arg = ojson::object();
    // Positions count from 0 here but from 1 on the wire: position 0 in a list of three goes out
    // as chunk_index 1 with chunk_num 3.
    arg["chunk_num"] = list.entries.size();
    arg["chunk_index"] = chunkIndex + 1;
    arg["controllers"] = ojson::array({std::move(controller)});
    return makeCommand(12, std::move(arg));
}

ParseOutcome parseSnapshot(DeviceSnapshot& snap, const ConsoleSink& console, const QDateTime& now) {
    // Tested ahead of the decoding, so that an empty reply here is reported as a refused login and
    // not as undecodable.
    if (snap.Jcmd19Ln.isEmpty()) {
        return ParseOutcome::LoginRefused;
    }
    std::optional<ojson> jcmd19 = recordOf(snap.Jcmd19Ln);
    if (!jcmd19) {
        return ParseOutcome::Undecodable;
    }
    std::optional<ojson> jcmd10 = recordOf(snap.Jcmd10Ln);
    if (!jcmd10) {
        return ParseOutcome::Undecodable;
    }
    std::optional<ojson> jcmd21 = recordOf(snap.Jcmd21Ln);
    if (!jcmd21) {
        return ParseOutcome::Undecodable;
    }
    std::optional<ojson> jcmd26 = recordOf(snap.Jcmd26Ln);
    if (!jcmd26) {
        return ParseOutcome::Undecodable;
    }
    std::optional<ControllerList> jcmd11 = JsonDecodeChunk(snap.Jcmd11FullLn, console);
    if (!jcmd11) {
        return ParseOutcome::Undecodable;
    }
    qint64 deltatime = 0;
    std::optional<ojson> jcmd13 = ReadTime(snap.Jcmd13Ln, deltatime, now);
    if (!jcmd13) {
        return ParseOutcome::Undecodable;
    }
    // The snapshot's records are first written here, after the last step that can return a
    // failure, so a failed parse never leaves new records mixed with old ones.
    snap.Jcmd19 = std::move(*jcmd19);
    snap.Jcmd10 = std::move(*jcmd10);
    snap.Jcmd21 = std::move(*jcmd21);
    snap.Jcmd26 = std::move(*jcmd26);
    snap.Jcmd11Full = std::move(*jcmd11);
    snap.Jcmd13 = std::move(*jcmd13);
    snap.deltatime = deltatime;
    return ParseOutcome::Ok;
}

} // namespace zelvo
