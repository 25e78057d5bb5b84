#pragma once
// A gateway's backup and its restore: the backup file's text, the settings document laid over
// the gateway it goes onto as one plan (what `config apply` and the window's restore write),
// and what the pages start from while such a restore waits for "Configure".
#include "settings/documents/settings_file.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zelvo::settings {

// The text of a settings document as `config get` writes it: indented JSON and a line end.
QByteArray settingsFileText(const ojson& document);

// `config get` into `path`: the document of `link`'s gateway (with the plant password and the
// plant file when `secrets`), written through writeSettingsDocument. Fails, writing nothing,
// when a read got no usable reply or the file could not be written.
Result<Done> writeBackup(Link& link, const QString& path, bool secrets);

// The window's backup in words: the question whether to include the secrets (OK includes
// them), the sentence that says where it went, and the one that says why it did not.
QString backupSecretsQuestion();
QString backupWrittenText(const QString& path, bool secrets);
QString backupFailedText(const SettingsError& error);

// A settings document laid over the gateway it is to be restored onto.
struct RestorePlan {
    ApplyPlan plan;              // everything it writes, in the apply sequence's order
    std::optional<ojson> modbus; // the gateway's Modbus record; none: it has no Modbus settings
};

// Lays `document` over `read`, the gateway whose snapshot is `snapshot` as readGatewaySettings
// read it just now. The document's first refusal is the failure: nothing is to be written.
Result<RestorePlan> planRestore(const DeviceSnapshot& snapshot, GatewaySettings read,
                                const ojson& document);
// What "Configure" writes while `pending` waits: its plant file, plant and cloud (the sequence
// writes them first, in that order), and for everything else what the pages hold: they took the
// restore's values, and an edit made since is the installer's. Without one, `pages` itself.
ApplyPlan planWithRestore(const RestorePlan* pending, ApplyPlan pages);

// What the pages start from where they would otherwise take the gateway's record afresh: a
// pending restore's values, else the record's. The plant page compares its fields with this
// plant before it may be left, and shows these cloud flags; the date and time page this cloud
// sync; the IP address page this addressing mode.
PlantIdentity plantToCompare(const ojson& jcmd19, const RestorePlan* pending);
CloudSettings cloudToShow(const ojson& jcmd26, const RestorePlan* pending);
ClockChoice clockToShow(const ojson& jcmd13, const RestorePlan* pending);
NetworkSettings networkToShow(const ojson& jcmd21, const RestorePlan* pending);
// Whether "Save Config." may write plant and cloud now: not while a pending restore writes them
// itself, after its plant file.
bool plantSaveAllowed(const RestorePlan* pending);

} // namespace zelvo::settings
