// The plant configuration page: plant identity, cloud broker, internet status, plant file.
#include "wizard/pages/plant/page1.h"

#include "settings/groups/gateway_info.h"
#include "settings/groups/plant.h"
#include "settings/documents/restore.h"
#include "settings/documents/document_writer.h"
#include "wizard/kit/language.h"
#include "wizard/kit/looks.h"
#include "wizard/kit/page_action.h"
#include "wizard/kit/page_kit.h"

#include <QCoreApplication>
#include <QCheckBox>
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

constexpr const char* kTimePattern = "yyyy-MM-dd'T'HH:mm:ss";

// Marks an entry refused or accepted; returns whether it was accepted.
bool mark(QLineEdit* e, bool accepted) {
    applyLook(e, accepted ? Look::Standard : Look::Invalid);
    return accepted;
}

} // namespace

// --- upload pop-up -------------------------------------------------------------------------

UploadPopup::UploadPopup(Page1& page, QWidget* parent) : QWidget(parent, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("uploadPopup"));
    setStyleSheet(QStringLiteral("#uploadPopup { background-color: white; }"));
    setWindowTitle(QCoreApplication::translate("page1", "Upload plant file"));

    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(2 * colpadx);
    grid->setVerticalSpacing(2 * colpady);
    grid->addWidget(fieldLabel(QCoreApplication::translate("page1", "Plant name: "), this), 0, 0);
    entryplant = entry(this);
    grid->addWidget(entryplant, 0, 1);
    grid->addWidget(fieldLabel(QCoreApplication::translate("page1", "Plant password: "), this), 1, 0);
    entrypassword = entry(this, true);
    grid->addWidget(entrypassword, 1, 1);

    selectButton = button(QCoreApplication::translate("page1", "Select file"), this);
    uploadButton = button(QCoreApplication::translate("page1", "Upload config"), this);
    auto* buttons = new QWidget(this);
    auto* row = new QGridLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2 * 20);
    row->addWidget(selectButton, 0, 0);
    row->addWidget(uploadButton, 0, 1);
    grid->addWidget(buttons, 2, 0, 1, 2);
    grid->setContentsMargins(20, 20, 20, 20);

    QObject::connect(selectButton, &QPushButton::clicked, &page, [&page] { page.askfile(); });
    QObject::connect(uploadButton, &QPushButton::clicked, &page, [&page] { page.hidewin(); });
}

// --- page ----------------------------------------------------------------------------------

