// The commissioning report as one self-contained HTML page.
#include "zelvo/report/render.h"

#include <QLocale>

namespace zelvo::report {

namespace {

// Every text of the report passes through here before it enters the page, so a plant named "A & B"
// or a value with angle brackets shows as typed and cannot open an element.
QString esc(const QString& text) {
    return text.toHtmlEscaped();
}

// Inserted with QLatin1String, so the sheet has to stay within Latin-1. When the page is printed,
// the table-header-group rule repeats a list's header row on each sheet of paper, and the rule on
// tr keeps a row from being split.
const char* const kStyle = R"(
body { font-family: "DejaVu Sans", Helvetica, Arial, sans-serif; font-size: 10pt; color: #111;
       margin: 2em auto; max-width: 60em; }
header { display: flex; justify-content: space-between; border-bottom: 1px solid #888;
         padding-bottom: 0.3em; color: #444; }
footer { border-top: 1px solid #888; margin-top: 2em; padding-top: 0.3em; color: #444;
         text-align: center; }
h1 { font-size: 16pt; margin: 0.8em 0 0.4em; }
h2 { font-size: 12pt; margin: 1.2em 0 0.4em; border-bottom: 1px solid #ccc; }
h3 { font-size: 10pt; margin: 0.8em 0 0.3em; }
table { border-collapse: collapse; margin-bottom: 0.5em; }
table.facts th { text-align: left; font-weight: normal; color: #444; padding: 1px 2em 1px 0; }
table.facts td { padding: 1px 0; }
table.list { width: 100%; }
table.list th, table.list td { border: 1px solid #999; padding: 2px 4px; text-align: left; }
table.list thead th { background: #e8e8e8; }
thead { display: table-header-group; }
tr { page-break-inside: avoid; }
p.blank { margin: 1.6em 0 0; }
p.blank span.line { display: inline-block; width: 24em; border-bottom: 1px solid #111;
                    margin-left: 1em; }
)";

// Without rows nothing is written, not even an empty table.
void facts(QString& out, const std::vector<settings::ReportRow>& rows) {
    if (rows.empty())
        return;
    out += QStringLiteral("<table class=\"facts\">\n");
    // Caption and value go into one arg() call, which fills both places in a single pass. Chained
    // calls would scan the caption again, and one reading "Load %2" would swallow the value.
    for (const settings::ReportRow& row : rows)
        out += QStringLiteral("<tr><th>%1</th><td>%2</td></tr>\n")
                   .arg(esc(row.caption), esc(row.value));
    out += QStringLiteral("</table>\n");
}

void table(QString& out, const settings::ReportTable& t) {
    if (!t.title.isEmpty())
        out += QStringLiteral("<h3>%1</h3>\n").arg(esc(t.title));
    out += QStringLiteral("<table class=\"list\">\n<thead><tr>");
    for (const QString& h : t.header)
        out += QStringLiteral("<th>%1</th>").arg(esc(h));
    out += QStringLiteral("</tr></thead>\n<tbody>\n");
    // A row gets as many cells as it brings; its length is not compared with the header's.
    for (const QStringList& row : t.rows) {
        out += QStringLiteral("<tr>");
        for (const QString& cell : row)
            out += QStringLiteral("<td>%1</td>").arg(esc(cell));
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</tbody>\n</table>\n");
}

} // namespace

QString reportHtml(const ReportDocument& r) {
    // The C locale keeps the time the same whatever language the system is set to.
    const QString when = QLocale::c().toString(r.created, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString out;
    // The charset named here has to match the toUtf8() with which writeReport encodes the page.
    out +=
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n");
    out += QStringLiteral("<title>%1 – %2 – %3</title>\n")
               .arg(esc(r.title), esc(r.plantName), esc(r.deviceName));
    // The one insertion that is not escaped: the style is a constant of this file, and escaping
    // would alter its quotation marks.
    out += QStringLiteral("<style>%1</style>\n</head>\n<body>\n").arg(QLatin1String(kStyle));
    out += QStringLiteral("<header><span>%1 · %2</span><span>%3</span></header>\n")
               .arg(esc(r.plantName), esc(r.deviceName), esc(when));
    out += QStringLiteral("<h1>%1</h1>\n").arg(esc(r.title));
    // Note, captioned values, then tables: the same order as build() follows for the PDF, so both
    // formats read alike.
    for (const settings::ReportSection& s : r.sections) {
        out += QStringLiteral("<section>\n<h2>%1</h2>\n").arg(esc(s.title));
        if (!s.note.isEmpty())
            out += QStringLiteral("<p>%1</p>\n").arg(esc(s.note));
        facts(out, s.rows);
        for (const settings::ReportTable& t : s.tables)
            table(out, t);
        out += QStringLiteral("</section>\n");
    }
    // Written even when there are no signature lines. The span is empty; its width and bottom
    // border in the style draw the line to write on.
    out += QStringLiteral("<section class=\"handover\">\n<h2>%1</h2>\n").arg(esc(r.closingTitle));
    for (const QString& line : r.signatureLines)
        out += QStringLiteral("<p class=\"blank\">%1:<span class=\"line\"></span></p>\n")
                   .arg(esc(line));
    out += QStringLiteral("</section>\n");
    out += QStringLiteral("<footer>%1</footer>\n</body>\n</html>\n").arg(esc(toolLine()));
    return out;
}

} // namespace zelvo::report
