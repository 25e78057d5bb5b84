#pragma once
// The whole-gateway settings document: built from a gateway, read from a file, laid over a
// gateway and written through the apply sequence; and the document's file writer.
#include "zelvo/link/link.h"
#include "settings/sequences/apply.h"
#include "settings/fields/result.h"
#include "settings/groups/values.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zelvo::settings {

// What a gateway holds, as an untouched wizard would write it back.
struct GatewaySettings {
    std::optional<ojson> modbus; // the Modbus record, when the gateway has Modbus settings
    ApplyPlan plan;              // plant and cloud only when the plant record is a valid one
};

// What an untouched wizard would write to the gateway of `snapshot`, whose Modbus record is
// `modbus` (none: the gateway has no Modbus settings).
ApplyPlan untouchedPlan(const DeviceSnapshot& snapshot, const std::optional<ojson>& modbus);
// Reads the Modbus record over `link` and builds the plan from the link's snapshot. Fails with
// the link's reason when the Modbus read got no usable reply: a backup or restore without the
// gateway's Modbus settings would silently leave them out.
Result<GatewaySettings> readGatewaySettings(Link& link);

// The settings document of `plan` for the gateway of `snapshot` (plant and cloud from its
// records where the plan has none); the Modbus section only with both `plan.modbus` and the
// gateway's Modbus record. The plant password and the plant file are in it only when `secrets`
// holds them.
ojson settingsDocument(const DeviceSnapshot& snapshot, const ApplyPlan& plan,
                       const std::optional<ojson>& modbus,
                       const std::optional<QByteArray>& plantFile, bool secrets);

// The document of `config get`: the plant password and the plant file only with `secrets`.
// Fails when a read got no usable reply (the Modbus record: modbusNotRead; the plant file asked
// for with `secrets`: plantFileNotRead).
Result<ojson> gatewayDocument(Link& link, bool secrets);
// The reason given when the plant file for a document with secrets could not be read.
QString plantFileNotRead();
// The reason given when the Modbus record could not be read, with the link's `failure`.
QString modbusNotRead(LinkFailure failure, Wording wording = Wording::Shown);

// A settings file read from disk: its JSON, or why not in one line naming the file.
Result<ojson> readSettingsFile(const QString& path);

// Lays `document` over `settings` for the gateway whose snapshot is `snapshot`. The first
// refusal (the member, as the file names it, and why) ends the reading and is the failure; a
// plant file takes the plant name and password the document brings.
Result<Done> overlaySettingsFile(const DeviceSnapshot& snapshot, GatewaySettings& settings,
                                 const ojson& document);

struct SettingsApplyHooks {
    // The review list, once the file was laid over the gateway and before anything is written.
    std::function<void(const QStringList& review)> reviewed;
    ApplyHooks apply; // each step of the apply sequence
};

// What a dry run says after its review.
QString dryRunLine();

struct SettingsApplyResult {
    QString notRead; // set when the gateway could not be read (why): nothing was written
    // The file does not fit: nothing was written. Said of the file with inFile(path).
    std::optional<SettingsError> refused;
    QStringList review;
    std::optional<ApplyResult> applied; // empty when not read, refused or on a dry run
};

// `config apply`: reads the gateway afresh, lays `document` over it, reviews and, unless
// `dryRun`, runs the apply sequence. A gateway that cannot be read is neither reviewed nor
// written.
SettingsApplyResult applySettingsFile(Link& link, const ojson& document, bool dryRun,
                                      const SettingsApplyHooks& hooks = {});

// Writes `text` to `path` through a new file in the same folder, renamed over `path` once
// complete. The new file is created with the final mode, never a wider one: 0600 when it holds
// secrets, else what the umask leaves of 0666. When it could not: "cannot write PATH: " and
// the system's reason.
Result<Done> writeSettingsDocument(const QString& path, const QByteArray& text, bool secrets);

} // namespace zelvo::settings
