// The controllers page: port-group menu, controller rows, the controller list poll and
// automatic addressing.
#include "wizard/pages/controllers/page3.h"

#include "wizard/kit/looks.h"
#include "wizard/kit/page_action.h"
#include "wizard/kit/page_kit.h"
#include "wizard/pages/controllers/transfer_progress.h"
#include "zelvo/link/controllers.h"
#include "zelvo/link/hand_off.h"
#include "zelvo/link/wire.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <utility>

namespace zelvo::wizard {

namespace {

// Polls the gateway's controller list and keeps a row of widgets for each controller, grouped by
// port. A read is either waited for in tickNow or requested in foo and decoded on the pool; both
// ways end in takeRefresh, which stores the list in the link's snapshot, has UpdateData make and
// refill rows, and schedules the next read. UpdateView then lays out the rows of the chosen menu
// entry, remaking the grid but keeping the rows, so typed text survives. Each start of the poll
// opens a generation, and answers carrying an older one are dropped.
constexpr int kGroups = 5;
constexpr int kRowsHeight = 520; // the rows scroll beyond this height

// The field label look aligns left; these labels' texts go right.
constexpr const char* kRightText = "qproperty-alignment: 'AlignRight | AlignVCenter';";

// Compared with the untranslated status text of the list; a controller with any other status is
// shown in red.
const QString kOnLine = QStringLiteral("On Line");

} // namespace

// The order matters: positions in this list choose the port group, the layout of the rows and
// whether "Autoaddress" is offered. The texts stay untranslated here so that they can serve as
// keys.
const QStringList& portGroupChoices() {
    static const QStringList choices{QStringLiteral(QT_TRANSLATE_NOOP("menus", "Internal")),
                                     QStringLiteral(QT_TRANSLATE_NOOP("menus", "Com 1")),
                                     QStringLiteral(QT_TRANSLATE_NOOP("menus", "Com 2")),
                                     QStringLiteral(QT_TRANSLATE_NOOP("menus", "Com 3")),
                                     QStringLiteral(QT_TRANSLATE_NOOP("menus", "Vitual Devices")),
                                     QStringLiteral(QT_TRANSLATE_NOOP("menus", "Custom"))};
    return choices;
}

// Six menu entries map onto five groups. Positions 0 to 4 are their own group, and position 5
// ("Custom") is clamped to 4, so it shows the same controllers as the entry before it in another
// layout. No choice (-1) gives group 0.
int portGroupOf(int choicePosition) {
    return std::clamp(choicePosition, 0, kGroups - 1);
}

// The widgets are children of the rows area, which may have deleted them already. The QPointers
// are null in that case, and deleting null does nothing.
ControllerRow::~ControllerRow() {
    winres.reset(); // closes an open erase pop-up before its link goes
    ttp.reset();
    for (const QPointer<QWidget>& widget : m_widgets)
        delete widget.data();
}

// --- page ----------------------------------------------------------------------------------

Page3::Page3(PageServices& ctx, QWidget* pageArea)
    : Page(ctx, pageArea),
      m_poll(
          stop_threads, ctx.timing.controllersPoll, [this] { foo(); }, ctx.pollTimers) {
    const PageGrid page =
        titledGrid(m_frame, {100, 100}, QCoreApplication::translate("page3", "3. Controllers"), 30);
    QGridLayout* grid = page.grid;
    QWidget* host = page.host;
    grid->setHorizontalSpacing(2 * colpadx);
    grid->setVerticalSpacing(2 * colpady);

    m_w.menu = new QComboBox(host);
    m_w.menu->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_w.menu, 2, 0, Qt::AlignLeft);
    m_w.autoButton = button(QCoreApplication::translate("page3", "Autoaddress"), host);
    grid->addWidget(m_w.autoButton, 2, 1, Qt::AlignRight);
    m_w.autoButton->hide();
    grid->setRowMinimumHeight(3, colpady);
    m_w.staleLine = fieldLabel(QString(), host);
    m_w.staleLine->setWordWrap(true);
    m_w.staleLine->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    grid->addWidget(m_w.staleLine, 3, 0, 1, 2);
    m_w.staleLine->hide();

