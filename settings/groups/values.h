#pragma once
// Every setting group's values, tables, record reading and writes in one include, and all of
// them together: the plan of what the apply sequence writes.
#include "settings/groups/clock.h"
#include "settings/groups/controllers.h"
#include "settings/groups/modbus.h"
#include "settings/groups/network.h"
#include "settings/groups/plant.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace zelvo::settings {

// A plant file to restore (command 34), sent with the plant name and password it belongs to.
struct PlantFileUpload {
    QByteArray bytes;
    QString plantName;
    QString plantPassword;
};

// Everything the apply sequence writes.
struct ApplyPlan {
    std::optional<PlantFileUpload> plantFile; // restored first, when set
    std::optional<PlantIdentity> plant;       // with `cloud`: commands 20, 27 and 19 re-read
    std::optional<CloudSettings> cloud;
    RowEdits rows;
    std::optional<ModbusSettings> modbus; // set when the gateway's Modbus settings were read
    // Set when they could not be read (why): they are neither written nor is the gateway
    // restarted, and the review and the result say so.
    std::optional<LinkFailure> modbusUnread;
    ClockChoice clock;
    NetworkSettings network;
};

} // namespace zelvo::settings
