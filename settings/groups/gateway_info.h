#pragma once
// What the gateway says about itself (plant id, device id, vendor, firmware build, MAC address,
// last reset), read once from its records for the plant page and the commissioning report.
#include "zelvo/link/snapshot.h"

#include <QString>

namespace zelvo::settings {

struct GatewayInfo {
    QString plantId;
    QString deviceId; // all zeros while the gateway has no device id
    QString vendorId;
    QString build;
    QString macAddress;
    QString lastReset; // as the gateway gives it
};
GatewayInfo gatewayInfo(const DeviceSnapshot& snapshot);
// The MAC address of the gateway whose snapshot this is.
QString gatewayMacAddress(const DeviceSnapshot& snapshot);
// Whether `deviceId` is one (not the zeros a gateway without one reports).
bool deviceIdAssigned(const QString& deviceId);
// Forgets the vendor id the plant record held: erased plant data take it with them.
void forgetVendorId(DeviceSnapshot& snapshot);

} // namespace zelvo::settings
