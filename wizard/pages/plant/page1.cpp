// The plant configuration page: plant identity, cloud broker, internet status, plant file.
#include "wizard/pages/plant/page1.h"

#include "settings/documents/restore.h"
#include "settings/documents/settings_file.h"
#include "settings/groups/gateway_info.h"
#include "settings/groups/plant.h"
#include "settings/documents/document_writer.h"
#include "wizard/kit/language.h"
#include "wizard/kit/looks.h"
#include "wizard/kit/page_action.h"
#include "wizard/kit/page_kit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <algorithm>
#include <climits>

namespace zelvo::wizard {

namespace {

// Shows one gateway's plant data for editing, polls its internet status, and moves the plant file
// between gateway and disk. The records in the link's snapshot are the shared state: show() fills
// the page from them, and leaving forward compares the fields with them. Button handlers talk to
// the gateway through runPageAction, read the plant record again, clear fields and call show();
// the clearing must come first, because show() fills only empty text fields. The upload pop-up
// keeps its own name, password and file bytes, and its buttons call back into the page.
constexpr const char* kTimePattern = "yyyy-MM-dd'T'HH:mm:ss";

// Marks an entry refused or accepted; returns whether it was accepted.
bool mark(QLineEdit* e, bool accepted) {
    // Both outcomes set a look, so an entry refused on an earlier attempt loses its invalid look
    // once it passes.
    applyLook(e, accepted ? Look::Standard : Look::Invalid);
    return accepted;
}

} // namespace

// --- upload pop-up -------------------------------------------------------------------------

UploadPopup::UploadPopup(Page1& page, QWidget* parent) : QWidget(parent, Qt::Window) {
    // Closing destroys the pop-up, so the page holds it through a guarded pointer that turns null
    // by itself.
    setAttribute(Qt::WA_DeleteOnClose);
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("uploadPopup"));
    // The selector names this one object, so the white background is not inherited as a rule by
    // the entries and buttons inside.
    setStyleSheet(QStringLiteral("#uploadPopup { background-color: white; }"));
    setWindowTitle(QCoreApplication::translate("page1", "Upload plant file"));

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(2 * colpadx);
    grid->setVerticalSpacing(2 * colpady);
    grid->addWidget(fieldLabel(QCoreApplication::translate("page1", "Plant name: "), this), 0, 0);
    m_w.entryplant = entry(this);
    grid->addWidget(m_w.entryplant, 0, 1);
    grid->addWidget(fieldLabel(QCoreApplication::translate("page1", "Plant password: "), this), 1,
                    0);
    m_w.entrypassword = entry(this, true);
    grid->addWidget(m_w.entrypassword, 1, 1);

    m_w.selectButton = button(QCoreApplication::translate("page1", "Select file"), this);
    m_w.uploadButton = button(QCoreApplication::translate("page1", "Upload config"), this);
    auto* buttons = new QWidget(this);
    auto* row = new QGridLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2 * 20);
    row->addWidget(m_w.selectButton, 0, 0);
    row->addWidget(m_w.uploadButton, 0, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    grid->setContentsMargins(20, 20, 20, 20);

    // The page is the connection's context object: the lambdas hold a reference to it and are
    // disconnected when it is destroyed.
    QObject::connect(m_w.selectButton, &QPushButton::clicked, &page, [&page] { page.askfile(); });
    QObject::connect(m_w.uploadButton, &QPushButton::clicked, &page, [&page] { page.hidewin(); });
}

// --- page ----------------------------------------------------------------------------------