Page1::Page1(WizardContext& ctx, QWidget* pageArea)
    : Page(ctx, pageArea), m_plant(settings::plantFields(), m_frame),
      m_poll(
          stop_threads, ctx.timing.statusPoll, [this] { foo(); }, ctx.pollTimers) {
    QGridLayout* grid = gridOf(m_frame);
    QWidget* host = grid->parentWidget();
    grid->setColumnMinimumWidth(0, colwidth / 2);
    grid->setColumnMinimumWidth(1, colwidth / 2);
    grid->setHorizontalSpacing(2 * colpadx);
    grid->setVerticalSpacing(2 * colpady);

    auto* title = new QLabel(QCoreApplication::translate("page1", "1. Plant Configuration"), host);
    applyLook(title, Look::Standard, 30);
    grid->addWidget(title, 0, 0, 1, 2);
    grid->addWidget(separator(host), 1, 0, 1, 2);

    // This page's captions end in a colon.
    for (const auto& fieldRow : m_plant.rows())
        fieldRow.label->setText(pageCaption(*fieldRow.field) + QLatin1Char(':'));
    int row = m_plant.place(grid, 2);
    plantname = m_plant.widgetAs<QLineEdit>("name");
    password = m_plant.widgetAs<QLineEdit>("password");
    PlantCategory = m_plant.widgetAs<QLineEdit>("category");
    devicename = m_plant.widgetAs<QLineEdit>("device_name");
    serialcode = m_plant.widgetAs<QLineEdit>("serial_code");

    sync = new QCheckBox(QCoreApplication::translate("page1", "Sync server data"), host);
    sync->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(sync, row, 0);
    vendorLine = fieldLabel(QString(), host);
    grid->addWidget(vendorLine, row++, 1);
    brocker = new QCheckBox(QCoreApplication::translate("page1", "Default brocker"), host);
    brocker->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(brocker, row, 0);
    brockername = entry(host);
    grid->addWidget(brockername, row++, 1);

    // Read-only entries so the identifiers can be selected and copied.
    const auto idLine = [&](int at) {
        auto* e = new QLineEdit(host);
        e->setReadOnly(true);
        e->setFrame(false);
        applyLook(e, Look::FieldLabel, 40);
        grid->addWidget(e, at, 0, 1, 2);
        return e;
    };
    plantIdLine = idLine(row++);
    deviceIdLine = idLine(row++);
    const auto valueLine = [&](int at) {
        auto* label = fieldLabel(QString(), host, 40);
        grid->addWidget(label, at, 0, 1, 2);
        return label;
    };
    buildLine = valueLine(row++);
    resetLine = valueLine(row++);
    macLine = valueLine(row++);
    labserv = valueLine(row++);
    grid->addWidget(separator(host), row++, 0, 1, 2);

    auto* block = new QWidget(host);
    auto* buttons = new QGridLayout(block);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setHorizontalSpacing(2 * colpadx);
    buttons->setVerticalSpacing(2 * 10);
    eraseButton = button(QCoreApplication::translate("page1", "Erase Config."), block);
    saveButton = button(QCoreApplication::translate("page1", "Save Config."), block);
    uploadButton = button(QCoreApplication::translate("page1", "Upload plant file"), block);
    exportButton = button(QCoreApplication::translate("page1", "Export plant file"), block);
    buttons->addWidget(eraseButton, 0, 0);
    buttons->addWidget(saveButton, 0, 1);
    buttons->addWidget(uploadButton, 1, 0);
    buttons->addWidget(exportButton, 1, 1);
    grid->addWidget(block, row++, 0, 1, 2);
    grid->setRowStretch(row, 1);

    connect(eraseButton, &QPushButton::clicked, this, [this] { Erase(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { SaveConfig(); });
    connect(uploadButton, &QPushButton::clicked, this, [this] { ReadFileConf(); });
    connect(exportButton, &QPushButton::clicked, this, [this] { SaveFileConf(); });

    m_frame->hide();
}

Page1::~Page1() {
    m_poll.stop();
    delete m_popup.data();
}

int Page1::show() {
    if (m_ctx.b2)
        m_ctx.b2->setEnabled(true);
    if (stop_threads)
        startPoll();

    const DeviceSnapshot& s = m_ctx.link->snapshot();
    // What was edited on an earlier visit stays; empty fields take the gateway's values.
    m_plant.fillEmpty(settings::plantFromRecord(s.Jcmd19));
    // While a restore waits, the check boxes show what it will write.
    const settings::CloudSettings cloud = settings::cloudToShow(s.Jcmd26, m_ctx.restore.get());
    if (brockername->text().isEmpty())
        brockername->setText(cloud.customBroker);

    const settings::GatewayInfo info = settings::gatewayInfo(s);
    if (!info.vendorId.isEmpty())
        vendorLine->setText(QCoreApplication::translate("page1", "Vendor ID: ") + info.vendorId);
    plantIdLine->setText(QCoreApplication::translate("page1", "Plant ID: ") + info.plantId);
    if (settings::deviceIdAssigned(info.deviceId))
        deviceIdLine->setText(QCoreApplication::translate("page1", "Device ID: ") + info.deviceId);

    buildLine->setText(QCoreApplication::translate("page1", "Build: ") + info.build);
    macLine->setText(QCoreApplication::translate("page1", "Mac address: ") + info.macAddress);
    // A reset time in another form is shown as the gateway gave it.
    const QString resetText = info.lastReset;
    const QDateTime reset = QDateTime::fromString(resetText, QLatin1String(kTimePattern));
    resetLine->setText(QCoreApplication::translate("page1", "Last reset: ") +
                       (reset.isValid()
                            ? clockText(reset)
                            : resetText));

    sync->setChecked(cloud.sendAllRegisters);
    brocker->setChecked(cloud.useDefaultBroker);
    saveButton->setEnabled(settings::plantSaveAllowed(m_ctx.restore.get()));

    m_frame->show();
    m_onShow = true;
    return 1;
}

bool Page1::hide(Direction direction) {
    if (direction == Direction::Back) {
        // Toward another gateway: nothing of this one may stay behind in the page.
        for (QLineEdit* e :
             {plantname, password, PlantCategory, serialcode, devicename, brockername})
            e->clear();
        vendorLine->clear();
        deviceIdLine->clear();
        cmd30.reset();
    } else {
        if (differsFromRecord(true) || !settings::plantRequiredFilled(plantOnPage())) {
            m_ctx.dialogs->error(QString(), QCoreApplication::translate("page1", "Save canfiguration before leaving!"));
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

settings::CloudSettings Page1::cloudOnPage() const {
    return {brocker->isChecked(), brockername->text(), sync->isChecked()};
}

bool Page1::differsFromRecord(bool withUnitAndSerial) const {
    const ojson& j19 = m_ctx.link->snapshot().Jcmd19;
    const settings::PlantIdentity fields = plantOnPage();
    // While a restore waits, the fields hold what it will write.
    if (withUnitAndSerial)
        return fields != settings::plantToCompare(j19, m_ctx.restore.get());
    return settings::makesNewPlant(j19, fields);
}

// --- status poll ---------------------------------------------------------------------------

void Page1::startPoll() {
    const PagePoll::Generation generation = m_poll.start();
    // The first step runs at once and to its end, before the page is shown.
    showStatus(m_ctx.link->WriteCmd(fixedRequest(30)));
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
    const settings::InternetStatus status = settings::statusLineFor(reply, cmd30);
    labserv->setText(status.text);
    if (m_statusRed != status.red) { // restyling costs a re-polish: only on a change
        m_statusRed = status.red;
        labserv->setStyleSheet(status.red ? QStringLiteral("QLabel { color: red; }")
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
    mark(plantname, check.name);
    mark(password, check.password);
    mark(devicename, check.unitName);
    if (!check.ok())
        return;

    runPageAction(m_ctx, saveButton->text(), [&](PageAction& action) {
        const settings::PlantSave save = settings::savePlant(action.run(), plant, cloud);
        if (!save.recordRead)
            return;
        plantname->clear();
        password->clear();
        PlantCategory->clear();
        show();
        if (save.newPlant)
            SaveFileConf();
    });
}

void Page1::Erase() {
    DeviceSnapshot& s = m_ctx.link->snapshot();
    // The erase request is addressed through the first controller; without one there is
    // nothing to address it to, and the page must not pretend the data are gone.
    if (s.Jcmd11Full.entries.empty()) {
        m_ctx.dialogs->error(
            QCoreApplication::translate("page1", "Error"),
            QCoreApplication::translate("page1", "No controller listed: the plant data cannot be erased"));
        return;
    }
    if (!m_ctx.dialogs->okCancel(QStringLiteral("Zelvo"),
                                 QCoreApplication::translate("page1", "The plant data will be erased"),
                                 Consequence::Destructive))
        return;
    runPageAction(m_ctx, eraseButton->text(), [&](PageAction& action) {
        action.run().write(wireBytes(UpdateDevice(s.Jcmd11Full, 0, kErasePlantData, 0)));
        if (!settings::readPlantRecord(action.run()))
            return;
        for (QLineEdit* e : {plantname, password, PlantCategory, devicename, serialcode})
            e->clear();
        vendorLine->clear();
        settings::forgetVendorId(m_ctx.link->snapshot());
        show();
    });
}

void Page1::SaveFileConf() {
    const ojson& j19 = m_ctx.link->snapshot().Jcmd19;
    if (differsFromRecord(false)) {
        m_ctx.dialogs->warning(QString(), QCoreApplication::translate("page1", "Save configuration befor exporting"));
        return;
    }
    const settings::Result<QByteArray> decoded =
        runPageAction(m_ctx, exportButton->text(),
                      [](PageAction& action) { return settings::exportPlantFile(action.run()); });
    if (!decoded)
        return;
    if (decoded->isEmpty()) {
        // An empty file would look like a backup and restore nothing.
        m_ctx.dialogs->warning(QCoreApplication::translate("page1", "Warning"),
                               QCoreApplication::translate("page1", "The gateway's plant file is empty: nothing was "
                                              "exported"));
        return;
    }

    QString path = m_ctx.dialogs->saveFile(
        QString(), settings::proposedExportName(settings::plantFromRecord(j19).unitName),
        QString());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".bin");
    // The plant file opens the plant to whoever holds it: readable by its owner only.
    if (const auto written = settings::writeSettingsDocument(path, *decoded, true); !written) {
        m_ctx.dialogs->detailedError(QCoreApplication::translate("page1", "Error"),
                                     QCoreApplication::translate("page1", "The plant file could not be written to ") +
                                         path,
                                     written.error().toText());
    }
}

void Page1::ReadFileConf() {
    if (m_popup) {
        m_popup->raise();
        m_popup->activateWindow();
        return;
    }
    m_popup = new UploadPopup(*this, m_frame->window());
    m_popup->move(saveButton->mapToGlobal(QPoint(0, 0)) - QPoint(0, 25));
    m_popup->show();
}

void Page1::askfile() {
    if (!m_popup)
        return;
    const QString path = m_ctx.dialogs->openFile(
        QCoreApplication::translate("page1", "Select file"), QStringLiteral("config files (*.bin);;all files (*.*)"));
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            m_popup->fileBytes = file.readAll();
            m_popup->fileChosen = true;
        } else {
            m_ctx.dialogs->error(QCoreApplication::translate("page1", "Error"),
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
    QPointer<UploadPopup> popup = m_popup;
    // Said once the pop-up is closed.
    runPageAction(m_ctx, popup->uploadButton->text(), [&](PageAction& action) {
        if (popup->fileChosen) {
            const settings::Result<long long> authStatus =
                settings::uploadPlantFile(action.run(), popup->entryplant->text(),
                                          popup->entrypassword->text(), popup->fileBytes);
            if (authStatus && *authStatus == 0) {
                if (settings::readPlantRecord(action.run())) {
                    plantname->clear();
                    password->clear();
                    PlantCategory->clear();
                    // The pop-up may outlive the page's visit; the next show refills then.
                    if (m_onShow)
                        show();
                }
            } else if (authStatus) {
                m_ctx.dialogs->error(QCoreApplication::translate("page1", "Error"),
                                     QCoreApplication::translate("page1",
                                                                 "Wrong password or name"));
            }
        }
        if (popup)
            popup->close();
    });
}

// --- restore -------------------------------------------------------------------------------

void Page1::takePlant(const settings::PlantIdentity& plant, const settings::CloudSettings& cloud) {
    m_plant.show(plant);
    for (const auto& row : m_plant.rows())
        applyLook(row.widget, Look::Standard);
    sync->setChecked(cloud.sendAllRegisters);
    brocker->setChecked(cloud.useDefaultBroker);
    brockername->setText(cloud.customBroker);
    saveButton->setEnabled(settings::plantSaveAllowed(m_ctx.restore.get()));
}

} // namespace zelvo::wizard