    m_scroll = new QScrollArea(host);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    // Made without a parent because setWidget below hands its ownership to the scroll area.
    m_rowsHost = new QWidget;
    m_rowsHost->setObjectName(QStringLiteral("controllerRows"));
    m_scroll->setWidget(m_rowsHost);
    // The rows sit on the page's own background, not on the scroll area's.
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which switches this property on for the widget it is given.
    m_rowsHost->setAutoFillBackground(false);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, #controllerRows { background: transparent; }"));
    grid->addWidget(m_scroll, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);

    // UpdateView runs here for a choice made by the user. While _reset_option_menu refills the
    // menu the flag is set, and that method builds the view itself, once.
    connect(m_w.menu, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!m_fillingMenu)
            UpdateView();
    });
    connect(m_w.autoButton, &QPushButton::clicked, this, [this] { AutoAdress(); });
    m_frame->hide();
}

// The poll stops before the rows go, so that no tick fills rows that are being dropped. Clearing
// them here also closes an open erase pop-up while the page's members still exist.
Page3::~Page3() {
    m_poll.stop();
    for (auto& rows : m_w.statusdev)
        rows.clear();
}

QWidget* Page3::rowsArea() const {
    return m_rowsHost;
}

// Looks the chosen text up in the full list instead of returning the menu's index, so the
// numbering is that of portGroupChoices even when the menu holds a shorter list. Gives -1 when
// nothing is chosen.
int Page3::choicePosition() const {
    return m_w.menu->currentIndex() < 0 ? -1 : portGroupChoices().indexOf(chosenEntry(m_w.menu));
}

// The first read is waited for, because the menu depends on its result: with no controller in
// group 2 just "Internal" and "Com 1" are offered, otherwise the full list. Choosing position 0
// then builds the view before the frame appears.
int Page3::show() {
    // A new generation: a tick of an earlier visit still scheduled or under way ends here.
    tickNow(m_poll.start());
    const QStringList& all = portGroupChoices();
    if (m_ctx.link->snapshot().Jcmd11Full.groups[2].empty())
        _reset_option_menu(all.mid(0, 2), 0);
    else
        _reset_option_menu(all, 0);
    m_frame->show();
    return 3;
}

// The rows and what was typed into them are kept for the next visit; Clean is what drops them.
bool Page3::hide(Direction) {
    m_poll.stop();
    m_frame->hide();
    return true;
}

std::chrono::milliseconds Page3::stopPolls() {
    // A controllers step may be in the middle of its exchange when the poll was running.
    return m_poll.stop() ? m_ctx.waits.quitPollWait : std::chrono::milliseconds(0);
}

// Dropping the rows lets the next list fill the fields afresh, since fillRow leaves a field with
// text in it alone. m_placedRows holds plain pointers to the rows and is walked by the next
// UpdateView, so it is emptied before they are destroyed.
void Page3::Clean() {
    m_listAge = {};
    m_w.staleLine->hide();
    m_placedRows.clear();
    for (auto& rows : m_w.statusdev)
        rows.clear();
    m_firstfree.fill(0);
}

void Page3::pausePoll() {
    m_poll.stop();
}

// Unlike show, this does not wait for the read. The poll has to be started first: foo returns at
// once while stop_threads is set, and it takes its generation from the running poll.
void Page3::resumePoll() {
    m_poll.start();
    foo();
}

// Replaces the menu's entries. `position` counts in portGroupChoices and is turned into the menu's
// own index by way of the entry's text. Without a position the menu is left with nothing chosen
// and the view is not rebuilt.
void Page3::_reset_option_menu(const QStringList& texts, std::optional<int> position) {
    // Clearing and filling a combo box changes its current index by itself; without the flag each
    // such change would rebuild the view from a half-filled menu.
    m_fillingMenu = true;
    m_w.menu->clear();
    setMenuEntries(m_w.menu, texts);
    m_w.menu->setCurrentIndex(-1);
    m_fillingMenu = false;
    if (position) {
        const int index = entryPosition(m_w.menu, portGroupChoices().value(*position));
        m_fillingMenu = true;
        m_w.menu->setCurrentIndex(index);
        m_fillingMenu = false;
        // Called directly because the signal handler is held off above, and because setting an
        // index that is already current would send no signal.
        UpdateView();
    }
}

// --- poll ----------------------------------------------------------------------------------

