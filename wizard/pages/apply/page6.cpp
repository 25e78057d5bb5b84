// Apply (page 6).
#include "wizard/pages/apply/page6.h"

#include "settings/documents/restore.h"
#include "settings/documents/settings_reader.h"
#include "settings/fields/visible_text.h"
#include "settings/sequences/report.h"
#include "settings/sequences/review.h"
#include "zelvo/report/render.h"

#include "wizard/kit/looks.h"
#include "wizard/kit/page_action.h"
#include "wizard/kit/page_kit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

namespace zelvo::wizard {

Page6::Page6(PageServices& ctx, QWidget* pageArea, ApplySources sources, ApplySinks sinks)
    : Page(ctx, pageArea), m_sources(std::move(sources)), m_sinks(std::move(sinks)) {
    const PageGrid page = pageGrid(m_frame, {200, 100});
    QGridLayout* grid = page.grid;
    QWidget* content = page.host;

    auto* caption =
        fieldLabel(QCoreApplication::translate("page6", "\"Configure\" writes:"), content);
    grid->addWidget(caption, 0, 0, 1, 2, Qt::AlignLeft);
    // Top-aligned and as wide as the page: not the field label look, which centres vertically.
    m_w.reviewList = new QLabel(content);
    m_w.reviewList->setObjectName(QStringLiteral("reviewList"));
    m_w.reviewList->setStyleSheet(QStringLiteral(
        "QLabel { qproperty-alignment: 'AlignLeft | AlignTop'; font-family: \"Helvetica\"; "
        "font-size: 10pt; color: black; background: white; }"));
    m_w.reviewList->setWordWrap(true);
    m_w.reviewList->setTextFormat(Qt::PlainText);
    auto* scroll = new QScrollArea(content);
    scroll->setWidget(m_w.reviewList);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setMinimumHeight(320);
    grid->addWidget(scroll, 1, 0, 1, 2);
    grid->setRowStretch(1, 1);

    m_w.configureButton = button(QCoreApplication::translate("page6", "Configure"), content);
    grid->addItem(new QSpacerItem(0, 100), 2, 0);
    grid->addWidget(m_w.configureButton, 3, 0, Qt::AlignHCenter);
    m_w.reportButton = button(QCoreApplication::translate("page6", "Save report…"), content);
    grid->addWidget(m_w.reportButton, 4, 0, Qt::AlignHCenter);
    m_w.backupButton = button(QCoreApplication::translate("page6", "Save backup…"), content);
    grid->addWidget(m_w.backupButton, 5, 0, Qt::AlignHCenter);
    m_w.restoreButton = button(QCoreApplication::translate("page6", "Restore from file…"), content);
    grid->addWidget(m_w.restoreButton, 6, 0, Qt::AlignHCenter);
    grid->addItem(new QSpacerItem(0, 100), 7, 0);
    connect(m_w.configureButton, &QPushButton::clicked, this, [this] { configure(); });
    connect(m_w.reportButton, &QPushButton::clicked, this, [this] { saveReport(); });
    connect(m_w.backupButton, &QPushButton::clicked, this, [this] { saveBackup(); });
    connect(m_w.restoreButton, &QPushButton::clicked, this, [this] { restoreFromFile(); });
    m_frame->hide();
}

settings::ApplyPlan Page6::plan() {
    const DeviceSnapshot& snap = m_ctx.link->snapshot();
    settings::ApplyPlan p;
    p.rows = settings::rowsFromList(snap.Jcmd11Full);
    p.clock = settings::clockFromRecord(snap.Jcmd13);
    p.network = settings::networkFromRecord(snap.Jcmd21);
    if (m_sources.pages)
        p = m_sources.pages(std::move(p));
    return settings::planWithRestore(host().restore(), std::move(p));
}

int Page6::show() {
    host().setNextEnabled(false);
    showReview();
    m_frame->show();
    return 6;
}

void Page6::showReview() {
    // Made from what the pages hold now; nothing is written before "Configure".
    const settings::ApplyPlan p = plan();
    m_review = settings::review(m_ctx.link->snapshot(), p,
                                m_sources.modbusRecord ? m_sources.modbusRecord() : ojson());
    // The lines the command line prints, shown the same way: a line end in a name from the
    // gateway or a file would otherwise pass for a line of its own.
    QString text;
    for (const QString& line : m_review)
        text += QStringLiteral("• ") + settings::visibleText(line) + QLatin1Char('\n');
    m_w.reviewList->setText(text.trimmed());
}

bool Page6::hide(Direction) {
    m_frame->hide();
    return true;
}

void Page6::configure() {
    settings::ApplyHooks hooks;
    hooks.invalidComPort = [this](int index) {
        // The device is named beneath, as the review names it.
        m_ctx.dialogs->detailedWarning(
            QString(), QCoreApplication::translate("page6", "Invalid com port in custom device"),
            settings::controllerCaption(m_ctx.link->snapshot().Jcmd11Full, index));
    };
    hooks.now = m_ctx.now;
    hooks.beforeFirstWrite = [this] { keepAsFound(m_ctx); };
    const settings::ApplyPlan written = plan();
    m_result = settings::apply(*m_ctx.link, written, hooks);
    switch (m_result.end) {
    case settings::ApplyEnd::Restarted:
        host().dropRestore();
        m_ctx.CloseForAction(m_result.message());
        return;
    case settings::ApplyEnd::Done:
        // A restore written in full waits no longer: the pages start from the gateway again.
        host().dropRestore();
        if (m_sources.written)
            m_sources.written(written);
        m_ctx.dialogs->information(QString(), m_result.message());
        return;
    case settings::ApplyEnd::Stopped:
        // Also a write the gateway did not confirm: it never ends as if it had succeeded. The
        // step and why it stopped go beneath the message.
        m_ctx.dialogs->detailedWarning(QString(), m_result.message(),
                                       m_result.stoppedAt ? settings::describe(*m_result.stoppedAt)
                                                          : QString());
        return;
    }
}

void Page6::saveReport() {
    const QDateTime now = m_ctx.now ? m_ctx.now() : QDateTime::currentDateTime();
    QString path = m_ctx.dialogs->saveFile(
        QCoreApplication::translate("page6", "Save report"),
        settings::proposedReportName(m_ctx.link->snapshot(), now, QStringLiteral("pdf")),
        QStringLiteral("PDF (*.pdf);;HTML (*.html)"));
    if (path.isEmpty())
        return;
    if (!report::formatOf(path))
        path += QStringLiteral(".pdf");
    // Read when asked for, so that it shows what the gateway holds now (after "Configure" too).
    const settings::ReportDocument document = settings::gatewayReport(*m_ctx.link, now);
    if (const auto error = report::writeReport(document, path)) {
        m_ctx.dialogs->warning(QString(), *error);
        return;
    }
    m_ctx.dialogs->information(QString(), report::reportWrittenText(path));
}

void Page6::saveBackup() {
    const QDateTime now = m_ctx.now ? m_ctx.now() : QDateTime::currentDateTime();
    QString path = m_ctx.dialogs->saveFile(
        QCoreApplication::translate("page6", "Save backup"),
        settings::proposedReportName(m_ctx.link->snapshot(), now, QStringLiteral("json")),
        QStringLiteral("JSON (*.json)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".json");
    // OK is the answer that puts a key to the plant in a file: Enter and Escape leave it out.
    const bool secrets = m_ctx.dialogs->okCancel(
        QStringLiteral("Zelvo"), settings::backupSecretsQuestion(), Consequence::Destructive);
    // Read when asked for, as `config get` reads it; the waiting line says what it waits for.
    if (const auto written = settings::writeBackup(*m_ctx.link, path, secrets); !written) {
        m_ctx.dialogs->error(QCoreApplication::translate("page6", "Error"),
                             settings::backupFailedText(written.error()));
        return;
    }
    m_ctx.dialogs->information(QString(), settings::backupWrittenText(path, secrets));
}

void Page6::restoreFromFile() {
    const QString path =
        m_ctx.dialogs->openFile(QCoreApplication::translate("page6", "Restore from file"),
                                QStringLiteral("JSON (*.json);;all files (*)"));
    if (path.isEmpty())
        return;
    // Nothing changes on any page until the file fits the gateway as a whole.
    const settings::Result<ojson> document = settings::readSettingsFile(path);
    if (!document) {
        m_ctx.dialogs->warning(QCoreApplication::translate("page6", "Warning"),
                               document.error().toText());
        return;
    }
    settings::Result<settings::GatewaySettings> read = settings::readGatewaySettings(*m_ctx.link);
    if (!read) {
        m_ctx.dialogs->warning(QCoreApplication::translate("page6", "Warning"),
                               read.error().toText());
        return;
    }
    const settings::Result<settings::RestorePlan> planned =
        settings::planRestore(m_ctx.link->snapshot(), std::move(*read), *document);
    if (!planned) {
        m_ctx.dialogs->warning(QCoreApplication::translate("page6", "Warning"),
                               planned.error().inFile(path).toText());
        return;
    }
    const auto restore = std::make_shared<const settings::RestorePlan>(*planned);
    host().setRestore(restore);
    const settings::ApplyPlan& p = restore->plan;
    if (m_sinks.plant && p.plant && p.cloud)
        m_sinks.plant(*p.plant, *p.cloud);
    if (m_sinks.clock)
        m_sinks.clock(p.clock);
    if (m_sinks.rows)
        m_sinks.rows(p.rows);
    if (m_sinks.network)
        m_sinks.network(p.network);
    if (m_sinks.modbus && p.modbus && restore->modbus)
        m_sinks.modbus(*p.modbus, *restore->modbus);
    if (m_sinks.taken)
        m_sinks.taken();
    showReview();
}

} // namespace zelvo::wizard