Page1::Page1(PageServices& ctx, QWidget* pageArea)
    : Page(ctx, pageArea), m_plant(settings::plantFields(), m_frame),
      m_poll(
          stop_threads, ctx.timing.statusPoll, [this] { foo(); }, ctx.pollTimers) {
    const PageGrid page =
        titledGrid(m_frame, {colwidth / 2, colwidth / 2},
                   QCoreApplication::translate("page1", "1. Plant Configuration"), 30);
    QGridLayout* grid = page.grid;
    QWidget* host = page.host;
    grid->setHorizontalSpacing(2 * colpadx);
    grid->setVerticalSpacing(2 * colpady);

    // This page's captions end in a colon.
    for (const auto& fieldRow : m_plant.rows())
        fieldRow.label->setText(pageCaption(*fieldRow.field) + QLatin1Char(':'));
    // The fields start at grid row 2, and everything below counts on from the row handed back
    // here. Where two widgets share a row, only the second one advances the counter.
    int row = m_plant.place(grid, 2);
    m_w.plantname = m_plant.widgetAs<QLineEdit>("name");
    m_w.password = m_plant.widgetAs<QLineEdit>("password");
    m_w.PlantCategory = m_plant.widgetAs<QLineEdit>("category");
    m_w.devicename = m_plant.widgetAs<QLineEdit>("device_name");
    m_w.serialcode = m_plant.widgetAs<QLineEdit>("serial_code");

    m_w.sync = new QCheckBox(QCoreApplication::translate("page1", "Sync server data"), host);
    // Without a focus policy the box stays out of the Tab order, and a click on it leaves the
    // focus in the entry being edited.
    m_w.sync->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_w.sync, row, 0);
    m_w.vendorLine = fieldLabel(QString(), host);
    grid->addWidget(m_w.vendorLine, row++, 1);
    m_w.brocker = new QCheckBox(QCoreApplication::translate("page1", "Default brocker"), host);
    m_w.brocker->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_w.brocker, row, 0);
    m_w.brockername = entry(host);
    grid->addWidget(m_w.brockername, row++, 1);

    // Read-only entries so the identifiers can be selected and copied.
    const auto idLine = [&](int at) {
        auto* e = new QLineEdit(host);
        e->setReadOnly(true);
        e->setFrame(false);
        applyLook(e, Look::FieldLabel, 40);
        grid->addWidget(e, at, 0, 1, 2);
        return e;
    };
    m_w.plantIdLine = idLine(row++);
    m_w.deviceIdLine = idLine(row++);
    const auto valueLine = [&](int at) {
        auto* label = fieldLabel(QString(), host, 40);
        grid->addWidget(label, at, 0, 1, 2);
        return label;
    };
    m_w.buildLine = valueLine(row++);
    m_w.resetLine = valueLine(row++);
    m_w.macLine = valueLine(row++);
    m_w.labserv = valueLine(row++);
    grid->addWidget(separator(host), row++, 0, 1, 2);

    auto* block = new QWidget(host);
    auto* buttons = new QGridLayout(block);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setHorizontalSpacing(2 * colpadx);
    buttons->setVerticalSpacing(2 * 10);
    m_w.eraseButton = button(QCoreApplication::translate("page1", "Erase Config."), block);
    m_w.saveButton = button(QCoreApplication::translate("page1", "Save Config."), block);
    m_w.uploadButton = button(QCoreApplication::translate("page1", "Upload plant file"), block);
    m_w.exportButton = button(QCoreApplication::translate("page1", "Export plant file"), block);
    buttons->addWidget(m_w.eraseButton, 0, 0);
    buttons->addWidget(m_w.saveButton, 0, 1);
    buttons->addWidget(m_w.uploadButton, 1, 0);
    buttons->addWidget(m_w.exportButton, 1, 1);
    grid->addWidget(block, row++, 0, 1, 2);
    // The empty row after the last one takes all spare height, which keeps the rows above packed
    // together.
    grid->setRowStretch(row, 1);

    connect(m_w.eraseButton, &QPushButton::clicked, this, [this] { Erase(); });
    connect(m_w.saveButton, &QPushButton::clicked, this, [this] { SaveConfig(); });
    connect(m_w.uploadButton, &QPushButton::clicked, this, [this] { ReadFileConf(); });
    connect(m_w.exportButton, &QPushButton::clicked, this, [this] { SaveFileConf(); });

    m_frame->hide();
}

