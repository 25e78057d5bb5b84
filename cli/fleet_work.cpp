// One gateway's part of a fleet run: its link opened, then its status, backup, apply, restore
// or report, with what came of it.
#include "connection.h"
#include "fleet.h"
#include "fleet_report.h"
#include "settings/documents/document_writer.h"
#include "settings/documents/restore.h"
#include "settings/documents/settings_file.h"
#include "settings/fields/visible_text.h"
#include "settings/groups/plant.h"
#include "settings/sequences/config_apply.h"
#include "zelvo/link/controllers.h"
#include "zelvo/link/gateway.h"

#include <QDateTime>
#include <QDir>
#include <mutex>

namespace zelvo::cli::fleet {

using namespace zelvo::settings;

// Does one gateway's share of a run and records the result in an Outcome. runOne reads the backup
// first if it is restoring, opens the link, then hands over to the function for the action.
// applyDocument serves both Apply and Restore, and tells apart a document that was refused, a dry
// run, an apply that stopped and one that finished. The link and the Outcome belong to the one
// call, while the job and the error stream are shared, so lines to that stream are written under
// errMutex.
void applyDocument(Link& link, const QString& file, const ojson& document, bool dryRun, Outcome& o,
                   const std::function<void(const QString&)>& warn) {
    // Set by the step hook during the apply and read afterwards to tell a partly written gateway
    // from an untouched one.
    bool sent = false;
    SettingsApplyHooks hooks;
    hooks.apply.step = [&sent](const StepReport& report) {
        // A write the gateway refused outright changed nothing; any other may have.
        if (report.outcome != StepOutcome::Refused && report.outcome != StepOutcome::AuthRefused)
            sent = true;
    };
    // After Ctrl-C the exchange under way ends, and no further one starts.
    hooks.apply.keepGoing = [] { return !interrupted(); };
    hooks.beforeFirstWrite = [&link, &warn](const ModbusRecord& modbus) {
        keepAsFound(link, warn, modbus);
    };
    const SettingsApplyResult result = applySettingsFile(link, document, dryRun, hooks);
    if (!result.notRead.isEmpty()) {
        o.error = result.notRead;
        return;
    }
    if (result.refused) {
        o.error = result.refused->inFile(file).toText();
        return;
    }
    // Created even when there are no lines, so the JSON has the key whenever the document was
    // accepted.
    o.fields["review"] = ojson::array();
    for (const QString& line : result.review)
        o.fields["review"].push_back(line.toStdString());
    // No apply result means that nothing was sent. This return also guards the dereference below.
    if (!result.applied) {
        o.ok = true;
        o.review = result.review;
        o.summary = dryRunLine();
        return;
    }
    const ApplyResult& r = *result.applied;
    if (r.end == ApplyEnd::Stopped) {
        // If the gateway refuses the first write, sent is still false and the outcome is Nothing.
        // If it takes the first and refuses the second, the outcome is Partly.
        o.written = sent ? Written::Partly : Written::Nothing;
        o.error = r.interrupted ? QStringLiteral("interrupted before the next write") : r.line();
        return;
    }
    o.ok = true;
    o.written = Written::Fully;
    o.summary = r.message();
}

namespace {

// Fills both forms of the result from the link's snapshot: fields for JSON, and a summary whose
// tabs printReport turns into columns. The order of the summary is therefore the order of the
// columns.
void status(Link& link, Outcome& o) {
    const DeviceSnapshot& snap = link.snapshot();
    int online = 0;
    for (const ojson& entry : snap.Jcmd11Full.entries)
        if (controllerStatusText(entry) == QLatin1String("On Line"))
            ++online;
    const int listed = static_cast<int>(snap.Jcmd11Full.entries.size());
    // A status reply that cannot be decoded gives "unknown" and does not fail the gateway.
    const auto code = decodeStatusReply(Reply(snap.Jcmd30Ln));
    const QString internet = code ? internetStatusFor(*code, settings::Wording::Written).text
                                  : QStringLiteral("unknown");
    const QString device = textOf(snap.Jcmd19, "unit_name");
    const QString build = textOf(snap.Jcmd10, "build");
    o.ok = true;
    o.fields["device_name"] = device.toStdString();
    o.fields["build"] = build.toStdString();
    o.fields["internet"] = internet.toStdString();
    o.fields["controllers"] = listed;
    o.fields["on_line"] = online;
    // With four controllers listed and three of them on line, the last column reads "4
    // controllers, 3 on line".
    o.summary = QStringLiteral("%1\t%2\t%3\t%4 controllers, %5 on line")
                    .arg(device, build, internet)
                    .arg(listed)
                    .arg(online);
}

// job.secrets goes both to the making of the document and to the writing of the file, so the two
// must stay in step.
void backup(Link& link, const Target& t, const Job& job, Outcome& o) {
    const Result<ojson> doc = gatewayDocument(link, job.secrets);
    if (!doc) {
        o.error = doc.error().toText();
        return;
    }
    // The same directory and backupName that a restore uses to find the file; changing one side
    // alone would leave existing backups unfound.
    const QString path = QDir(job.dir).filePath(backupName(t));
    if (const Result<Done> written =
            writeSettingsDocument(path, settingsFileText(*doc), job.secrets);
        !written) {
        o.error = written.error().toText();
        return;
    }
    // Set only after the file is written, so a gateway that was read but not saved counts as
    // failed.
    o.ok = true;
    o.summary = path;
    o.fields["file"] = path.toStdString();
}

} // namespace

// Several calls may run at once, each for its own target. Failures come back in the Outcome's
// error, so one gateway does not stop the others.
Outcome runOne(const Target& t, const Job& job, std::ostream& err, std::mutex& errMutex) {
    Outcome o;
    // Has to come before the first return, or printReport would replace the real error with "not
    // contacted".
    o.started = true;
    // A gateway whose backup is missing or unreadable is not contacted at all.
    std::optional<ojson> saved;
    if (job.action == Action::Restore) {
        saved = readBackup(t, job, o);
        if (!saved)
            return o;
    }
    Link link(job.timing);
    // Diagnostics of one gateway's link, named after it; several links print at once.
    link.setConsole([&err, &errMutex, address = t.address](const QString& line) {
        std::lock_guard lock(errMutex);
        err << settings::visibleText(address + QStringLiteral(": ") + line)
                   .toLocal8Bit()
                   .toStdString()
            << std::endl;
    });
    // An undecodable snapshot is this gateway's failure, not the end of the run: openGateway
    // gives it as LinkFailure::Undecodable.
    link.setFatalHandler([](FatalFault) {});
    GatewayRoad road;
    road.kind = GatewayRoad::Kind::Network;
    road.uri = t.uri;
    road.address = t.address;
    road.name = t.name;
    road.plant = t.plant;
    // at() has no fallback, so job.passwords must hold an entry for each target's plant before the
    // run starts.
    road.password = job.passwords.at(t.plant);
    const GatewayFault fault = openGateway(link, road);
    // Blanked as soon as the link has been tried, on success and failure alike, and before road is
    // used for the failure text.
    road.password.fill(QLatin1Char(' '));
    if (fault.failed()) {
        o.error = openFailureLine(road, fault);
        return o;
    }
    // One line about this gateway, beside its link's diagnostics.
    const auto warn = [&err, &errMutex, address = t.address](const QString& line) {
        std::lock_guard lock(errMutex);
        err << (address + QStringLiteral(": warning: ") + line).toLocal8Bit().toStdString()
            << std::endl;
    };
    switch (job.action) {
    case Action::Status:
        status(link, o);
        break;
    case Action::Backup:
        backup(link, t, job, o);
        break;
    case Action::Apply:
        applyDocument(link, job.file, job.document, job.dryRun, o, warn);
        break;
    case Action::Restore:
        // saved is set here, because a restore without a readable backup has returned above.
        restoreBackup(link, t, job, *saved, o, warn);
        break;
    case Action::Report:
        // The status supplies the ok flag and the columns for the printed report. The document is
        // only collected here; writeFleetReport turns it into a PDF later.
        status(link, o);
        o.document = gatewayReport(link, QDateTime::currentDateTime());
        break;
    }
    return o;
}

} // namespace zelvo::cli::fleet
