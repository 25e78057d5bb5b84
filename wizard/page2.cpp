/*
 * Shows the gateway's clock as it ticks and sends it a new time, daylight saving rule, time zone
 * and cloud sync setting. Showing the page starts a poll whose step redraws the clock line and
 * arms the next step; hiding the page stops it. The menus start from the snapshot's Jcmd13 record,
 * but only while no choice is held, so choices outlast leaving the page. The button gathers the
 * choices into one command and falls back on the record where a menu gives no usable value.
 */
#include "zelvo/wizard/page2.h"

#include "zelvo/wizard/looks.h"
#include "zelvo/wizard/page_kit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace zelvo::wizard {

// The position in this list is the number read and written as rtc_dst, so "USA" stands for 2.
// Reordering the entries would change what the gateway is told.
const QStringList option_list = {QStringLiteral("Off"), QStringLiteral("Eu"), QStringLiteral("USA"),
                                 QStringLiteral("Pacific")};

// Labels must be spelled exactly as offsetText writes them, since an offset from the record finds
// its row by comparing text. The row order is also the menu order.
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

// Turns minutes into a label: -270 has magnitude 270, which gives 4 hours and 30 minutes, so
// "UTC-04:30". Zero takes the plus sign.
QString offsetText(long long minutes) {
    // The negation is done in unsigned arithmetic because the lowest long long has no positive
    // counterpart.
    const unsigned long long magnitude = minutes < 0
                                             ? 0ULL - static_cast<unsigned long long>(minutes)
                                             : static_cast<unsigned long long>(minutes);
    return QStringLiteral("UTC%1%2:%3")
        .arg(minutes >= 0 ? QLatin1Char('+') : QLatin1Char('-'))
        .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 60, 2, 10, QLatin1Char('0'));
}

// Only an exact label matches; an offset without a row, such as "UTC+01:30", gives nothing, and
// callers rely on that to notice it.
std::optional<int> minutesOfLabel(const QString& label) {
    for (const TimeZoneRow& row : tab_ore)
        if (label == QLatin1String(row.label))
            return row.minutes;
    return std::nullopt;
}

QString clockText(const QDateTime& localTime) {
    return QLocale::c().toString(localTime, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
}

namespace {

// The clock record's time zone in minutes, when it holds one.
std::optional<long long> timeZoneOf(const ojson& clock) {
    if (!clock.is_object())
        return std::nullopt;
    const auto it = clock.find("time_zone");
    if (it == clock.end() || !it->is_number())
        return std::nullopt;
    // A fractional number is rounded to the nearest minute, so 59.6 becomes 60.
    if (it->is_number_float())
        return std::llround(it->get<double>());
    // Capped before the cast, so a huge unsigned value cannot turn negative.
    if (it->is_number_unsigned())
        return static_cast<long long>(std::min<unsigned long long>(
            it->get<unsigned long long>(), static_cast<unsigned long long>(LLONG_MAX)));
    return it->get<long long>();
}

} // namespace

// Builds the widgets only. Values from the gateway are read in show(), which also starts the poll.
Page2::Page2(WizardContext& ctx, QWidget* pageArea)
    : Page(ctx, pageArea), m_poll(stop_threads, ctx.timing.clockPoll, [this] { foo(); }) {
    QGridLayout* grid = gridOf(m_frame);
    QWidget* host = grid->parentWidget();
    grid->setColumnMinimumWidth(0, 202);
    grid->setColumnMinimumWidth(1, 100);
    grid->setHorizontalSpacing(2 * colpadx);

    auto* title = new QLabel(QStringLiteral("2. Date and Time"), host);
    applyLook(title, Look::Standard);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(separator(host), 1, 0, 1, 2);

    clockLine = new QLabel(host);
    applyLook(clockLine, Look::FieldLabel, 40);
    clockLine->setAlignment(Qt::AlignCenter);
    clockLine->setContentsMargins(5, 5, 5, 5);
    grid->addWidget(clockLine, 2, 0, 1, 2);
    grid->addWidget(separator(host), 3, 0, 1, 2);

    const auto caption = [&](const char* text, int row) {
        auto* label = new QLabel(QString::fromLatin1(text), host);
        applyLook(label, Look::FieldLabel);
        label->setContentsMargins(5, 10, 5, 10);
        grid->addWidget(label, row, 0);
    };
    caption("Daylight saving time", 4);
    dstMenu = new QComboBox(host);
    dstMenu->addItems(option_list);
    dstMenu->setCurrentIndex(-1);
    dstMenu->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(dstMenu, 4, 1, Qt::AlignLeft);
    grid->addWidget(separator(host), 5, 0, 1, 2);

    caption("Time zone", 6);
    zoneMenu = new QComboBox(host);
    zoneMenu->addItems(utc_list());
    zoneMenu->setCurrentIndex(-1);
    zoneMenu->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(zoneMenu, 6, 1, Qt::AlignLeft);

    syncBox = new QCheckBox(QStringLiteral("Enable sync with cloud"), host);
    syncBox->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(syncBox, 7, 0, Qt::AlignLeft);
    grid->addWidget(separator(host), 8, 0, 1, 2);

    setButton = new QPushButton(QStringLiteral("Set time settings"), host);
    setButton->setFocusPolicy(Qt::NoFocus);
    grid->addItem(new QSpacerItem(0, 20), 9, 0);
    grid->addWidget(setButton, 10, 0, 1, 2, Qt::AlignHCenter);
    grid->addItem(new QSpacerItem(0, 20), 11, 0);
    grid->setRowStretch(12, 1);

    // Connected after the menus were filled and cleared, so the entry Qt selects while filling is
    // not taken for a choice. Index -1 is ignored, which keeps the choice held so far.
    connect(dstMenu, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_dstChoice = dstMenu->itemText(index);
    });
    connect(zoneMenu, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            m_zoneChoice = zoneMenu->itemText(index);
            // Picking a row drops the exact offset remembered from the record; from here on the
            // row's minutes count.
            m_reportedZone.reset();
        }
    });
    connect(setButton, &QPushButton::clicked, this, [this] { configure(); });

    m_frame->hide();
}

