#pragma once
// The one small interface both transports offer to the dispatch: a command out, its reply
// back, and the chunked controller list. Transports run on the link thread only.
#include "zelvo/link/failure.h"
#include "zelvo/link/link.h"
#include "zelvo/link/trace.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <optional>

namespace zelvo::detail {

// The outcome of one exchange on a transport.
struct Exchange {
    Reply reply;                     // the reply, or why none came
    std::optional<FatalFault> fatal; // a fault that ends the tool
};

// Where the transports record what crosses the wire, for a support trace; nothing while no
// trace is set. Set from any thread, read on the link thread.
class TraceTap {
public:
    void set(Trace* trace) { m_trace.store(trace); }
    void record(const char* link, TraceDirection direction, const QByteArray& bytes) const {
        if (Trace* trace = m_trace.load()) {
            trace->record(link, direction, bytes);
        }
    }

private:
    std::atomic<Trace*> m_trace{nullptr};
};

class Transport {
public:
    virtual ~Transport() = default;

    // One command envelope (its JSON text) out, one reply text back.
    virtual Exchange exchange(const QByteArray& json) = 0;
    // The controller list (command 11): every chunk, joined with nothing between.
    virtual Exchange readControllers() = 0;
};

} // namespace zelvo::detail
