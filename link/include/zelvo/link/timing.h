#pragma once
// Every wait, pause and time-out of the tool in one value. The defaults are the real
// ones; tests shrink them. Only waits belong here: `shrunk` divides every member alike.
#include <chrono>

namespace zelvo {

using std::chrono::milliseconds;

struct Timing {
    // Serial link.
    milliseconds serialReadTimeout{1500}; // one line read
    // A read where the gateway normally says nothing (the line after the break, the two
    // lines discarded before the serial snapshot): the whole of it is usually waited out.
    milliseconds serialSilence{1500};
    milliseconds serialPause{10}; // before the write and before the reply read
    // Network link: a gateway that does not answer must never hang the tool.
    milliseconds wsConnectTimeout{5000};
    milliseconds wsReplyTimeout{10000};
    // Network discovery: how long a found service may take to resolve before it is given
    // up, and how long the search may find nothing before the page names likely causes.
    milliseconds mdnsResolveTimeout{3000};
    milliseconds discoveryHint{5000};
    // Address search: how long one address may take to take the connection, and again to
    // answer the WebSocket handshake.
    milliseconds probeTimeout{1000};
    // The whole controller list, all its chunks: a peer trickling chunks must not hold the
    // link for ever.
    milliseconds wsControllerListTimeout{30000};
    // Page polls.
    milliseconds statusPoll{1000};      // internet status, plant page
    milliseconds clockPoll{1000};       // clock redraw, date and time page
    milliseconds controllersPoll{5000}; // controller list, controllers page
    // Profile transfer: after a chunk was acknowledged, before the next goes out.
    milliseconds chunkPause{100};
    // How long a button's exchange may run before the window says what it waits for.
    milliseconds waitNotice{1000};

    // The defaults divided by `factor` (at least 1 ms each), for tests.
    static Timing shrunk(int factor);
};

} // namespace zelvo
