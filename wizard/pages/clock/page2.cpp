// Date and time (page 2): the gateway's clock, and the clock group's choices with the page's own
// time-zone availability.
#include "wizard/pages/clock/page2.h"

#include "settings/documents/restore.h"

#include "wizard/kit/looks.h"
#include "wizard/kit/page_action.h"
#include "wizard/kit/page_kit.h"

#include "wizard/kit/language.h"
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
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

using settings::timeZoneOf;

Page2::Page2(PageServices& ctx, QWidget* pageArea)
    : Page(ctx, pageArea),
      // The rule, the zone and the sync have widgets of their own; any other clock field is a
      // row below them.
      m_rows(settings::clockFields(), m_frame,
             AllBut{{"daylight_saving", "time_zone", "sync_with_cloud"}}),
      m_poll(
          stop_threads, ctx.timing.clockPoll, [this] { foo(); }, ctx.pollTimers) {
    const PageGrid page =
        titledGrid(m_frame, {202, 100}, QCoreApplication::translate("page2", "2. Date and Time"));
    QGridLayout* grid = page.grid;
    QWidget* host = page.host;
    grid->setHorizontalSpacing(2 * colpadx);

    m_w.clockLine = new QLabel(host);
    // The field label look aligns left whenever the style is applied again; this line asks
    // the style itself for the centre.
    m_w.clockLine->setProperty("centred", true);
    applyLook(m_w.clockLine, Look::FieldLabel, 40);
    m_w.clockLine->setAlignment(Qt::AlignCenter);
    m_w.clockLine->setContentsMargins(5, 5, 5, 5);
    grid->addWidget(m_w.clockLine, 2, 0, 1, 2);
    grid->addWidget(separator(host), 3, 0, 1, 2);

    const auto caption = [&](const char* text, int row) {
        auto* label = new QLabel(QCoreApplication::translate("page2", text), host);
        applyLook(label, Look::FieldLabel);
        label->setContentsMargins(5, 10, 5, 10);
        grid->addWidget(label, row, 0);
    };
    caption(QT_TRANSLATE_NOOP("page2", "Daylight saving time"), 4);
    m_w.dstMenu = menuOf(host, option_list);
    grid->addWidget(m_w.dstMenu, 4, 1, Qt::AlignLeft);
    grid->addWidget(separator(host), 5, 0, 1, 2);

    caption(QT_TRANSLATE_NOOP("page2", "Time zone"), 6);
    m_w.zoneMenu = new QComboBox(host);
    m_w.zoneMenu->addItems(utc_list());
    m_w.zoneMenu->setCurrentIndex(-1);
    m_w.zoneMenu->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_w.zoneMenu, 6, 1, Qt::AlignLeft);

    m_w.syncBox =
        new QCheckBox(QCoreApplication::translate("page2", "Enable sync with cloud"), host);
    m_w.syncBox->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_w.syncBox, 7, 0, Qt::AlignLeft);
    int row = m_rows.place(grid, 8, {}, Qt::AlignLeft);
    grid->addWidget(separator(host), row++, 0, 1, 2);

    m_w.setButton =
        new QPushButton(QCoreApplication::translate("page2", "Set time settings"), host);
    m_w.setButton->setFocusPolicy(Qt::NoFocus);
    grid->addItem(new QSpacerItem(0, 20), row++, 0);
    grid->addWidget(m_w.setButton, row++, 0, 1, 2, Qt::AlignHCenter);
    grid->addItem(new QSpacerItem(0, 20), row++, 0);
    grid->setRowStretch(row, 1);

    connect(m_w.dstMenu, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_dstChoice = m_w.dstMenu->itemData(index).toString();
    });
    connect(m_w.zoneMenu, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            m_zoneChoice = m_w.zoneMenu->itemText(index);
            m_reportedZone.reset();
        }
    });
    connect(m_w.setButton, &QPushButton::clicked, this, [this] { configure(); });

    m_frame->hide();
}

Page2::~Page2() {
    m_poll.stop();
}

void Page2::chooseDst(const QString& text) {
    const int index = option_list.indexOf(text);
    if (index < 0)
        return;
    m_w.dstMenu->setCurrentIndex(index);
    m_dstChoice = text;
}

