#pragma once
// What a window says of an installer action (a button): the line while it waits, and the
// sentence that says which action failed and why.
#include "settings/fields/action_run.h"
#include "zelvo/link/link.h"

#include <QString>

namespace zelvo::settings {

// The line a window shows while a blocking call waits long: "Waiting for the gateway: plant
// write, up to 10 s"; for a read tried again "…: Modbus read, try 2 of 3, up to 10 s each"; for
// the login the bound of each of its steps. Empty for a call that asks the gateway nothing.
QString waitingText(const LinkWait& wait);

// The one sentence for a stopped action, e.g. "Save Config. failed: the plant write
// (command 20) got no reply (time-out). Check the network between this computer and the
// gateway."
QString actionStopText(const QString& action, const ActionStop& stop);

} // namespace zelvo::settings
