// The fleet's commissioning reports: one PDF per gateway and the fleet's summary as CSV.
#include "fleet_report.h"

#include "settings/documents/document_writer.h"
#include "zelvo/report/render.h"

#include <QDir>

namespace zelvo::cli {

namespace {

// Writes a PDF for each gateway that was read, then one CSV with a row for each entry, failed ones
// included. writeFleetReport records the result of each PDF in its entry, and summaryRow builds
// the row from that, so the row has to come after the PDF. The header and both forms of the row
// must keep the same eight columns in the same order.
QStringList summaryHeader() {
    return {QStringLiteral("address"),         QStringLiteral("plant"),
            QStringLiteral("device name"),     QStringLiteral("firmware build"),
            QStringLiteral("internet status"), QStringLiteral("controllers"),
            QStringLiteral("on line"),         QStringLiteral("report")};
}

QStringList summaryRow(const FleetReportEntry& e) {
    // An empty file is what marks a failure, so a set file promises that document is there to
    // dereference. The five empty cells keep the reason under "report".
    if (e.file.isEmpty())
        return {e.address, e.plant, {}, {}, {}, {}, {}, QStringLiteral("failed: ") + e.error};
    const settings::ReportDocument& d = *e.document;
    return {e.address,
            e.plant,
            d.deviceName,
            d.build,
            d.internetStatus,
            QString::number(d.controllers),
            QString::number(d.onLine),
            e.file};
}

} // namespace

QString fleetReportPath(const QString& dir, const QString& address) {
    return QDir(dir).filePath(settings::safeFileName(address) + QStringLiteral(".pdf"));
}

QString fleetSummaryPath(const QString& dir) {
    return QDir(dir).filePath(QStringLiteral("fleet.csv"));
}

std::optional<QString> writeFleetReport(const QString& dir,
                                        std::vector<FleetReportEntry>& entries) {
    QString csv = settings::csvLine(summaryHeader());
    for (FleetReportEntry& e : entries) {
        // An entry without a document keeps the error it came with. A PDF that cannot be written
        // only marks its own entry, and the loop goes on to the next gateway.
        if (e.document) {
            const QString path = fleetReportPath(dir, e.address);
            if (const auto error = report::writeReport(*e.document, path))
                e.error = *error;
            else
                e.file = path;
        }
        csv += settings::csvLine(summaryRow(e));
    }
    const QString path = fleetSummaryPath(dir);
    if (const auto written = settings::writeSettingsDocument(path, csv.toUtf8(), false); !written)
        return written.error().toText();
    return std::nullopt;
}

} // namespace zelvo::cli