Page2::~Page2() {
    m_poll.stop();
}

void Page2::chooseDst(const QString& text) {
    const int index = option_list.indexOf(text);
    if (index < 0)
        return;
    dstMenu->setCurrentIndex(index);
    // Set here as well because Qt sends no change signal when the index stays the same.
    m_dstChoice = text;
}

// For a label with no row the index is -1, so the handler stores nothing; the placeholder shows
// the label and m_zoneChoice is set here.
void Page2::chooseZone(const QString& label) {
    const int index = utc_list().indexOf(label);
    zoneMenu->setCurrentIndex(index);
    if (index < 0) // an offset with no row: shown as the menu's text all the same
        zoneMenu->setPlaceholderText(label);
    m_zoneChoice = label;
}

int Page2::show() {
    // At most one clock redraw, however often the page comes back.
    const PagePoll::Generation generation = m_poll.start();
    // Drawn at once, so the line is right before the first period has passed.
    drawClock();
    m_poll.scheduleNext(generation);

    const ojson& clock = m_ctx.link->snapshot().Jcmd13;
    if (m_dstChoice.isEmpty()) {
        // A rule outside the list preselects nothing; the clock write then keeps it.
        const auto dst = integerMember(clock, "rtc_dst");
        // The range is checked before the cast and the lookup, so neither a negative nor an
        // oversized number reaches the list.
        if (dst && *dst >= 0 && *dst < option_list.size())
            chooseDst(option_list.at(static_cast<int>(*dst)));
    }
    if (const auto zone = timeZoneOf(clock)) {
        if (m_zoneChoice.isEmpty()) {
            // 330 gives "UTC+05:30" and selects that row. 90 gives "UTC+01:30", which has no row,
            // so the 90 is kept in m_reportedZone for configure() to send back unchanged.
            chooseZone(offsetText(*zone));
            if (!minutesOfLabel(m_zoneChoice))
                m_reportedZone = *zone;
        }
        syncBox->setChecked(truthy(clock, "sync_clock_with_cloud"));
    } else {
        // Without a usable time_zone in the record there is nothing to start from, and configure()
        // then leaves that member out of its command.
        zoneMenu->setEnabled(false);
        syncBox->setEnabled(false);
    }

    m_frame->show();
    return 2;
}

bool Page2::hide(Direction) {
    m_poll.stop();
    m_frame->hide();
    return true;
}

std::chrono::milliseconds Page2::stopPolls() {
    m_poll.stop(); // a redraw step never waits for the gateway
    return std::chrono::milliseconds(0);
}

void Page2::foo() {
    if (stop_threads)
        return;
    drawClock();
    ++m_ticks;
    // The current generation is enough here: the step waits for no reply, so no newer poll can
    // begin while it runs.
    m_poll.scheduleNext(m_poll.generation());
}

void Page2::drawClock() {
    // deltatime is added in seconds, so 120 puts the line two minutes ahead of this computer's
    // clock. The sum is then shown in the computer's local time.
    const qint64 gatewaySeconds = m_ctx.now().toSecsSinceEpoch() + m_ctx.link->snapshot().deltatime;
    clockLine->setText(clockText(QDateTime::fromSecsSinceEpoch(gatewaySeconds)));
}

// The time sent is this computer's local time; the chosen zone travels beside it in time_zone and
// does not shift it.
void Page2::configure() {
    DeviceSnapshot& s = m_ctx.link->snapshot();
    s.deltatime = 0; // the clock line shows what the gateway is being given
    const QDateTime now = m_ctx.now().toLocalTime();

    ojson arg = ojson::object();
    // The C locale keeps the digits and layout the same whatever the desktop's language.
    arg["rtc_value"] =
        QLocale::c().toString(now, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toStdString();
    arg["rtc_weekday"] = now.date().dayOfWeek() - 1; // Monday 0 .. Sunday 6
    const int dst = option_list.indexOf(m_dstChoice);
    // With no listed rule chosen, the record's own number goes back, so a 7 stays 7; 0 is sent
    // only when the record holds none.
    arg["rtc_dst"] = dst >= 0 ? dst : integerMember(s.Jcmd13, "rtc_dst").value_or(0);
    if (const auto reported = timeZoneOf(s.Jcmd13)) {
        const auto chosen = minutesOfLabel(m_zoneChoice);
        // A listed label gives its row's minutes. Otherwise the offset remembered by show() is
        // sent, and failing that the one now in the record.
        arg["time_zone"] = chosen ? *chosen : m_reportedZone.value_or(*reported);
    }
    arg["sync_clock_with_cloud"] = syncBox->isChecked();
    m_ctx.link->WriteCmd(wireBytes(makeCommand(14, arg)));
}

} // namespace zelvo::wizard
