#pragma once
// The commissioning report as a document: sections of captioned values and tables, built once
// from what a gateway holds, never with a secret in it; rendered by the report library. Also
// how a report's file is named and how a fleet's summary row is written.
#include "zelvo/link/link.h"
#include "zelvo/link/snapshot.h"
#include "zelvo/link/wire.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zelvo::settings {

// One captioned value: "Plant Name" / "Demo plant".
struct ReportRow {
    QString caption;
    QString value;
    bool operator==(const ReportRow&) const = default;
};

// A table with one header row; its rows have as many cells as the header.
struct ReportTable {
    QString title; // empty: none
    QStringList header;
    std::vector<QStringList> rows;
    QList<int> weights; // how wide each column is against the others; empty: as its texts ask
};

struct ReportSection {
    QString title;
    std::vector<ReportRow> rows;     // shown first
    std::vector<ReportTable> tables; // then these, in order
    QString note;                    // a sentence under the title, when the section has one
};

struct ReportDocument {
    QString title;     // "Commissioning report"
    QString plantName; // every page's header names the plant and the device
    QString deviceName;
    QDateTime created; // the computer's local time the gateway was read
    // What a fleet's summary row shows of the gateway.
    QString build;
    QString internetStatus;
    int controllers = 0;
    int onLine = 0;
    std::vector<ReportSection> sections;
    // The closing block: its title, and one blank line to fill in for each of these (names,
    // date, signatures).
    QString closingTitle;
    QStringList signatureLines;
};

// The report of the gateway whose records are `snapshot`, with its Modbus record when it has
// Modbus settings; `now` is the computer's local time (the gateway's clock is shown against it).
ReportDocument buildReport(const DeviceSnapshot& snapshot, const std::optional<ojson>& modbusRecord,
                           const QDateTime& now);
// Reads the Modbus record over `link`, as `config get` does, and builds the report of the
// link's snapshot.
ReportDocument gatewayReport(Link& link, const QDateTime& now);

// Text from the gateway as one file name: path separators, control characters and the
// characters other systems refuse in names become "_", as does a leading dot or dash; an empty
// text gives "_". Never shapes a path outside the folder it is put in.
QString safeFileName(const QString& text);
// The name proposed for the report of the gateway whose records are `snapshot`, made at
// `now`: "PLANT-DEVICE-YYYYMMDD.EXTENSION", made safe.
QString proposedReportName(const DeviceSnapshot& snapshot, const QDateTime& now,
                           const QString& extension);

// One cell of a CSV file: a text a spreadsheet would run as a formula (starting with "=", "+",
// "-", "@", a tab or a carriage return) gets a leading "'"; a cell holding a comma, quote or
// line end is quoted, its quotes doubled.
QString csvCell(const QString& text);
// One CSV line of cells, ending in "\r\n".
QString csvLine(const QStringList& cells);

} // namespace zelvo::settings