void Page2::chooseZone(const QString& label) {
    const int index = utc_list().indexOf(label);
    m_w.zoneMenu->setCurrentIndex(index);
    if (index < 0) // an offset with no row: shown as the menu's text all the same
        m_w.zoneMenu->setPlaceholderText(label);
    m_zoneChoice = label;
}

int Page2::show() {
    // At most one clock redraw, however often the page comes back.
    const PagePoll::Generation generation = m_poll.start();
    drawClock();
    m_poll.scheduleNext(generation);

    // While a restore waits, the page starts from what it will write.
    const settings::ClockChoice stored =
        settings::clockToShow(m_ctx.link->snapshot().Jcmd13, host().restore());
    m_rows.fillEmpty(stored);
    if (m_dstChoice.isEmpty()) {
        // A rule outside the list preselects nothing; the clock write then keeps it.
        if (stored.rtcDst >= 0 && stored.rtcDst < option_list.size())
            chooseDst(option_list.at(static_cast<int>(stored.rtcDst)));
    }
    if (const auto zone = stored.timeZone) {
        if (m_zoneChoice.isEmpty()) {
            chooseZone(offsetText(*zone));
            if (!minutesOfLabel(m_zoneChoice))
                m_reportedZone = *zone;
        }
        m_w.syncBox->setChecked(stored.syncWithCloud);
    } else {
        m_w.zoneMenu->setEnabled(false);
        m_w.syncBox->setEnabled(false);
    }

    m_frame->show();
    return 2;
}

void Page2::Clean() {
    m_rows.clear();
    m_dstChoice.clear();
    m_zoneChoice.clear();
    m_reportedZone.reset();
    m_w.dstMenu->setCurrentIndex(-1);
    m_w.zoneMenu->setPlaceholderText(QString());
    m_w.zoneMenu->setCurrentIndex(-1);
    // A gateway without a time zone greyed these out; the next one may have one.
    m_w.zoneMenu->setEnabled(true);
    m_w.syncBox->setEnabled(true);
    m_w.syncBox->setChecked(false);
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
    m_poll.scheduleNext(m_poll.generation());
}

void Page2::drawClock() {
    const qint64 gatewaySeconds = m_ctx.now().toSecsSinceEpoch() + m_ctx.link->snapshot().deltatime;
    m_w.clockLine->setText(clockText(QDateTime::fromSecsSinceEpoch(gatewaySeconds)));
}

settings::ClockChoice Page2::clockChoice() const {
    // What the page has no choice for stays the gateway's.
    settings::ClockChoice choice = settings::clockFromRecord(m_ctx.link->snapshot().Jcmd13);
    if (const int dst = option_list.indexOf(m_dstChoice); dst >= 0)
        choice.rtcDst = dst;
    if (const auto reported = choice.timeZone) {
        const auto chosen = minutesOfLabel(m_zoneChoice);
        choice.timeZone = chosen ? *chosen : m_reportedZone.value_or(*reported);
    }
    choice.syncWithCloud = m_w.syncBox->isChecked();
    m_rows.read(choice);
    return choice;
}

void Page2::configure() {
    m_ctx.link->snapshot().deltatime = 0; // the clock line shows what the gateway is being given
    runPageAction(m_ctx, m_w.setButton->text(), [&](PageAction& action) {
        const settings::ClockChoice choice = clockChoice();
        action.run().write(settings::clockWrite(choice, m_ctx.now().toLocalTime()));
        // Answered: the clock record holds the choices now, so they no longer count as unwritten.
        if (!action.stopped())
            settings::writeRecord(settings::clockFields(), choice, m_ctx.link->snapshot().Jcmd13);
    });
}

void Page2::takeClock(const settings::ClockChoice& choice) {
    if (choice.rtcDst >= 0 && choice.rtcDst < option_list.size())
        chooseDst(option_list.at(static_cast<int>(choice.rtcDst)));
    if (choice.timeZone) {
        chooseZone(offsetText(*choice.timeZone));
        // An offset with no row is sent back as it is, as one the gateway reported.
        if (!minutesOfLabel(m_zoneChoice))
            m_reportedZone = *choice.timeZone;
    }
    m_w.syncBox->setChecked(choice.syncWithCloud);
}

} // namespace zelvo::wizard
