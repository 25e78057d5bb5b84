/*
 * Derives a shortened set of time limits from the default ones, dividing them by one common
 * factor.
 */
#include "zelvo/link/timing.h"

#include <algorithm>

namespace zelvo {

namespace {
milliseconds divided(milliseconds value, int factor) {
    // Whole-number division: 250 ms by 100 gives 2 ms, while 50 ms by 100 gives 0 and is raised to
    // 1 ms.
    return std::max(milliseconds{1}, value / factor);
}
} // namespace

Timing Timing::shrunk(int factor) {
    const Timing real;
    // Also keeps zero and negative factors away from the division.
    if (factor <= 1) {
        return real;
    }
    // A field not assigned below keeps its full default.
    Timing t;
    t.serialReadTimeout = divided(real.serialReadTimeout, factor);
    t.serialSilence = divided(real.serialSilence, factor);
    t.serialPause = divided(real.serialPause, factor);
    t.wsConnectTimeout = divided(real.wsConnectTimeout, factor);
    t.wsReplyTimeout = divided(real.wsReplyTimeout, factor);
    t.mdnsResolveTimeout = divided(real.mdnsResolveTimeout, factor);
    t.discoveryHint = divided(real.discoveryHint, factor);
    t.probeTimeout = divided(real.probeTimeout, factor);
    t.wsControllerListTimeout = divided(real.wsControllerListTimeout, factor);
    t.statusPoll = divided(real.statusPoll, factor);
    t.clockPoll = divided(real.clockPoll, factor);
    t.chunkPause = divided(real.chunkPause, factor);
    t.controllersPoll = divided(real.controllersPoll, factor);
    return t;
}

} // namespace zelvo