// The pop-up is a child of the window, not of the page, so it would outlive the page while its
// buttons still refer to it. Deleting is harmless when none is open, since the pointer is then
// null. The poll stops first because its step calls foo() on this object.
Page1::~Page1() {
    m_poll.stop();
    delete m_popup.data();
}

// Serves both as the entry to the page and as the refresh after a save, erase or upload. The flag
// test below matters for the refresh: a running poll is left alone instead of being started again
// with another blocking request.
int Page1::show() {
    host().setPrevEnabled(true);
    if (stop_threads)
        startPoll();

    const DeviceSnapshot& s = m_ctx.link->snapshot();
    // What was edited on an earlier visit stays; empty fields take the gateway's values.
    m_plant.fillEmpty(settings::plantFromRecord(s.Jcmd19));
    // While a restore waits, the check boxes show what it will write.
    const settings::CloudSettings cloud = settings::cloudToShow(s.Jcmd26, host().restore());
    // Same rule as for the plant fields: a broker name already typed is kept, and only an empty
    // entry takes the stored one.
    if (m_w.brockername->text().isEmpty())
        m_w.brockername->setText(cloud.customBroker);

    const settings::GatewayInfo info = settings::gatewayInfo(s);
    // Without a vendor ID the label keeps its previous text, which is why Erase() and a hide()
    // toward Back clear it themselves.
    if (!info.vendorId.isEmpty())
        m_w.vendorLine->setText(QCoreApplication::translate("page1", "Vendor ID: ") +
                                info.vendorId);
    m_w.plantIdLine->setText(QCoreApplication::translate("page1", "Plant ID: ") + info.plantId);
    // An unassigned ID leaves the line as it was; hide() toward Back empties it so that the next
    // gateway does not inherit it.
    if (settings::deviceIdAssigned(info.deviceId))
        m_w.deviceIdLine->setText(QCoreApplication::translate("page1", "Device ID: ") +
                                  info.deviceId);

    m_w.buildLine->setText(QCoreApplication::translate("page1", "Build: ") + info.build);
    m_w.macLine->setText(QCoreApplication::translate("page1", "Mac address: ") + info.macAddress);
    // A reset time in another form is shown as the gateway gave it.
    const QString resetText = info.lastReset;
    // The whole text has to match the pattern. A time with a trailing 'Z', for instance, gives an
    // invalid QDateTime, and the raw text is shown instead.
    const QDateTime reset = QDateTime::fromString(resetText, QLatin1String(kTimePattern));
    m_w.resetLine->setText(QCoreApplication::translate("page1", "Last reset: ") +
                           (reset.isValid() ? clockText(reset) : resetText));

    // A check box has no empty state to mark it as unedited, so each show() sets it anew.
    // SaveConfig() puts the boxes into the cloud record before it refreshes, so its own refresh
    // does not undo them.
    m_w.sync->setChecked(cloud.sendAllRegisters);
    m_w.brocker->setChecked(cloud.useDefaultBroker);
    // The answer depends on the waiting restore, so it is asked again on each show() and in
    // takePlant().
    m_w.saveButton->setEnabled(settings::plantSaveAllowed(host().restore()));

    m_frame->show();
    // Read by hidewin(), whose pop-up can still be open after the page was left.
    m_onShow = true;
    return 1;
}

// Going Back is never refused and drops the edits. Going forward is refused while the fields
// differ from the record, or from the waiting restore, or a required field is empty; the page then
// stays shown and its poll keeps running.
bool Page1::hide(Direction direction) {
    if (direction == Direction::Back) {
        // Toward another gateway: nothing of this one may stay behind in the page.
        for (QLineEdit* e : {m_w.plantname, m_w.password, m_w.PlantCategory, m_w.serialcode,
                             m_w.devicename, m_w.brockername})
            e->clear();
        m_w.vendorLine->clear();
        m_w.deviceIdLine->clear();
        // The last status code belongs to the gateway being left. After the reset the status
        // counts as unknown until a new reply is decoded.
        m_cmd30.reset();
    } else {
        // The comparison alone is not enough: a required field that is empty both in the record
        // and on the page shows no difference, and only the second test catches it.
        if (differsFromRecord(true) || !settings::plantRequiredFilled(plantOnPage())) {
            m_ctx.dialogs->error(QString(), QCoreApplication::translate(
                                                "page1", "Save canfiguration before leaving!"));
            return false;
        }
    }
    m_frame->hide();
    m_onShow = false;
    stopPoll();
    return true;
}

