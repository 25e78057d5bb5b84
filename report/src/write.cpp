// Which format a report file takes, and writing it.
#include "zelvo/report/render.h"

#include "settings/documents/document_writer.h"

#include <QFileInfo>

namespace zelvo::report {

// Only what follows the last dot counts: "plant.v2.PDF" gives Pdf, "plant.html.gz" gives nothing.
// Neither does "-", so standard output needs a format named by the caller.
std::optional<ReportFormat> formatOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return ReportFormat::Pdf;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return ReportFormat::Html;
    return std::nullopt;
}

// Takes the whole word, without a dot; "htm" is accepted as an extension but not here.
std::optional<ReportFormat> formatNamed(const QString& word) {
    if (word.compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0)
        return ReportFormat::Pdf;
    if (word.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
        return ReportFormat::Html;
    return std::nullopt;
}

QString toolLine() {
    return QStringLiteral("Zelvo Setup %1").arg(QLatin1String(ZELVO_VERSION));
}

std::optional<QString> writeReport(const ReportDocument& report, const QString& path,
                                   std::optional<ReportFormat> format) {
    // A format that was passed in wins over the extension: Html with "a.pdf" writes HTML into that
    // file.
    if (!format)
        format = formatOf(path);
    if (!format)
        return QStringLiteral("cannot write %1: a report is written as .pdf or .html").arg(path);
    // The whole report is made in memory first, so a failure up to here leaves the target
    // untouched.
    const QByteArray bytes =
        *format == ReportFormat::Pdf ? reportPdf(report) : reportHtml(report).toUtf8();
    // Only reportPdf can come back empty, when painting cannot begin; a page of HTML has its fixed
    // frame at least.
    if (bytes.isEmpty())
        return QStringLiteral("cannot write %1: the PDF could not be made").arg(path);
    // The same writer as a settings document: a reader never sees half a report.
    if (const auto written = settings::writeSettingsDocument(path, bytes, false); !written)
        return written.error().toText();
    // No value means success here, unlike in formatOf.
    return std::nullopt;
}

QString reportWrittenText(const QString& path) {
    return QStringLiteral("Report written to %1.").arg(path);
}

} // namespace zelvo::report
