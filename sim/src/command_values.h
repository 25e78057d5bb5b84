#pragma once
// What the simulated gateway's commands share: member type checks, the clock's text and
// strict Base64.
#include "zelvo/sim/gateway.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>
#include <string>

namespace zelvo::sim::detail {

// The gateway clock is a plain date and time with no zone ("yyyy-MM-ddTHH:mm:ss"). It is kept
// as UTC so that its arithmetic never consults the computer's time zone (nor jumps with its
// daylight saving). An invalid QDateTime for any other text.
QDateTime parseClock(const std::string& text);
std::string formatClock(const QDateTime& value);

// {"cmd": CMD, "arg": ARG}: the reply of a read.
ojson recordReply(int cmd, const ojson& arg);

// Whether `o` has the member `key` of that type.
bool isInt(const ojson& o, const char* key);
bool isString(const ojson& o, const char* key);
bool isBool(const ojson& o, const char* key);

// The bytes of a Base64 string; nothing for any other value or a bad character.
std::optional<QByteArray> strictBase64(const ojson& v);

} // namespace zelvo::sim::detail
