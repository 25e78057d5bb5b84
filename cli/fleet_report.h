#pragma once
// zelvo-cli fleet report DIR TARGETS: each gateway's commissioning report as DIR/ADDRESS.pdf,
// and DIR/fleet.csv with one row per gateway. The fleet's workers read the gateways; the reports
// are laid out afterwards on the main thread, where text may be laid out.
#include "settings/sequences/report.h"

#include <QString>
#include <optional>
#include <vector>

namespace zelvo::cli {

// One gateway of the fleet report.
struct FleetReportEntry {
    QString address;
    QString plant;
    std::optional<settings::ReportDocument> document; // as read from the gateway
    QString error; // why there is no report (the gateway's failure, or the file's)
    QString file;  // the report written, once it is
};

// The report file of the gateway at `address` in `dir`: the address made one safe file name.
QString fleetReportPath(const QString& dir, const QString& address);
// The summary's file in `dir`.
QString fleetSummaryPath(const QString& dir);

// Writes the report of each entry that has a document (its `file`, or its `error` when it
// could not), then the summary with a row for every entry. Returns why the summary could not be
// written.
std::optional<QString> writeFleetReport(const QString& dir, std::vector<FleetReportEntry>& entries);

} // namespace zelvo::cli
