#pragma once
// The network search the command line shares: every gateway an mDNS browse finds in a given
// time, by instance name in natural order (GW-2 before GW-10), with its address.
#include "zelvo/expected.h"
#include "zelvo/link/discovery.h"
#include "zelvo/link/timing.h"

#include <QString>
#include <functional>
#include <map>

namespace zelvo::cli {

// Instance name to address ("HOST[:PORT]" as the device list shows it).
using FoundGateways = std::map<QString, QString, NaturalOrder>;

// Browses for `seconds`. A gateway that answers without an IPv4 address is not listed; it is
// named to `noIpv4` (from the browser's thread, one call at a time) when that is set. Fails,
// saying why, when the search cannot run.
Expected<FoundGateways, QString>
searchGateways(int seconds, const Timing& timing,
               const std::function<void(const QString&)>& noIpv4 = {});

} // namespace zelvo::cli