settings::PlantIdentity Page1::plantOnPage() const {
    settings::PlantIdentity plant;
    m_plant.read(plant);
    return plant;
}

// The braces fill the struct by position: default broker, custom broker name, send all registers.
// Swapping the two check boxes would still compile and would exchange their meanings.
settings::CloudSettings Page1::cloudOnPage() const {
    return {m_w.brocker->isChecked(), m_w.brockername->text(), m_w.sync->isChecked()};
}

// Answers two questions. With true, used on leaving, any difference from the record or the waiting
// restore counts. With false, used before an export, only a change that would make a new plant
// counts, and the restore is not considered.
bool Page1::differsFromRecord(bool withUnitAndSerial) const {
    const ojson& j19 = m_ctx.link->snapshot().Jcmd19;
    const settings::PlantIdentity fields = plantOnPage();
    // While a restore waits, the fields hold what it will write.
    if (withUnitAndSerial)
        return fields != settings::plantToCompare(j19, host().restore());
    return settings::makesNewPlant(j19, fields);
}

// --- status poll ---------------------------------------------------------------------------

void Page1::startPoll() {
    // The generation number ties the steps that follow to this start of the poll, so that foo()
    // can tell a late reply from a current one.
    const PagePoll::Generation generation = m_poll.start();
    // The first step runs at once and to its end, before the page is shown.
    showStatus(m_ctx.link->WriteCmd(fixedRequest(30)));
    // The next step is booked only once this one has its reply, so a slow gateway stretches the
    // interval instead of letting requests pile up.
    m_poll.scheduleNext(generation);
}

void Page1::stopPoll() {
    m_poll.stop();
}

std::chrono::milliseconds Page1::stopPolls() {
    m_poll.stop(); // a one-second step is covered by the wait every ending makes
    return std::chrono::milliseconds(0);
}

void Page1::foo() {
    if (stop_threads)
        return;
    // Taken before sending, so the reply is matched with the poll that asked. If the page is left
    // and shown again meanwhile, say from generation 4 to 5, the reply carrying 4 is dropped.
    // Handling it would also book a step, and two chains of steps would run side by side.
    const PagePoll::Generation generation = m_poll.generation();
    m_ctx.link->WriteCmdAsync(fixedRequest(30), this, [this, generation](Reply reply) {
        // A reply for a poll of an earlier visit: the poll running now owns the line.
        if (!m_poll.current(generation))
            return;
        showStatus(reply);
        m_poll.scheduleNext(generation);
    });
}

void Page1::showStatus(const Reply& reply) {
    // Before any code was decoded the status is unknown, shown as any unknown code is; a step
    // without a reply says that the gateway does not answer rather than repeat an old code.
    const settings::InternetStatus status = settings::statusLineFor(reply, m_cmd30);
    m_w.labserv->setText(status.text);
    if (m_statusRed != status.red) { // restyling costs a re-polish: only on a change
        m_statusRed = status.red;
        m_w.labserv->setStyleSheet(status.red ? QStringLiteral("QLabel { color: red; }")
                                              : QStringLiteral("QLabel { color: black; }"));
    }
}

// --- actions -------------------------------------------------------------------------------

