#pragma once
// `config apply`: a settings document laid over a gateway read afresh, reviewed and written
// through the apply sequence, or only reviewed on a dry run.
#include "settings/fields/result.h"
#include "settings/sequences/apply.h"
#include "zelvo/link/link.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace zelvo::settings {

struct SettingsApplyHooks {
    // The review list, once the file was laid over the gateway and before anything is written.
    std::function<void(const QStringList& review)> reviewed;
    ApplyHooks apply; // each step of the apply sequence
    // Once, before the first write, with the gateway's Modbus record as read just now: its
    // as-found record needs no read of its own. Unset: `apply.beforeFirstWrite`, if any.
    std::function<void(const ModbusRecord& modbus)> beforeFirstWrite;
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

// Reads the gateway afresh, lays `document` over it, reviews and, unless `dryRun`, runs the
// apply sequence. A gateway that cannot be read is neither reviewed nor written.
SettingsApplyResult applySettingsFile(Link& link, const ojson& document, bool dryRun,
                                      const SettingsApplyHooks& hooks = {});

} // namespace zelvo::settings
