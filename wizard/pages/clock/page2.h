#pragma once
// The date and time page (page 2): the gateway clock, daylight saving, time zone, cloud sync.
#include "settings/groups/values.h"
#include "wizard/kit/field_rows.h"
#include "wizard/kit/language.h"
#include "wizard/kit/page.h"
#include "wizard/kit/page_poll.h"

#include <QStringList>
#include <array>
#include <atomic>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace zelvo::wizard {

// The daylight-saving rules, the 34 time zones and their labels.
using settings::minutesOfLabel;
using settings::offsetText;
using settings::option_list;
using settings::tab_ore;
using settings::TimeZoneRow;
using settings::utc_list;

class Page2 : public Page {
public:
    Page2(PageServices& ctx, QWidget* pageArea);
    ~Page2() override;

    int show() override;
    // Always leaves; stops the clock redraw.
    bool hide(Direction direction = Direction::Fort) override;
    void Clean() override;
    std::chrono::milliseconds stopPolls() override;

    // The clock write (command 14): PC time, rule, time zone, cloud sync.
    void configure();
    // The rule, time zone and cloud sync the clock write carries.
    settings::ClockChoice clockChoice() const;
    // The menus and the box take a restore's clock choices.
    void takeClock(const settings::ClockChoice& choice);
    // One tick of the clock redraw.
    void foo();

    // True while the clock redraw is stopped (also set by the close operations).
    std::atomic<bool> stop_threads{true};

    // The page's widgets, for tests and the language tour.
    struct Widgets {
        QLabel* clockLine = nullptr;
        QComboBox* dstMenu = nullptr;
        QComboBox* zoneMenu = nullptr;
        QCheckBox* syncBox = nullptr; // "Enable sync with cloud"
        QPushButton* setButton = nullptr;
    };
    const Widgets& widgets() const { return m_w; }

    // The choices as texts; empty until the first show.
    QString dstChoice() const { return m_dstChoice; }
    QString zoneChoice() const { return m_zoneChoice; }
    void chooseDst(const QString& text);
    void chooseZone(const QString& label);
    bool redrawRunning() const { return m_poll.scheduled(); }
    int ticks() const { return m_ticks; } // clock lines drawn by the redraw so far

private:
    void drawClock();

    Widgets m_w;
    FieldRows<settings::ClockChoice> m_rows; // clock fields without a widget of their own
    PagePoll m_poll;
    int m_ticks = 0;
    QString m_dstChoice;
    QString m_zoneChoice;
    // A reported time zone that has no row: sent back unchanged while it is the choice.
    std::optional<long long> m_reportedZone;
};

} // namespace zelvo::wizard
