// The gateway's own identifiers, read from its system, plant and network records.
#include "settings/groups/gateway_info.h"

#include "zelvo/link/record.h"

namespace zelvo::settings {

namespace {
// Reads single text members out of the plant, system and network records of a snapshot, and blanks
// the vendor id in the snapshot itself.
constexpr const char* kNoDeviceId = "00000000000000000000000"; // 23 zeros
constexpr const char* kVendorId = "vendor_id";
} // namespace

GatewayInfo gatewayInfo(const DeviceSnapshot& snap) {
    GatewayInfo info;
    info.plantId = textOf(snap.Jcmd19, "plant_id");
    info.deviceId = textOf(snap.Jcmd19, "curr_controller_id");
    info.vendorId = textOf(snap.Jcmd19, kVendorId);
    info.build = textOf(snap.Jcmd10, "build");
    info.macAddress = gatewayMacAddress(snap);
    info.lastReset = textOf(snap.Jcmd10, "reset_time");
    return info;
}

QString gatewayMacAddress(const DeviceSnapshot& snapshot) {
    return textOf(snapshot.Jcmd21, "wlan_bssid");
}

bool deviceIdAssigned(const QString& deviceId) {
    return deviceId != QLatin1String(kNoDeviceId);
}

void forgetVendorId(DeviceSnapshot& snap) {
    // Changes the snapshot only: a GatewayInfo filled earlier keeps its own vendorId, while the
    // next gatewayInfo call reads this member again.
    snap.Jcmd19[kVendorId] = "";
}

} // namespace zelvo::settings
