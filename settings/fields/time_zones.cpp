// The time-zone labels and their minutes.
#include "settings/fields/time_zones.h"

namespace zelvo::settings {

// Keeps one table of zone labels with their minutes, rising from -720 to 780, and translates
// between the two. The menu's labels and the lookup by label both walk the table, so a label's
// place in the menu is its row here. The text for an offset is computed without the table and so
// also covers minutes that have no row.
const std::array<TimeZoneRow, 34> tab_ore = {{
    {"UTC-12:00", -720}, {"UTC-11:00", -660}, {"UTC-10:00", -600}, {"UTC-09:00", -540},
    {"UTC-08:00", -480}, {"UTC-07:00", -420}, {"UTC-06:00", -360}, {"UTC-05:00", -300},
    {"UTC-04:30", -270}, {"UTC-04:00", -240}, {"UTC-03:30", -210}, {"UTC-03:00", -180},
    {"UTC-02:00", -120}, {"UTC-01:00", -60},  {"UTC+00:00", 0},    {"UTC+01:00", 60},
    {"UTC+02:00", 120},  {"UTC+03:00", 180},  {"UTC+03:30", 210},  {"UTC+04:00", 240},
    {"UTC+04:30", 270},  {"UTC+05:00", 300},  {"UTC+05:30", 330},  {"UTC+05:45", 345},
    {"UTC+06:00", 360},  {"UTC+06:30", 390},  {"UTC+07:00", 420},  {"UTC+08:00", 480},
    {"UTC+09:00", 540},  {"UTC+09:30", 570},  {"UTC+10:00", 600},  {"UTC+11:00", 660},
    {"UTC+12:00", 720},  {"UTC+13:00", 780},
}};

QStringList utc_list() {
    QStringList labels;
    for (const TimeZoneRow& row : tab_ore)
        labels << QString::fromLatin1(row.label);
    return labels;
}

QString offsetText(long long minutes) {
    // Subtracting in unsigned arithmetic also gives the right magnitude for the lowest long long,
    // whose plain negation would overflow.
    const unsigned long long magnitude = minutes < 0
                                             ? 0ULL - static_cast<unsigned long long>(minutes)
                                             : static_cast<unsigned long long>(minutes);
    // For -270 the magnitude 270 gives 4 and 30, so "UTC-04:30"; zero takes the plus sign.
    return QStringLiteral("UTC%1%2:%3")
        .arg(minutes >= 0 ? QLatin1Char('+') : QLatin1Char('-'))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

std::optional<int> minutesOfLabel(const QString& label) {
    for (const TimeZoneRow& row : tab_ore)
        if (label == QLatin1String(row.label))
            return row.minutes;
    return std::nullopt;
}

} // namespace zelvo::settings