void Page3::tickNow(PagePoll::Generation generation) {
    // Blocks until the read is over. A reply that is missing and one that does not decode both
    // leave `list` empty, and so both count as a failed refresh with a reason.
    const Reply reply = m_ctx.link->readControllers();
    std::optional<ControllerList> list = reply ? decodeControllerRead(*reply) : std::nullopt;
    const QString failure = list ? QString() : settings::refreshFailureReason(reply);
    takeRefresh(std::move(list), failure, generation);
}

void Page3::foo() {
    if (stop_threads)
        return;
    // Taken before the request goes out, so the answer can be matched with the visit that asked
    // for it.
    const PagePoll::Generation generation = m_poll.generation();
    m_ctx.link->readControllersAsync(this, [this, generation](Reply reply) {
        if (!m_poll.current(generation))
            return; // a poll of an earlier visit: the one running now owns the list
        // Decoding 250 controllers takes a few milliseconds: not on the GUI thread.
        QPointer<Page3> self(this);
        // The generation is checked a second time after decoding, since the page can be left or
        // its poll restarted while the worker is busy.
        runOnPool([self, reply, generation] {
            std::optional<ControllerList> list =
                reply ? decodeControllerRead(*reply) : std::nullopt;
            QString failure = list ? QString() : settings::refreshFailureReason(reply);
            // `self` is tested in the posted call, not on the worker: a QPointer does not protect
            // against the page being deleted on another thread between the test and the use.
            postTo(qApp, [self, list = std::move(list), failure, generation]() mutable {
                if (self && self->m_poll.current(generation))
                    self->takeRefresh(std::move(list), failure, generation);
            });
        });
    });
}

// Takes the outcome of one read, with `failure` used when there is no list. The list age is
// updated before UpdateData because setStatus reads it to choose the colour; after a failure
// UpdateData goes over the old list again, which is what turns the statuses grey.
void Page3::takeRefresh(std::optional<ControllerList> list, const QString& failure,
                        PagePoll::Generation generation) {
    ++m_refreshes;
    // Until a refresh succeeds, the rows show what the gateway said last: the line above them
    // says since when, and the statuses are greyed.
    settings::noteRefresh(m_listAge, m_ctx.now(),
                          list ? std::nullopt : std::optional<QString>(failure));
    m_w.staleLine->setText(settings::staleListText(m_listAge));
    m_w.staleLine->setVisible(m_listAge.stale());
    if (list) {
        // Freeing the previous list's few thousand members is left to a worker too.
        auto previous = std::make_shared<ControllerList>(
            std::exchange(m_ctx.link->snapshot().Jcmd11Full, std::move(*list)));
        // The task has an empty body: its work is letting go of the captured list, which then is
        // freed on the worker.
        runOnPool([previous = std::move(previous)]() mutable {});
    }
    m_cnterr = settings::countRefresh(m_cnterr, list.has_value());
    // Once the count of failures is fatal, the poll is stopped before the fatal handler is called,
    // and the return skips both the next read and the refreshed signal.
    if (!list && settings::refreshFailuresFatal(m_cnterr)) {
        m_poll.stop();
        if (m_ctx.CloseForFatal)
            m_ctx.CloseForFatal(FatalFault::ControllersPoll);
        return;
    }
    UpdateData();
    // The next read is scheduled only after this one has been taken in, so the reads of one
    // generation follow each other and a slow gateway stretches the interval. A failed refresh
    // that is not fatal is scheduled and signalled like a good one.
    m_poll.scheduleNext(generation);
    emit refreshed();
}

// --- rows ----------------------------------------------------------------------------------

