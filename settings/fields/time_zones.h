#pragma once
// The time zones the gateway's clock offers, as labels and minutes: the date and time page's
// menu and the Offset form of the field tables.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace zelvo::settings {

struct TimeZoneRow {
    const char* label;
    int minutes;
};
// The 34 time zones in menu order.
extern const std::array<TimeZoneRow, 34> tab_ore;
QStringList utc_list();
// "UTC+05:45" for 345 minutes, "UTC-04:30" for -270.
QString offsetText(long long minutes);
// The minutes of a time-zone label of the table; nothing for any other text.
std::optional<int> minutesOfLabel(const QString& label);

} // namespace zelvo::settings