void Page1::SaveConfig() {
    // The check boxes reach the cloud record even when the fields are refused.
    const settings::CloudSettings cloud = cloudOnPage();
    settings::keepCloud(m_ctx.link->snapshot().Jcmd26, cloud);

    const settings::PlantIdentity plant = plantOnPage();
    const settings::PlantCheck check = settings::checkPlant(plant);
    // The three marks are separate statements, not joined by a short-circuiting condition, so
    // every refused entry shows at once; check.ok() then decides.
    mark(m_w.plantname, check.name);
    mark(m_w.password, check.password);
    mark(m_w.devicename, check.unitName);
    if (!check.ok())
        return;

    runPageAction(m_ctx, m_w.saveButton->text(), [&](PageAction& action) {
        const settings::PlantSave save = settings::savePlant(action.run(), plant, cloud);
        // Without a record read back there is nothing to refill from, so the typed values stay on
        // the page.
        if (!save.recordRead)
            return;
        // Emptied so that show() fills in what the gateway now holds; text left here would be kept
        // as an edit.
        m_w.plantname->clear();
        m_w.password->clear();
        m_w.PlantCategory->clear();
        show();
        // A new plant's file is offered for export at once. This comes after show(), so
        // SaveFileConf() compares refreshed fields with the record; it runs a page action of its
        // own inside this one.
        if (save.newPlant)
            SaveFileConf();
    });
}

void Page1::Erase() {
    DeviceSnapshot& s = m_ctx.link->snapshot();
    // The erase request is addressed through the first controller; without one there is
    // nothing to address it to, and the page must not pretend the data are gone.
    if (s.Jcmd11Full.entries.empty()) {
        m_ctx.dialogs->error(QCoreApplication::translate("page1", "Error"),
                             QCoreApplication::translate(
                                 "page1", "No controller listed: the plant data cannot be erased"));
        return;
    }
    if (!m_ctx.dialogs->okCancel(
            QStringLiteral("Zelvo"),
            QCoreApplication::translate("page1", "The plant data will be erased"),
            Consequence::Destructive))
        return;
    runPageAction(m_ctx, m_w.eraseButton->text(), [&](PageAction& action) {
        action.run().write(wireBytes(UpdateDevice(s.Jcmd11Full, 0, kErasePlantData, 0)));
        // The page is cleared only after the plant record was read again; if that read fails, the
        // fields keep their contents.
        if (!settings::readPlantRecord(action.run()))
            return;
        for (QLineEdit* e :
             {m_w.plantname, m_w.password, m_w.PlantCategory, m_w.devicename, m_w.serialcode})
            e->clear();
        m_w.vendorLine->clear();
        // Has to come before show(), which would otherwise write the old vendor ID from the
        // snapshot back into the line just cleared.
        settings::forgetVendorId(m_ctx.link->snapshot());
        show();
    });
}

void Page1::SaveFileConf() {
    const ojson& j19 = m_ctx.link->snapshot().Jcmd19;
    // The file comes from the gateway, not from the fields, so edits that would make a new plant
    // would be missing from it. They have to be saved first.
    if (differsFromRecord(false)) {
        m_ctx.dialogs->warning(
            QString(), QCoreApplication::translate("page1", "Save configuration befor exporting"));
        return;
    }
    const settings::Result<QByteArray> decoded =
        runPageAction(m_ctx, m_w.exportButton->text(),
                      [](PageAction& action) { return settings::exportPlantFile(action.run()); });
    // A failed export and an empty file are separate cases: a failure ends here without a further
    // message from this method, while an empty file gets its own warning below.
    if (!decoded)
        return;
    if (decoded->isEmpty()) {
        // An empty file would look like a backup and restore nothing.
        m_ctx.dialogs->warning(
            QCoreApplication::translate("page1", "Warning"),
            QCoreApplication::translate("page1", "The gateway's plant file is empty: nothing was "
                                                 "exported"));
        return;
    }

    QString path = m_ctx.dialogs->saveFile(
        QString(), settings::proposedExportName(settings::plantFromRecord(j19).unitName),
        QString());
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty())
        return;
    // Only a name without any suffix is completed: "plant" becomes "plant.bin", while "plant.cfg"
    // stays as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".bin");
    // The plant file opens the plant to whoever holds it: readable by its owner only.
    if (const auto written = settings::writeSettingsDocument(path, *decoded, true); !written) {
        m_ctx.dialogs->detailedError(
            QCoreApplication::translate("page1", "Error"),
            QCoreApplication::translate("page1", "The plant file could not be written to ") + path,
            written.error().toText());
    }
}

