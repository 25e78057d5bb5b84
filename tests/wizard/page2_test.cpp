// The date and time page against the simulated gateway.
#include "page12_fixture.h"
#include "wizard/pages/clock/page2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace zelvo::wizard::testing {
namespace {

using Page2Test = Page12Fixture;

// Exercises the date and time page at two levels: the text helpers alone, then a whole Page2
// driven through its widgets. The page tests set the snapshot or ctx.now first, build the page on
// the fixture's area and call show(), which copies the stored values into the widgets. Tests that
// look at a request clear the gateway's log just before sending, so that configure() or the set
// button accounts for what is counted. Because ctx.now stands in for the system clock, expected
// times can be exact texts.
const QDateTime kTuesday(QDate(2024, 3, 5), QTime(14, 7, 9)); // local time

// tab_ore and utc_list must stay the same length, and each label must survive the trip from
// minutes to text and back. A row whose label and minutes disagree fails here.
TEST(OffsetText, EveryRowTurnsBackIntoItsLabel) {
    ASSERT_EQ(tab_ore.size(), 34u);
    ASSERT_EQ(utc_list().size(), 34);
    for (const TimeZoneRow& row : tab_ore) {
        EXPECT_EQ(offsetText(row.minutes), QString::fromLatin1(row.label));
        EXPECT_EQ(minutesOfLabel(QString::fromLatin1(row.label)), row.minutes);
    }
    EXPECT_EQ(utc_list().front(), "UTC-12:00");
    EXPECT_EQ(utc_list().back(), "UTC+13:00");
}

// The sign is taken once and the rest split by 60: -270 gives 4 hours and 30 minutes, so
// UTC-04:30. The sign must survive zero hours, as -5 shows. Formatting accepts offsets outside the
// table, while the way back knows the table's labels: 17 has a text, but that text yields no
// minutes.
TEST(OffsetText, SignedHoursAndMinutesAlsoOffTheMenu) {
    const std::pair<int, const char*> cases[] = {
        {345, "UTC+05:45"},  {0, "UTC+00:00"},    {-60, "UTC-01:00"},
        {-270, "UTC-04:30"}, {-210, "UTC-03:30"}, {780, "UTC+13:00"},
        {-720, "UTC-12:00"}, {17, "UTC+00:17"},   {-5, "UTC-00:05"},
    };
    for (const auto& [minutes, text] : cases)
        EXPECT_EQ(offsetText(minutes), text) << minutes;
    EXPECT_FALSE(minutesOfLabel("UTC+00:17").has_value());
}

TEST(ClockText, EnglishWhateverTheDesktopLanguage) {
    // The default locale is shared by the whole process, so it is put back at the end; otherwise
    // later tests would run in French.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(clockText(kTuesday), "Tue, 05 Mar 2024 14:07:09");
    EXPECT_EQ(clockText(QDateTime(QDate(2023, 12, 31), QTime(0, 0, 5))),
              "Sun, 31 Dec 2023 00:00:05");
    QLocale::setDefault(before);
}

TEST_F(Page2Test, ShowDrawsTheGatewayClockAndTheStoredChoices) {
    ctx.now = [] { return kTuesday; };
    // deltatime is in seconds and is added to the clock: 14:07:09 plus 3600 is drawn as 15:07:09.
    snapshot().deltatime = 3600;
    Page2 page(ctx, area);
    // Before show() the page counts as stopped and nothing is preselected; index -1 is a combo box
    // without a current row.
    EXPECT_TRUE(page.stop_threads);
    EXPECT_EQ(page.dstChoice(), "");
    EXPECT_EQ(page.widgets().dstMenu->currentIndex(), -1);
    EXPECT_FALSE(page.widgets().syncBox->isChecked());

    EXPECT_EQ(page.show(), 2);
    EXPECT_FALSE(page.stop_threads);
    EXPECT_TRUE(page.redrawRunning());
    EXPECT_EQ(page.widgets().clockLine->text(), "Tue, 05 Mar 2024 15:07:09");
    EXPECT_EQ(page.dstChoice(), "Eu");
    EXPECT_EQ(page.widgets().dstMenu->currentText(), "Eu");
    EXPECT_EQ(page.zoneChoice(), "UTC+01:00");
    EXPECT_EQ(page.widgets().zoneMenu->currentText(), "UTC+01:00");
    EXPECT_TRUE(page.widgets().zoneMenu->isEnabled());
    EXPECT_TRUE(page.widgets().syncBox->isEnabled());
    EXPECT_TRUE(page.widgets().syncBox->isChecked());
    EXPECT_EQ(page.widgets().dstMenu->count(), 4);
    EXPECT_EQ(page.widgets().zoneMenu->count(), 34);
    EXPECT_TRUE(sent(true).empty()); // the page reads the snapshot, it asks nothing
}

// With no choice made by the user, the minutes read by show() must come back out of configure()
// unchanged, even when the menu has no row for them. 345 is 5 * 60 + 45 and is shown as UTC+05:45.
TEST_F(Page2Test, ReportedZonesShowTheirOffsetText) {
    struct Case {
        int minutes;
        const char* shown;
        int sent;
    };
    const Case cases[] = {
        {345, "UTC+05:45", 345},
        {-270, "UTC-04:30", -270},
        {390, "UTC+06:30", 390},
        {17, "UTC+00:17", 17}, // no row: shown all the same and sent back unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minutes);
        snapshot().Jcmd13["time_zone"] = c.minutes;
        Page2 page(ctx, area);
        page.show();
        EXPECT_EQ(page.zoneChoice(), c.shown);
        s_gateway->clearRequests();
        page.configure();
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(sent()[0]["arg"]["time_zone"], c.sent);
    }
}

// The weekday sent starts at Monday = 0, while QDate::dayOfWeek() starts at Monday = 1: Sunday is
// 7 there and 6 in the request.
TEST_F(Page2Test, ConfigureSendsTheLocalClockAndTheChoices) {
    struct Case {
        QDate date;
        int weekday;
    };
    const Case cases[] = {
        {QDate(2024, 3, 4), 0},  // Monday
        {QDate(2024, 3, 5), 1},  // Tuesday
        {QDate(2024, 3, 10), 6}, // Sunday
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        const QDateTime now(c.date, QTime(9, 5, 3));
        // Captured by value, because ctx.now outlives this pass of the loop and the local variable
        // does not.
        ctx.now = [now] { return now; };
        // A difference other than zero makes two things visible: rtc_value must be the unshifted
        // 09:05:03, and sending must set deltatime back to 0.
        snapshot().deltatime = -7200;
        Page2 page(ctx, area);
        page.show();
        page.chooseDst("Pacific");
        // UTC+06:30 is 6 * 60 + 30, the 390 expected in the request.
        page.widgets().zoneMenu->setCurrentIndex(utc_list().indexOf("UTC+06:30"));
        page.widgets().syncBox->setChecked(false);
        s_gateway->clearRequests();
        page.widgets().setButton->click();

        EXPECT_EQ(snapshot().deltatime, 0);
        const auto requests = sent();
        ASSERT_EQ(requests.size(), 1u);
        const ojson& arg = requests[0]["arg"];
        EXPECT_EQ(requests[0]["cmd"], 14);
        EXPECT_EQ(keys(arg), (std::vector<std::string>{"rtc_value", "rtc_weekday", "rtc_dst",
                                                       "time_zone", "sync_clock_with_cloud"}));
        EXPECT_EQ(arg["rtc_value"], now.toString("yyyy-MM-dd'T'HH:mm:ss").toStdString());
        EXPECT_EQ(arg["rtc_weekday"], c.weekday);
        EXPECT_EQ(arg["rtc_dst"], 3);
        EXPECT_EQ(arg["time_zone"], 390);
        EXPECT_EQ(arg["sync_clock_with_cloud"], false);
        // The line is compared byte for byte, so the key order, the blanks after colons and
        // commas, the leading js and the closing carriage return are all part of the contract.
        const std::string expectedRaw =
            "js {\"cmd\": 14, \"arg\": {\"rtc_value\": \"" + arg["rtc_value"].get<std::string>() +
            "\", \"rtc_weekday\": " + std::to_string(c.weekday) +
            ", \"rtc_dst\": 3, \"time_zone\": 390, \"sync_clock_with_cloud\": false}}\r";
        EXPECT_EQ(raw(14).at(0), expectedRaw);
        // From the next tick on the clock line shows the PC's own time.
        page.foo();
        EXPECT_EQ(page.widgets().clockLine->text(), clockText(now));
    }
}

// Without time_zone in the clock record the zone menu and the sync box are disabled together. The
// request then leaves the key out instead of sending a made-up offset, and sends the sync setting
// as false.
TEST_F(Page2Test, ClockRecordWithoutTimeZone) {
    snapshot().Jcmd13.erase("time_zone");
    Page2 page(ctx, area);
    page.show();
    EXPECT_FALSE(page.widgets().zoneMenu->isEnabled());
    EXPECT_FALSE(page.widgets().syncBox->isEnabled());
    EXPECT_EQ(page.zoneChoice(), "");
    s_gateway->clearRequests();
    page.configure();
    const ojson arg = sent().at(0)["arg"];
    EXPECT_EQ(keys(arg), (std::vector<std::string>{"rtc_value", "rtc_weekday", "rtc_dst",
                                                   "sync_clock_with_cloud"}));
    EXPECT_EQ(arg["sync_clock_with_cloud"], false);
    // Nothing enables them again.
    page.hide();
    page.show();
    EXPECT_FALSE(page.widgets().zoneMenu->isEnabled());
    EXPECT_FALSE(page.widgets().syncBox->isEnabled());
}

TEST_F(Page2Test, DaylightRuleOutsideTheListPreselectsNothingAndIsKept) {
    // 9 matches none of the menu's four rules. The menu stays empty, and configure() must fall
    // back on the stored number rather than derive one from index -1.
    snapshot().Jcmd13["rtc_dst"] = 9;
    Page2 page(ctx, area);
    page.show();
    EXPECT_EQ(page.dstChoice(), "");
    EXPECT_EQ(page.widgets().dstMenu->currentIndex(), -1);
    s_gateway->clearRequests();
    page.configure();
    EXPECT_EQ(sent().at(0)["arg"]["rtc_dst"], 9);
}

// The daylight rule and the zone belong to the page once chosen, so a second show() must not
// overwrite them. The sync box is set from the snapshot at each show(), which undoes the
// unchecking.
TEST_F(Page2Test, ChoicesSurviveLeavingWhileTheSyncBoxReturnsToTheGateway) {
    Page2 page(ctx, area);
    page.show();
    page.chooseDst("USA");
    page.widgets().zoneMenu->setCurrentIndex(utc_list().indexOf("UTC-03:30"));
    page.widgets().syncBox->setChecked(false);
    EXPECT_TRUE(page.hide());
    EXPECT_TRUE(page.stop_threads);
    EXPECT_FALSE(page.redrawRunning());
    page.show();
    EXPECT_EQ(page.dstChoice(), "USA");
    EXPECT_EQ(page.zoneChoice(), "UTC-03:30");
    EXPECT_TRUE(page.widgets().syncBox->isChecked());
}

TEST_F(Page2Test, StopFlagSetElsewhereEndsTheRedraw) {
    Page2 page(ctx, area);
    page.show();
    ASSERT_TRUE(page.redrawRunning());
    page.stop_threads = true; // as the close operations do
    // The timer still fires once, but its handler looks at the flag before it draws: no tick is
    // counted and the redraw is not scheduled again.
    EXPECT_EQ(pollTimers.fire(), 1);
    EXPECT_EQ(page.ticks(), 0);
    EXPECT_FALSE(page.redrawRunning());
}

} // namespace
} // namespace zelvo::wizard::testing