std::unique_ptr<ControllerRow> Page3::makeRow(int group, int position, int ordinal,
                                              const ojson& e) {
    auto row = std::make_unique<ControllerRow>();
    // The handlers below and the tooltip keep this pointer or the address of a member, so the row
    // has to stay at its address for as long as it lives.
    ControllerRow* r = row.get();
    QWidget* host = m_rowsHost;
    // Every widget of the row is made through this helper. m_widgets is the list that the
    // destructor deletes and UpdateView hides, so a widget missing from it would stay on the page
    // when another group is chosen.
    const auto own = [r](auto* widget) {
        widget->hide(); // placed by the next view build
        r->m_widgets.emplace_back(widget);
        return widget;
    };
    // The ordinal counts from 1 across the groups, while `position` counts from 0 within its
    // group. With two controllers in group 0, the first one of group 1 gets ordinal 3 and is
    // labelled "Addr. 1".
    r->ordinal = ordinal;
    r->label = own(fieldLabel(QString(), host));
    r->label->setTextFormat(Qt::RichText);
    r->label->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(QLatin1String(kRightText)));
    r->labadd =
        own(new QLabel(QCoreApplication::translate("page3", "Addr. %1").arg(position + 1), host));
    applyLook(r->labadd, Look::Link);
    r->labadd->setCursor(Qt::PointingHandCursor);
    r->name = own(entry(host));
    r->serial_number = own(entry(host));
    r->Add = own(entry(host));
    r->com_port = own(entry(host));
    r->LabProfile = own(fieldLabel(QString(), host));
    r->LabProfile->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(QLatin1String(kRightText)));
    r->MyButton = own(button(QCoreApplication::translate("page3", "Load"), host));
    r->virtBox = own(new QCheckBox(QCoreApplication::translate("page3", "Enable"), host));
    r->customBox = own(new QCheckBox(QCoreApplication::translate("page3", "Enable"), host));
    for (QCheckBox* box : {r->virtBox, r->customBox})
        box->setFocusPolicy(Qt::NoFocus);

    // The state is 0, 1 or 2. The box stands for 0 and 1; at 2 the row shows its status label in
    // place of the box, and the handler below cannot produce that value.
    r->virt = settings::virtualState(e);
    r->virtBox->setChecked(r->virt == 1);
    connect(r->virtBox, &QCheckBox::toggled, this, [r](bool on) { r->virt = on ? 1 : 0; });
    connect(r->customBox, &QCheckBox::toggled, this, [r](bool on) { r->customenab = on ? 1 : 0; });
    // A custom device's address and port are marked as typed when the gateway cannot take them
    // as they are (what the apply then writes is the settings layer's rule).
    const auto markAs = [](QLineEdit* e, bool (*accepted)(const QString&)) {
        connect(e, &QLineEdit::textChanged, e, [e, accepted](const QString& text) {
            const Look look = accepted(text) ? Look::Standard : Look::Invalid;
            if (lookOf(e) != look) // restyling re-polishes: only on a change
                applyLook(e, look);
        });
    };
    // Connected before the row is first filled, so the values that come from the gateway are
    // checked as well as typed ones.
    markAs(r->Add, &settings::customAddressAccepted);
    markAs(r->com_port, &settings::customPortAccepted);
    connect(r->MyButton, &QPushButton::clicked, this, [this, r] {
        LoadProfile({r->ordinal, r->Profile});
    });
    // The tooltip gets the address of the row's info text. fillRow changes that string in place,
    // so the tooltip shows the latest text when it opens and needs `update` only while it is open.
    r->ttp = std::make_unique<CreateToolTip>(r->label, &r->info, m_ctx.waits.tooltipDelay);
    r->winres = std::make_unique<CreateEraserWin>(m_ctx, r->labadd, group, position, r->name);
    return row;
}

// Stores the untranslated status and shows it in grey, green or red. Nothing is redrawn when both
// text and colour are unchanged, which is the usual case in a poll of many rows.
void Page3::setStatus(ControllerRow& row, const QString& text, bool green) {
    // A stale list wins over the status: a controller that was "On Line" is shown grey, not green,
    // until a refresh succeeds.
    const QString colour = QLatin1String(m_listAge.stale() ? "grey" : green ? "green" : "red");
    if (row.status == text && row.m_statusColour == colour)
        return;
    row.status = text;
    row.m_statusColour = colour;
    // The colour travels in the text: restyling a label re-polishes it, which costs far
    // more than a refresh may spend when many controllers change state at once.
    // The status words are the list's own; the window shows them in its language.
    const QString shown =
        QCoreApplication::translate("controller_status", text.toUtf8().constData());
    // The label reads rich text, so the status is escaped; a "<" or "&" in it would otherwise be
    // taken as markup.
    row.label->setText(
        QStringLiteral("<span style=\"color:%1\">%2</span>").arg(colour, shown.toHtmlEscaped()));
}