void Page1::ReadFileConf() {
    // One pop-up at a time: a second click brings the open one forward, with what was already
    // typed in it.
    if (m_popup) {
        m_popup->raise();
        m_popup->activateWindow();
        return;
    }
    // Its parent is the window rather than the page's frame, so hiding the page does not hide the
    // pop-up.
    m_popup = new UploadPopup(*this, m_frame->window());
    // The pop-up is a top-level window and is placed in screen coordinates, here 25 pixels above
    // the top left corner of the Save button.
    m_popup->move(m_w.saveButton->mapToGlobal(QPoint(0, 0)) - QPoint(0, 25));
    m_popup->show();
}

void Page1::askfile() {
    if (!m_popup)
        return;
    const QString path =
        m_ctx.dialogs->openFile(QCoreApplication::translate("page1", "Select file"),
                                QStringLiteral("config files (*.bin);;all files (*.*)"));
    // After a cancelled dialog the pop-up keeps the file it had, if any.
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            // The contents are read now and sent only by hidewin(); a later change to the file on
            // disk is not picked up.
            m_popup->takeFile(file.readAll());
        } else {
            m_ctx.dialogs->error(
                QCoreApplication::translate("page1", "Error"),
                QCoreApplication::translate("page1", "The file could not be read: ") + path);
        }
    }
    if (m_popup) {
        m_popup->raise();
        m_popup->activateWindow();
    }
}

void Page1::hidewin() {
    if (!m_popup)
        return;
    // Guards the pop-up this upload began with. If it is closed during the exchange and another
    // one opened, this pointer is null and the new pop-up is left open.
    QPointer<UploadPopup> popup = m_popup;
    // Said once the pop-up is closed.
    runPageAction(m_ctx, popup->widgets().uploadButton->text(), [&](PageAction& action) {
        // Held by value (the bytes are shared): the pop-up may go before the exchange ends.
        if (const std::optional<QByteArray> file = popup->file()) {
            const settings::Result<long long> authStatus =
                settings::uploadPlantFile(action.run(), popup->widgets().entryplant->text(),
                                          popup->widgets().entrypassword->text(), *file);
            // There are three outcomes: 0 is accepted, any other status brings the wrong password
            // or name box, and a result without a value adds no message here.
            if (authStatus && *authStatus == 0) {
                if (settings::readPlantRecord(action.run())) {
                    m_w.plantname->clear();
                    m_w.password->clear();
                    m_w.PlantCategory->clear();
                    // The pop-up may outlive the page's visit; the next show refills then.
                    if (m_onShow)
                        show();
                }
            } else if (authStatus) {
                m_ctx.dialogs->error(
                    QCoreApplication::translate("page1", "Error"),
                    QCoreApplication::translate("page1", "Wrong password or name"));
            }
        }
        // Reached whatever the outcome, also when no file was chosen; the test covers a pop-up
        // closed in the meantime.
        if (popup)
            popup->close();
    });
}

// --- restore -------------------------------------------------------------------------------

void Page1::takePlant(const settings::PlantIdentity& plant, const settings::CloudSettings& cloud) {
    // Unlike fillEmpty() in show(), this overwrites what is in the fields: a restore replaces
    // edits. A later show() then leaves the filled fields alone.
    m_plant.show(plant);
    // The texts are new, so invalid looks left by a refused save no longer apply.
    for (const auto& row : m_plant.rows())
        applyLook(row.widget, Look::Standard);
    m_w.sync->setChecked(cloud.sendAllRegisters);
    m_w.brocker->setChecked(cloud.useDefaultBroker);
    m_w.brockername->setText(cloud.customBroker);
    m_w.saveButton->setEnabled(settings::plantSaveAllowed(host().restore()));
}

} // namespace zelvo::wizard
