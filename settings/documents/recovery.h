#pragma once
// Edits not yet written to the gateway, kept as a settings file that `config apply` restores,
// and the private folder such files are kept in.
#include "settings/documents/settings_file.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace zelvo::settings {

// The settings document of what `held` would change on the gateway of `snapshot`, against
// `written` (what the gateway holds): only the members that differ, each with the members that
// place it (a controller's group and position, an RTU port's name); the plant password too when
// it changed. An empty object when nothing differs. `modbus` is the gateway's Modbus record (none:
// it has no Modbus settings). A row `held` lacks is the gateway's own, and a row whose name is
// empty keeps the gateway's name and serial code, as the apply sequence does.
ojson editsDocument(const DeviceSnapshot& snapshot, const std::optional<ojson>& modbus,
                    const ApplyPlan& written, const ApplyPlan& held);

// The folder kept edits go to: "zelvo-setup/unwritten" under $XDG_STATE_HOME, or under
// ~/.local/state when that is unset or not an absolute path.
QString recoveryFolder();

// Where kept edits went: the file, or why nothing could be written (then `path` is the file
// that was meant).
struct RecoveryFile {
    QString path;
    std::optional<QString> error;
};

// Writes `document` as a new file of recoveryFolder(), mode 0600, made whole before it appears;
// the folder is made, and kept, 0700. The name holds `now` and `gateway` (any name that tells
// the installer whose edits they are; characters unfit for a file name are replaced).
RecoveryFile writeRecoveryFile(const ojson& document, const QString& gateway, const QDateTime& now);

} // namespace zelvo::settings
