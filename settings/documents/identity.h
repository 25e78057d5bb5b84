#pragma once
// What in a settings document belongs to one gateway or one plant, and whether a backup is the
// gateway's own: the rules that keep one gateway's identity from being copied onto others.
#include "settings/fields/result.h"
#include "zelvo/link/snapshot.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zelvo::settings {

// The members of `document` that are one gateway's or one plant's own, named as the settings
// file names them ("plant.device_name", "controllers[2].serial_number"), in document order:
// the plant name, password, device name and serial code, the plant file, the controllers'
// serial numbers and custom ports, and the static address (`network.ip_addr` unless the
// document itself turns DHCP on). Written to several gateways, each would put them all on one
// address or in one plant; a new plant name or password even gives each gateway a plant id of
// its own. Everything else may be shared. A document that is not an object holds none.
QStringList identityMembers(const ojson& document);

// A backup (a `config get` document) restores only onto the gateway it was taken from: its
// `plant.info.mac_address` must be the gateway's MAC (letter case aside). The refusal names
// both; nothing when they are the same.
std::optional<SettingsError> backupOwnerRefusal(const DeviceSnapshot& snapshot,
                                                const ojson& document);

} // namespace zelvo::settings
