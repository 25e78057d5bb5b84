#pragma once
// Every setting group's values, tables, record reading and writes in one include: the network,
// Modbus, clock and controllers groups and the controller list's refresh. Plant and cloud are
// in plant.h.
#include "zelvo/settings/clock.h"
#include "zelvo/settings/controllers.h"
#include "zelvo/settings/list_refresh.h"
#include "zelvo/settings/modbus.h"
#include "zelvo/settings/network.h"
