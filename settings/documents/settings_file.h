#pragma once
// The whole-gateway settings document built from a gateway: what an untouched wizard would
// write back, as a plan and as the document `config get` writes.
#include "settings/fields/result.h"
#include "settings/fields/words.h"
#include "settings/groups/values.h"
#include "zelvo/link/link.h"

#include <QByteArray>
#include <QString>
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

} // namespace zelvo::settings
