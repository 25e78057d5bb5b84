#pragma once
// Reading a settings file: its JSON from disk through a bounded read, then laid over what a
// gateway holds, member by member.
#include "settings/documents/settings_file.h"
#include "settings/fields/result.h"

#include <QString>

namespace zelvo::settings {

// A settings file read from disk: its JSON, or why not in one line naming the file.
Result<ojson> readSettingsFile(const QString& path);

// Lays `document` over `settings` for the gateway whose snapshot is `snapshot`. The first
// refusal (the member, as the file names it, and why) ends the reading and is the failure; a
// plant file takes the plant name and password the document brings.
Result<Done> overlaySettingsFile(const DeviceSnapshot& snapshot, GatewaySettings& settings,
                                 const ojson& document);

} // namespace zelvo::settings
