#pragma once
// Every wait, pause and time-out of the tool in one value. The defaults are the real
// ones; tests shrink them.
#include <chrono>

namespace zelvo {

using std::chrono::milliseconds;

struct Timing {
    // Serial link.
    milliseconds serialReadTimeout{1500}; // one line read
    milliseconds serialPause{10};         // before the write and before the reply read
    // Network link: a gateway that does not answer must never hang the tool.
    milliseconds wsConnectTimeout{5000};
    milliseconds wsReplyTimeout{10000};
    // The whole controller list, all its chunks: a peer trickling chunks must not hold the
    // link for ever.
    milliseconds wsControllerListTimeout{30000};
    // Page polls.
    milliseconds statusPoll{1000};      // internet status, plant page
    milliseconds clockPoll{1000};       // clock redraw, date and time page
    milliseconds controllersPoll{5000}; // controller list, controllers page

    // The defaults divided by `factor` (at least 1 ms each), for tests.
    static Timing shrunk(int factor);
};

} // namespace zelvo
