// The clock group: its table, its reading from the clock record and its write.
#include "settings/groups/clock.h"

#include <QLocale>

namespace zelvo::settings {

// Menu entries: the window shows them in its language (see menuWord).
const QStringList option_list = {QStringLiteral(QT_TRANSLATE_NOOP("menus", "Off")),
                                 QStringLiteral(QT_TRANSLATE_NOOP("menus", "Eu")),
                                 QStringLiteral(QT_TRANSLATE_NOOP("menus", "USA")),
                                 QStringLiteral(QT_TRANSLATE_NOOP("menus", "Pacific"))};

const FieldTable<ClockChoice>& clockFields() {
    static const FieldTable<ClockChoice> fields = {
        codeField<ClockChoice>(FieldForm::Named, "daylight_saving", QT_TRANSLATE_NOOP("fields", "daylight saving"), "rtc_dst",
                               &ClockChoice::rtcDst, &option_list),
        offsetField<ClockChoice>("time_zone", QT_TRANSLATE_NOOP("fields", "time zone"), "time_zone", &ClockChoice::timeZone),
        flagField<ClockChoice>("sync_with_cloud", QT_TRANSLATE_NOOP("fields", "sync with cloud"), "sync_clock_with_cloud",
                               &ClockChoice::syncWithCloud),
    };
    return fields;
}

ClockChoice clockFromRecord(const ojson& jcmd13) {
    ClockChoice c;
    readRecord(clockFields(), jcmd13, c);
    // Without a time zone the gateway has no cloud sync to offer.
    c.syncWithCloud = c.timeZone && c.syncWithCloud;
    return c;
}

std::optional<long long> timeZoneOf(const ojson& jcmd13) {
    return clockFromRecord(jcmd13).timeZone;
}

QByteArray clockWrite(const ClockChoice& choice, const QDateTime& localNow) {
    // Besides the table, ahead of it: the computer's time and its weekday (Monday 0 .. Sunday 6).
    const char* first = clockFields().front().wireKey;
    const ojson arg = writeRequest(
        clockFields(), choice, // no time zone member when the gateway keeps none
        {{"rtc_value",
          QLocale::c().toString(localNow, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString(),
          first},
         {"rtc_weekday", localNow.date().dayOfWeek() - 1, first}});
    return wireBytes(makeCommand(14, arg));
}

} // namespace zelvo::settings
