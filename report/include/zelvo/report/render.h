#pragma once
// The commissioning report rendered by Qt: PDF (A4, fonts embedded, a header with the plant,
// the device, the time and "page N of M" and a footer with the tool on every page) or one
// self-contained HTML file; and the sentences the window and the command line say about it.
// PDF needs a QGuiApplication (the offscreen platform will do) and the GUI thread.
#include "settings/sequences/report.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zelvo::report {

using settings::ReportDocument;

enum class ReportFormat { Pdf, Html };

// The format a file name asks for by its extension: ".pdf", ".html" or ".htm", in any case.
std::optional<ReportFormat> formatOf(const QString& path);
// The format a word names: "pdf" or "html", in any case.
std::optional<ReportFormat> formatNamed(const QString& word);

// Tool name and version, as the report's footer gives them.
QString toolLine();

// The report as one HTML page with its style inline; every text from the gateway is escaped.
QString reportHtml(const ReportDocument& report);
// The report as a PDF file's bytes.
QByteArray reportPdf(const ReportDocument& report);

// Writes the report where `path` leads ("-": standard output), through the one file writer, in
// `format`, or without one in the format the path's extension asks for. Returns why it could not
// (a sentence naming the file).
std::optional<QString> writeReport(const ReportDocument& report, const QString& path,
                                   std::optional<ReportFormat> format = std::nullopt);

// "Report written to PATH."
QString reportWrittenText(const QString& path);

} // namespace zelvo::report