// Brings one row up to date without disturbing the installer: name, serial code and custom fields
// are filled while empty, and text already there is left as it is. Status, info and profile follow
// the list on every call.
void Page3::fillRow(ControllerRow& row, const ojson& e) {
    const settings::ControllerView view = settings::controllerView(e);
    // A name field that has been cleared, as after an erase, is filled again by the next refresh
    // that carries a name.
    if (row.name->text().isEmpty() && !view.name.isEmpty())
        row.name->setText(view.name);

    QString info = QCoreApplication::translate("page3", "ID: ") + view.deviceId +
                   QCoreApplication::translate("page3", " - Build: ") + view.build +
                   QCoreApplication::translate("page3", " - Rx/Tx: ") + view.received +
                   QLatin1Char('/') + view.sent;
    if (info != row.info) {
        row.info = std::move(info);
        row.ttp->update();
    }

    if (view.profile) {
        const QString& profile = *view.profile;
        if (profile != row.Profile) {
            row.Profile = profile;
            row.LabProfile->setText(profile);
        }
        // An empty port stands for custom fields that have not been filled yet. Address, port and
        // box are set together on that one test, so a typed address is overwritten as long as the
        // port is empty.
        if (row.com_port->text().isEmpty()) {
            const settings::CustomFields custom = settings::customFieldsOf(e);
            row.Add->setText(custom.address);
            row.com_port->setText(custom.port);
            row.customBox->setChecked(custom.enabled); // sets customenab
            // Set directly as well, because the box sends toggled only when its state changes: if
            // it is unchecked already and the device is not enabled, the handler does not run.
            row.customenab = custom.enabled ? 1 : 0;
        }
    }

    // An empty serial code is what a restore waiting for "Configure" writes, not a field to fill.
    if (view.serialNumber && row.serial_number->text().isEmpty() && !host().restore())
        row.serial_number->setText(*view.serialNumber);

    const QString status = controllerStatusText(e);
    setStatus(row, status, status == kOnLine);
}

// Makes a row for each list position that has none and refills the others. Rows are not removed
// when a group shrinks, so a group can have more rows than controllers; UpdateView leaves the
// surplus out.
void Page3::UpdateData() {
    const ControllerList& list = m_ctx.link->snapshot().Jcmd11Full;
    // Recomputed from the same list as the rows, so that AutoAdress works with positions matching
    // the snapshot.
    m_firstfree = settings::firstFreePositions(list);
    int count = 0;
    for (int g = 0; g < kGroups; ++g) {
        auto& rows = m_w.statusdev[size_t(g)];
        const std::vector<int>& members = list.groups[size_t(g)];
        for (size_t d = 0; d < members.size(); ++d) {
            ++count;
            const int index = members[d];
            if (index < 0 || size_t(index) >= list.entries.size())
                continue; // (a list from JsonDecodeChunk never has such an index)
            const ojson& e = list.entries[size_t(index)];
            if (rows.size() <= d)
                rows.push_back(makeRow(g, int(d), count, e));
            fillRow(*rows[d], e);
        }
    }
}

// --- view ----------------------------------------------------------------------------------

QWidget* Page3::transient(QWidget* widget) {
    m_transient.emplace_back(widget);
    widget->show(); // (a layout would show it only once events are handled)
    return widget;
}

// Takes four grid rows from `r` on: address and state, name, serial code, separator. For internal
// controllers the two middle ones stay empty and the separator keeps its place.
void Page3::placeGroupRow(ControllerRow& row, int r, bool internal) {
    QGridLayout* grid = m_rowsGrid;
    grid->addWidget(row.labadd, r, 0, Qt::AlignLeft);
    QWidget* state = row.virt == 2 ? static_cast<QWidget*>(row.label) : row.virtBox;
    grid->addWidget(state, r, 1, Qt::AlignRight);
    if (!internal) {
        grid->addWidget(
            transient(fieldLabel(QCoreApplication::translate("page3", "Name"), m_rowsHost, 20)),
            r + 1, 0, Qt::AlignLeft);
        grid->addWidget(row.name, r + 1, 1, Qt::AlignRight);
        grid->addWidget(transient(fieldLabel(QCoreApplication::translate("page3", "Serial code "),
                                             m_rowsHost, 20)),
                        r + 2, 0, Qt::AlignLeft);
        grid->addWidget(row.serial_number, r + 2, 1, Qt::AlignRight);
    }
    grid->addWidget(transient(separator(m_rowsHost)), r + 3, 0, 1, 2);
    // UpdateView has hidden the widgets of the rows placed before, so just those put into the grid
    // here are shown again; the others stay hidden.
    for (QWidget* w : {static_cast<QWidget*>(row.labadd), state})
        w->show();
    if (!internal) {
        row.name->show();
        row.serial_number->show();
    }
}

