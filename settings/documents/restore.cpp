// A gateway's backup and its restore, and what the pages start from while a restore waits.
#include "settings/documents/restore.h"

#include "settings/documents/document_writer.h"
#include "settings/documents/settings_reader.h"

#include <QCoreApplication>

namespace zelvo::settings {

QByteArray settingsFileText(const ojson& document) {
    // The `replace` handler puts U+FFFD for bytes that are not valid UTF-8, where the default
    // would throw; `false` leaves non-ASCII characters readable instead of escaping them.
    return QByteArray::fromStdString(document.dump(2, ' ', false, ojson::error_handler_t::replace) +
                                     "\n");
}

Result<Done> writeBackup(Link& link, const QString& path, bool secrets) {
    // The whole document is read before `path` is touched, so a failed read leaves an earlier
    // backup there as it was.
    const Result<ojson> document = gatewayDocument(link, secrets);
    if (!document)
        return document.error();
    // The same `secrets` decides the content and the file's mode; the two must stay together.
    return writeSettingsDocument(path, settingsFileText(*document), secrets);
}

QString backupSecretsQuestion() {
    return QCoreApplication::translate(
        "backup", "Include the plant password and the plant file in the backup?\n"
                  "Whoever has the file can then join the plant. OK includes them, "
                  "Cancel leaves them out.");
}

QString backupWrittenText(const QString& path, bool secrets) {
    if (secrets)
        return QCoreApplication::translate("backup",
                                           "Backup written to %1, with the plant password and "
                                           "the plant file: only you may read it.")
            .arg(path);
    return QCoreApplication::translate("backup", "Backup written to %1.").arg(path);
}

QString backupFailedText(const SettingsError& error) {
    return QCoreApplication::translate("backup", "No backup was written: %1").arg(error.toText());
}

Result<RestorePlan> planRestore(const DeviceSnapshot& snapshot, GatewaySettings read,
                                const ojson& document) {
    // `read` is this function's own copy: the overlay changes it in place, and on a refusal the
    // half-changed copy is simply dropped.
    if (const Result<Done> laid = overlaySettingsFile(snapshot, read, document); !laid)
        return laid.error();
    return RestorePlan{std::move(read.plan), std::move(read.modbus)};
}

ApplyPlan planWithRestore(const RestorePlan* pending, ApplyPlan pages) {
    if (pending) {
        // These three are replaced even where the restore has none, so a plant or cloud held by
        // the pages doesn't slip into the write.
        pages.plantFile = pending->plan.plantFile;
        pages.plant = pending->plan.plant;
        pages.cloud = pending->plan.cloud;
    }
    return pages;
}

PlantIdentity plantToCompare(const ojson& jcmd19, const RestorePlan* pending) {
    // A waiting restore may hold no plant, as `plan.plant` is optional; then the gateway's record
    // counts, just as without a restore.
    if (pending && pending->plan.plant)
        return *pending->plan.plant;
    return plantFromRecord(jcmd19);
}

CloudSettings cloudToShow(const ojson& jcmd26, const RestorePlan* pending) {
    if (pending && pending->plan.cloud)
        return *pending->plan.cloud;
    return cloudFromRecord(jcmd26);
}

ClockChoice clockToShow(const ojson& jcmd13, const RestorePlan* pending) {
    // Clock and network are not optional in the plan, which planRestore builds on the gateway's
    // settings as read, so a waiting restore can answer without a fallback.
    return pending ? pending->plan.clock : clockFromRecord(jcmd13);
}

NetworkSettings networkToShow(const ojson& jcmd21, const RestorePlan* pending) {
    return pending ? pending->plan.network : networkFromRecord(jcmd21);
}

bool plantSaveAllowed(const RestorePlan* pending) {
    return !pending || !pending->plan.plant;
}

} // namespace zelvo::settings
