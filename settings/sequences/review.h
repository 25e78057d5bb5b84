#pragma once
// The review list: what the apply sequence, or a restore, is about to write, one line each,
// before anything is sent.
#include "settings/documents/restore.h"
#include "settings/groups/values.h"
#include "zelvo/link/snapshot.h"

#include <QStringList>

namespace zelvo::settings {

// What the sequence is about to write, one line each: every controller whose entry changes,
// every Modbus member that differs from `modbusRecord` (or that the Modbus settings could not be
// read, and so are not written), the network settings and the clock choices. Nothing is changed
// or sent.
QStringList review(const DeviceSnapshot& snapshot, const ApplyPlan& plan,
                   const ojson& modbusRecord);

// The review list of a restore: its plant file, plant and cloud lines, then the apply
// sequence's.
QStringList reviewRestore(const DeviceSnapshot& snapshot, const RestorePlan& restore);

} // namespace zelvo::settings
