#pragma once
// The controllers page (page 3): the controllers of one port group at a time with their
// live status, the fields the apply page and the profile transfer read, the five-second
// controller list poll and automatic addressing.
#include "settings/groups/values.h"
#include "settings/sequences/list_refresh.h"
#include "wizard/kit/page.h"
#include "wizard/kit/page_poll.h"
#include "wizard/pages/controllers/controller_popups.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QWidget;

namespace zelvo::wizard {

class TransferProgress;

// The port-group menu texts in menu order (`option_list`); the position of the chosen text
// selects the port group and the layout.
const QStringList& portGroupChoices();
inline constexpr int kCustomChoice = 5; // "Custom": group 4 in the custom layout
// The port group a menu position shows.
int portGroupOf(int choicePosition);

// One controller row (`statusdev` record). Created the first time a refresh meets its port
// group position, reused by every refresh, dropped only by Clean. The row edits are `name`,
// `serial_number`, `virt`, `customenab`, `Add` and `com_port`; the profile transfer reads
// `ordinal` and `Profile`.
struct ControllerRow {
    ControllerRow() = default;
    ~ControllerRow();
    ControllerRow(const ControllerRow&) = delete;
    ControllerRow& operator=(const ControllerRow&) = delete;

    QString status; // the text `label` shows
    QString info;   // the text the tooltip shows
    QLabel* label = nullptr;
    // 2 a real device; 1 a virtual device enabled, 0 disabled. Taken from the gateway when
    // the row is made; afterwards only the group layout's "Enable" box changes it.
    int virt = 2;
    int customenab = 0; // custom device enabled (the custom layout's "Enable" box)
    std::unique_ptr<CreateEraserWin> winres;
    std::unique_ptr<CreateToolTip> ttp;
    QLabel* labadd = nullptr;      // "Addr. N"
    QLineEdit* com_port = nullptr; // custom device port: bus 0..3 or a dotted IPv4 address
    QLineEdit* Add = nullptr;      // custom device Modbus address
    QString Profile;               // the profile text, for controllers that can be custom
    QLabel* LabProfile = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* serial_number = nullptr;
    QPushButton* MyButton = nullptr; // "Load"
    QCheckBox* virtBox = nullptr;    // "Enable" bound to `virt`
    QCheckBox* customBox = nullptr;  // "Enable" bound to `customenab`
    // 1-based count of the controllers met, groups 0 to 4 in order, when the row was made.
    int ordinal = 0;

private:
    friend class Page3;
    std::vector<QPointer<QWidget>> m_widgets; // everything the row made
    QString m_statusColour;                   // the colour `label` shows its status in
};

class Page3 : public Page {
    Q_OBJECT
public:
    Page3(PageServices& ctx, QWidget* pageArea);
    ~Page3() override;

    // Refreshes at once (the first poll tick, to its end), offers the port groups, shows
    // "Internal" and returns 3. However often the page comes back, one poll runs.
    int show() override;
    // Stops the poll and always leaves.
    bool hide(Direction direction = Direction::Fort) override;
    std::chrono::milliseconds stopPolls() override;
    // Drops every row (and closes their pop-ups), so another gateway gets fresh rows.
    void Clean() override;

    // Makes missing rows, fills empty fields, statuses and `firstfree` from Jcmd11Full.
    void UpdateData();
    // Lays out the chosen group's rows (after a row update).
    void UpdateView();
    // "Autoaddress": gives the first free position of the shown serial bus to the gateway.
    void AutoAdress();
    // One poll tick: reads the controller list off the GUI thread, then refreshes.
    void foo();
    // Replaces the menu's entries; with a position, selects that entry of the full list.
    void _reset_option_menu(const QStringList& texts, std::optional<int> position = {});

    // The profile transfer pauses the poll while it sends and resumes it afterwards; the
    // resume refreshes at once and arms the poll again, one poll as ever.
    void pausePoll();
    void resumePoll();

    // "Load" of a custom row, with the row's (ordinal, `Profile` text): pauses the poll, shows
    // "WAIT!!!!" in the row, asks for a workbook and uploads it (settings::uploadProfile) with
    // the progress window up while a table is sent, says "Done!" when the gateway acknowledged
    // both tables, shows the box of any failure, and resumes the poll whatever happened. Runs
    // to its end on the GUI thread; the window takes no other input meanwhile.
    void LoadProfile(const std::pair<int, QString>& pair);
    // The progress window of the table being sent; null when no table is being sent.
    TransferProgress* transferProgress() const;

    // The rows take a restore's edits, by port group and position; rows the list has not
    // shown yet are made first.
    void takeRows(const settings::RowEdits& rows);
    // What the rows hold, by port group and position: the edits the apply sequence writes.
    settings::RowEdits rowEdits() const;

    int cnterr() const { return m_cnterr; } // failed refreshes not yet made up by good ones
    // False at construction: no poll has run, but none is known to be stopped either.
    std::atomic<bool> stop_threads{false};

    // The page's widgets, for tests and the language tour.
    struct Widgets {
        QComboBox* menu = nullptr;
        QPushButton* autoButton = nullptr;
        // Above the rows, shown only while the list is not current: since when and why.
        QLabel* staleLine = nullptr;
        // The controller rows by port group and position.
        std::array<std::vector<std::unique_ptr<ControllerRow>>, 5> statusdev;
    };
    const Widgets& widgets() const { return m_w; }

    const settings::ListStaleness& listStaleness() const { return m_listAge; }
    int choicePosition() const; // of the chosen text in the full list; -1 for none
    bool pollScheduled() const { return m_poll.scheduled(); }
    int refreshes() const { return m_refreshes; } // poll ticks ended so far, good or failed
    // The rows placed by the last view build, in the order placed.
    const std::vector<ControllerRow*>& placedRows() const { return m_placedRows; }
    QWidget* rowsArea() const;

signals:
    // After each poll tick's end, good or failed (the rows are up to date).
    void refreshed();
    // After the progress window took a chunk's acknowledgement.
    void chunkAcknowledged();

private:
    std::unique_ptr<ControllerRow> makeRow(int group, int position, int ordinal,
                                           const ojson& entry);
    void fillRow(ControllerRow& row, const ojson& entry);
    void setStatus(ControllerRow& row, const QString& text, bool green);
    void placeGroupRow(ControllerRow& row, int r, bool internal);
    void placeCustomRow(ControllerRow& row, int r);
    QWidget* transient(QWidget* widget);
    void tickNow(PagePoll::Generation generation);
    // One refresh's end: the list read, or why none came.
    void takeRefresh(std::optional<ControllerList> list, const QString& failure,
                     PagePoll::Generation generation);

    ControllerRow* rowOfOrdinal(int ordinal) const;

    Widgets m_w;
    std::array<int, 5> m_firstfree{}; // the first free address of each port group
    int m_cnterr = 0;
    PagePoll m_poll;
    std::unique_ptr<TransferProgress> m_progress;
    QWidget* m_rowsHost = nullptr;
    QScrollArea* m_scroll = nullptr;
    QGridLayout* m_rowsGrid = nullptr;
    std::vector<ControllerRow*> m_placedRows;
    std::vector<QPointer<QWidget>> m_transient; // captions and separators of the layout
    bool m_fillingMenu = false;
    int m_refreshes = 0;
    settings::ListStaleness m_listAge;
};

} // namespace zelvo::wizard
