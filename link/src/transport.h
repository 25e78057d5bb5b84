#pragma once
// The one small interface both transports offer to the dispatch: a command out, its reply
// back, and the chunked controller list. Transports run on the link thread only.
#include "zelvo/link/failure.h"
#include "zelvo/link/link.h"
#include "zelvo/link/trace.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QString>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <utility>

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

// The job the link thread runs now, as the transports see it: by when it must be over, and
// whether it has been cut short. A button's exchange is over one reply time-out after it was
// asked for, however long it waited for its turn; a poll's exchange counts from its start and
// gives the link up at once when a button's exchange is asked for meanwhile (the poll is asked
// again after it). Link thread only.
class RunningJob {
public:
    using Clock = std::chrono::steady_clock;

    // The job that starts now: asked for at `since`; a poll may be cut short.
    void begin(Clock::time_point since, bool poll) {
        m_since = since;
        m_poll = poll;
        m_cut = false;
    }
    // The job is over; true when it was cut short.
    bool end() {
        const bool cut = m_cut;
        m_poll = false;
        m_cut = false;
        return cut;
    }
    // Cuts a poll short: the wait under way ends now, and every later one before it begins.
    // Nothing for any other job.
    void cut() {
        if (!m_poll || m_cut) {
            return;
        }
        m_cut = true;
        if (m_loop) {
            m_loop->quit();
        }
    }
    bool isCut() const { return m_cut; }
    // `budget` counted from when the job was asked for.
    QDeadlineTimer deadline(std::chrono::milliseconds budget) const {
        return QDeadlineTimer(m_since + budget, Qt::PreciseTimer);
    }

    // While it lives, a cut ends `loop`'s wait.
    class Watch {
    public:
        Watch(RunningJob* job, QEventLoop& loop) : m_job(job) {
            if (m_job) {
                m_previous = std::exchange(m_job->m_loop, &loop);
            }
        }
        ~Watch() {
            if (m_job) {
                m_job->m_loop = m_previous;
            }
        }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        RunningJob* m_job;
        QEventLoop* m_previous = nullptr;
    };

private:
    Clock::time_point m_since = Clock::now();
    bool m_poll = false;
    bool m_cut = false;
    QEventLoop* m_loop = nullptr;
};

// The time left until `deadline`, never below zero; the longest there is for none.
inline std::chrono::milliseconds timeLeft(const QDeadlineTimer& deadline) {
    if (deadline.isForever()) {
        return std::chrono::milliseconds::max();
    }
    return std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime()));
}

class Transport {
public:
    virtual ~Transport() = default;

    // One command envelope (its JSON text) out, one reply text back.
    virtual Exchange exchange(const QByteArray& json) = 0;
    // The controller list (command 11): every chunk, joined with nothing between.
    virtual Exchange readControllers() = 0;

    // The longest each may take, for the window to say while it waits. Any thread.
    virtual std::chrono::milliseconds longestExchange() const = 0;
    virtual std::chrono::milliseconds longestControllerRead() const = 0;
};

} // namespace zelvo::detail