void Page3::placeCustomRow(ControllerRow& row, int r) {
    QGridLayout* grid = m_rowsGrid;
    grid->addWidget(row.labadd, r, 0, Qt::AlignLeft);
    row.labadd->show();
    // A row that takes no profile here is an enabled virtual device: one line, no "Load".
    if (!settings::takesProfile(portGroupOf(kCustomChoice), row.virt)) {
        grid->addWidget(
            transient(fieldLabel(QCoreApplication::translate("page3", "Virtual device selected"),
                                 m_rowsHost, 20)),
            r, 1, Qt::AlignLeft);
        grid->addWidget(transient(separator(m_rowsHost)), r + 1, 0, 1, 2);
        // The box, fields and button of the row are not placed and remain hidden.
        return;
    }
    grid->addWidget(row.customBox, r, 1, Qt::AlignRight);
    // The captions reach translate through a variable, where the translation tools cannot see
    // them. QT_TRANSLATE_NOOP at the calls marks them for extraction.
    const auto captioned = [&](int at, const char* caption, QLineEdit* e) {
        grid->addWidget(transient(fieldLabel(QCoreApplication::translate("page3", caption),
                                             m_rowsHost, at == 1 ? 20 : 0)),
                        r + at, 0, Qt::AlignLeft);
        grid->addWidget(e, r + at, 1, Qt::AlignRight);
        e->show();
    };
    captioned(1, QT_TRANSLATE_NOOP("page3", "Name"), row.name);
    captioned(2, QT_TRANSLATE_NOOP("page3", "Modbus Address"), row.Add);
    captioned(3, QT_TRANSLATE_NOOP("page3", "Comunication port"), row.com_port);
    grid->addWidget(row.MyButton, r + 4, 0, Qt::AlignLeft);
    grid->addWidget(row.LabProfile, r + 4, 1, Qt::AlignLeft);
    grid->addWidget(transient(separator(m_rowsHost)), r + 5, 0, 1, 2);
    for (QWidget* w : {static_cast<QWidget*>(row.customBox), static_cast<QWidget*>(row.MyButton),
                       static_cast<QWidget*>(row.LabProfile)})
        w->show();
}

// Rebuilds the rows area for the chosen entry. UpdateData runs first so that the controllers of
// the current list have rows before any are placed.
void Page3::UpdateView() {
    UpdateData();
    const int position = std::max(choicePosition(), 0);
    const int group = portGroupOf(position);

    // Rows stay; only the layout goes. Captions and separators are made anew.
    delete m_rowsGrid;
    // Placed rows are hidden rather than deleted, because their fields hold text that may not have
    // been sent yet.
    for (ControllerRow* row : m_placedRows)
        for (const QPointer<QWidget>& widget : row->m_widgets)
            if (widget)
                widget->hide();
    m_placedRows.clear();
    for (const QPointer<QWidget>& widget : m_transient)
        delete widget.data();
    m_transient.clear();

    // A widget takes one layout at a time, so the old grid has to be deleted before this one is
    // made. Deleting a layout does not delete the widgets in it.
    m_rowsGrid = new QGridLayout(m_rowsHost);
    m_rowsGrid->setContentsMargins(0, 0, 0, 0);
    m_rowsGrid->setColumnMinimumWidth(0, 100);
    m_rowsGrid->setColumnMinimumWidth(1, 100);
    m_rowsGrid->setHorizontalSpacing(2 * colpadx);
    m_rowsGrid->setVerticalSpacing(colpady);

    // Positions 1 to 3 are the three "Com" entries; for the others automatic addressing is not
    // offered.
    m_w.autoButton->setVisible(position >= 1 && position <= 3);

    // The smaller count is used because rows outlive their controllers: with five rows made and
    // three controllers in the current list, three are shown.
    const auto& rows = m_w.statusdev[size_t(group)];
    const size_t shown =
        std::min(rows.size(), m_ctx.link->snapshot().Jcmd11Full.groups[size_t(group)].size());
    // Grid row numbers counted from the page's row 4, as the rows area begins there.
    for (size_t d = 0; d < shown; ++d) {
        ControllerRow& row = *rows[d];
        // A custom row uses up to six grid rows and starts at every tenth, so the third one begins
        // at 20. A group row uses four, so there the third begins at 8.
        if (position == kCustomChoice)
            placeCustomRow(row, int(10 * d));
        else
            placeGroupRow(row, int(4 * d), position == 0);
        m_placedRows.push_back(&row);
    }
    // The empty row after the last takes the spare height, which keeps the controllers at the top.
    m_rowsGrid->setRowStretch(m_rowsGrid->rowCount(), 1);
    m_rowsHost->adjustSize();
    const int wanted = m_rowsHost->sizeHint().height();
    // The area is as high as its contents up to the limit: contents of 200 pixels give 200, and
    // contents of 700 give 520 and a scroll bar.
    m_scroll->setFixedHeight(std::clamp(wanted, 0, kRowsHeight));
    // Horizontal scrolling is off, so the width has to hold the rows and the vertical scroll bar
    // together; otherwise the right edge would be cut off.
    m_scroll->setMinimumWidth(m_rowsHost->sizeHint().width() +
                              m_scroll->verticalScrollBar()->sizeHint().width());
}

