#pragma once
// The clock group: the daylight-saving rule, the time zone and the cloud sync (record of
// command 13, write of command 14) as plain values, their table and the clock write.
#include "settings/fields/fields.h"
#include "settings/fields/time_zones.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <optional>

namespace zelvo::settings {

// The daylight-saving rules; a rule's position is its `rtc_dst` value.
extern const QStringList option_list;

struct ClockChoice {
    long long rtcDst = 0;
    std::optional<long long> timeZone; // present only when the clock record holds one
    bool syncWithCloud = false;
};
// "clock" in the settings file; the time zone and the cloud sync only where the gateway keeps a
// time zone.
const FieldTable<ClockChoice>& clockFields();
// What the date and time page holds before any edit.
ClockChoice clockFromRecord(const ojson& jcmd13);
// The clock record's time zone in minutes, when it holds one.
std::optional<long long> timeZoneOf(const ojson& jcmd13);
// The clock write (command 14) giving the gateway `localNow`.
QByteArray clockWrite(const ClockChoice& choice, const QDateTime& localNow);

} // namespace zelvo::settings
