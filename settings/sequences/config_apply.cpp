// `config apply`: the file laid over the gateway as the window's restore lays it, its review,
// then the apply sequence.
#include "settings/sequences/config_apply.h"

#include "settings/documents/restore.h"
#include "settings/documents/settings_file.h"
#include "settings/sequences/review.h"

namespace zelvo::settings {

QString dryRunLine() {
    return QStringLiteral("Dry run: nothing was written to the gateway.");
}

SettingsApplyResult applySettingsFile(Link& link, const ojson& doc, bool dryRun,
                                      const SettingsApplyHooks& hooks) {
    SettingsApplyResult result;
    Result<GatewaySettings> read = readGatewaySettings(link);
    if (!read) {
        result.notRead = read.error().toText();
        return result;
    }
    const DeviceSnapshot& snap = link.snapshot();
    // The same plan the window's restore waits with until "Configure".
    const Result<RestorePlan> restore = planRestore(snap, std::move(*read), doc);
    if (!restore) {
        result.refused = restore.error();
        return result;
    }
    result.review = reviewRestore(snap, *restore);
    if (hooks.reviewed)
        hooks.reviewed(result.review);
    if (!dryRun) {
        ApplyHooks applyHooks = hooks.apply;
        if (hooks.beforeFirstWrite)
            applyHooks.beforeFirstWrite = [&] { hooks.beforeFirstWrite(restore->modbus); };
        result.applied = apply(link, restore->plan, applyHooks);
    }
    return result;
}

} // namespace zelvo::settings
