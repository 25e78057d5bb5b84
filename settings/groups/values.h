#pragma once
// Every setting group's values, tables, record reading and writes in one include: the network,
// Modbus, clock and controllers groups and the controller list's refresh. Plant and cloud are
// in plant.h.
#include "settings/groups/clock.h"
#include "settings/groups/controllers.h"
#include "settings/sequences/list_refresh.h"
#include "settings/groups/modbus.h"
#include "settings/groups/network.h"