// --- automatic addressing ------------------------------------------------------------------

void Page3::AutoAdress() {
    // Without a choice this falls back to group 0, as UpdateView does.
    const int group = portGroupOf(std::max(choicePosition(), 0));
    const std::optional<QByteArray> request = settings::autoAddressRequest(
        m_ctx.link->snapshot().Jcmd11Full, group, m_firstfree[size_t(group)]);
    // No request means the settings layer refuses addressing for this group and list; the
    // installer is told and nothing is written.
    if (!request) {
        m_ctx.dialogs->error(QString(),
                             QCoreApplication::translate("page3", "Autoaddress not allowed!"));
        return;
    }
    runPageAction(m_ctx, m_w.autoButton->text(), [&](PageAction& action) {
        const Reply reply = action.run().write(*request);
        // A reply that is not there or not JSON has the action's own warning, which says why.
        if (!action.stopped() && responseCode(reply) != 0)
            m_ctx.dialogs->error(QString(),
                                 QCoreApplication::translate("page3", "Error writing command!"));
    });
}

// Puts saved edits into the rows by group and position, replacing what the fields hold, unlike
// fillRow. UpdateData runs first so that rows exist even if the page has not been shown since the
// list arrived.
void Page3::takeRows(const settings::RowEdits& rows) {
    UpdateData();
    for (size_t g = 0; g < m_w.statusdev.size(); ++g) {
        // Edits beyond the rows that exist are dropped: four saved edits for a group of three rows
        // change three rows.
        const size_t n = std::min(m_w.statusdev[g].size(), rows[g].size());
        for (size_t d = 0; d < n; ++d) {
            ControllerRow& row = *m_w.statusdev[g][d];
            const settings::ControllerEdit& edit = rows[g][d];
            // The page is not on show: its next view build lays the rows out as they are now.
            row.name->setText(edit.name);
            row.serial_number->setText(edit.serialNumber);
            // State 2 is not a box state, so it is neither overwritten by a saved 0 or 1 nor taken
            // from the saved edits.
            if (row.virt != 2 && edit.virt != 2) {
                row.virtBox->setChecked(edit.virt == 1);
                row.virt = edit.virt;
            }
            row.customBox->setChecked(edit.customenab == 1);
            row.customenab = edit.customenab;
            row.Add->setText(edit.address);
            row.com_port->setText(edit.port);
        }
    }
}

// Reads the current contents of the fields, including text not yet sent, in the group and position
// order that takeRows expects. The values are passed by position, so their order has to follow the
// members of the edit structure.
settings::RowEdits Page3::rowEdits() const {
    const auto text = [](const QLineEdit* e) { return e ? e->text() : QString(); };
    settings::RowEdits rows;
    for (size_t g = 0; g < rows.size(); ++g)
        for (const auto& row : m_w.statusdev[g])
            rows[g].push_back({text(row->name), text(row->serial_number), row->virt,
                               row->customenab, text(row->Add), text(row->com_port)});
    return rows;
}

} // namespace zelvo::wizard
