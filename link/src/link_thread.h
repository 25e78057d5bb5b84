#pragma once
// The link thread: one queue of jobs run strictly one after another (the link lock), and the
// hand-over of each job's result to a caller that waits for it or hears of it later.
#include "transport.h"
#include "zelvo/link/link.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QSocketNotifier>
#include <QThread>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zelvo::detail {

// True on the thread that runs the application's event loop.
bool onEventThread();

// A call the threading rule of link.h forbids. Always compiled in: a nested exchange would
// otherwise deadlock or interleave only now and then, far from its cause.
[[noreturn]] void refuse(const char* why);

// Counts how deep this thread is inside blocking exchanges' waits (only the GUI thread
// waits in a loop that can run other code).
class WaitDepth {
public:
    WaitDepth() { ++t_depth; }
    ~WaitDepth() { --t_depth; }
    WaitDepth(const WaitDepth&) = delete;
    WaitDepth& operator=(const WaitDepth&) = delete;
    static bool inside() { return t_depth > 0; }

private:
    static inline thread_local int t_depth = 0;
};

// Wakes a thread's event loop through a file descriptor. Unlike a posted Qt event, the
// hand-over is plain system calls, so every tool that checks threads can follow it.
class Wakeup {
public:
    Wakeup();
    ~Wakeup();
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void signal();
    void clear();

private:
    int m_fd;
};

// One result handed from the link thread to a waiting caller. A caller on the thread
// running the application's event loop keeps that loop turning (painting, timers) but
// takes no user input; any other caller simply blocks.
template <class T> class Waiter {
public:
    // `whenClosed` is the result should the job never run.
    explicit Waiter(T whenClosed) : m_whenClosed(std::move(whenClosed)) {}

    // The job's result. The stand-in goes first, on this thread: its strings may share data
    // with the caller's, and releasing it after the caller went on would be unordered.
    void finish(T value) {
        std::lock_guard lock(m_mutex);
        if (m_result) {
            return;
        }
        m_whenClosed.reset();
        deliver(std::move(value));
    }

    // The job will never run: the caller gets the stand-in.
    void close() {
        std::lock_guard lock(m_mutex);
        if (m_result || !m_whenClosed) {
            return;
        }
        deliver(std::move(*m_whenClosed));
        m_whenClosed.reset();
    }

    T wait() {
        if (onEventThread()) {
            Wakeup wake;
            if (wake.valid()) {
                QEventLoop loop;
                QSocketNotifier notifier(wake.fd(), QSocketNotifier::Read);
                QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
                bool pending = false;
                {
                    std::lock_guard lock(m_mutex);
                    pending = !m_result.has_value();
                    if (pending) {
                        m_wake = &wake;
                    }
                }
                if (pending) {
                    const WaitDepth depth;
                    loop.exec(QEventLoop::ExcludeUserInputEvents);
                    std::lock_guard lock(m_mutex);
                    m_wake = nullptr;
                }
            }
        }
        // Also reached when the application's loop is quitting and nested loops no longer
        // run: every exchange has its own upper bound, so this wait ends.
        std::unique_lock lock(m_mutex);
        m_cond.wait(lock, [this] { return m_result.has_value(); });
        return std::move(*m_result);
    }

private:
    void deliver(T value) { // under m_mutex
        m_result = std::move(value);
        if (m_wake != nullptr) {
            m_wake->signal();
        }
        m_cond.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::optional<T> m_result;
    std::optional<T> m_whenClosed;
    Wakeup* m_wake = nullptr;
};

class LinkThread;

// Owns the link thread and its queue. Jobs run on that thread one at a time in the order they
// were posted, except that a caller's exchange goes ahead of the polls queued since the last
// call; a job that turns a local event loop does not let a later job start inside it.
class LinkWorker {
public:
    using Job = std::function<void()>;

    // Where a job joins the queue.
    enum class Turn {
        InOrder,  // behind everything queued (a setting, a port opened)
        Exchange, // a caller's exchange: ahead of queued polls, and it cuts one under way
        Poll,     // a poll: behind everything queued; may be cut short and asked again
    };

    // `tearDown` runs on the link thread after its loop ended (the transports' objects
    // belong to that thread and go with it).
    explicit LinkWorker(std::function<void()> tearDown);
    ~LinkWorker();
    LinkWorker(const LinkWorker&) = delete;
    LinkWorker& operator=(const LinkWorker&) = delete;

    // Ends the thread after every job posted before; idempotent.
    void stop();

    // Queues `job`; false (and `job` destroyed at once) when the link thread has ended or
    // is ending. A job still queued as the thread ends is destroyed without running.
    bool post(Job job, Turn turn = Turn::InOrder);
    bool onLinkThread() const;
    QThread* thread() const;
    // The job under way, for the transports. Link thread only.
    RunningJob& runningJob() { return m_running; }

    // Runs `fn` on the link thread and waits for its result; `whenClosed` when the link
    // thread has ended (or ends) before `fn` ran. `wait` is what the busy hook hears.
    template <class F>
    auto call(F fn, decltype(fn()) whenClosed, Turn turn = Turn::InOrder, const LinkWait& wait = {})
        -> decltype(fn()) {
        using T = decltype(fn());
        if (onLinkThread()) {
            refuse("a blocking exchange was called on the link thread");
        }
        if (WaitDepth::inside()) {
            refuse("a blocking exchange was started inside another exchange's wait");
        }
        const BusySpan busy(onEventThread() ? m_busyHook : Link::BusyHook(), wait);
        auto waiter = std::make_shared<Waiter<T>>(std::move(whenClosed));
        // Whichever way the job goes (run, dropped at teardown, refused), the waiter hears
        // of it: the last copy of the ticket hands over the stand-in unless a result came.
        std::shared_ptr<Waiter<T>> ticket(waiter.get(), [waiter](Waiter<T>*) { waiter->close(); });
        const RunningJob::Clock::time_point asked = RunningJob::Clock::now();
        post(
            [this, asked, ticket = std::move(ticket),
             work = std::optional<F>(std::move(fn))]() mutable {
                m_running.begin(asked, false);
                T result = (*work)();
                m_running.end();
                // What the caller handed over (strings, byte arrays) is released before the
                // caller hears of the end: its copies may share data with the caller's, and a
                // release on this thread after the caller went on would be unordered with the
                // caller's own.
                work.reset();
                ticket->finish(std::move(result));
            },
            turn);
        return waiter->wait();
    }

    // See Link::setBusyHook; set and called on the thread of the application's event loop.
    void setBusyHook(Link::BusyHook hook) { m_busyHook = std::move(hook); }

    // Runs `work` on the link thread as a poll and hands its result to `done` on `context`'s
    // thread; a context deleted meanwhile simply never hears of it. The result crosses threads
    // under a standard mutex and wakes the context's loop through a descriptor of its own.
    void postAsync(QObject* context, std::function<void(Reply)> done, std::function<Reply()> work);

private:
    // Tells the busy hook that a blocking call runs, for as long as it lives; the same
    // hook hears of the end, whatever is set meanwhile.
    class BusySpan {
    public:
        BusySpan(Link::BusyHook hook, const LinkWait& wait)
            : m_hook(std::move(hook)), m_wait(wait) {
            if (m_hook) {
                m_hook(true, m_wait);
            }
        }
        ~BusySpan() {
            if (m_hook) {
                m_hook(false, m_wait);
            }
        }
        BusySpan(const BusySpan&) = delete;
        BusySpan& operator=(const BusySpan&) = delete;

    private:
        Link::BusyHook m_hook;
        LinkWait m_wait;
    };

    struct Queued {
        Job job;
        Turn turn = Turn::InOrder;
    };
    struct PollJob;

    void drain();
    void setUp();
    void tearDown();
    // A caller's exchange waits in the queue.
    bool exchangeQueued();

    std::function<void()> m_tearDownTransports;
    std::mutex m_jobMutex;
    std::deque<Queued> m_jobs;
    Wakeup m_jobWake;
    bool m_draining = false;                  // link thread only
    QSocketNotifier* m_jobNotifier = nullptr; // link thread only
    RunningJob m_running;                     // link thread only
    std::unique_ptr<LinkThread> m_thread;
    Link::BusyHook m_busyHook; // event thread only
    bool m_closed = false;     // under m_jobMutex: no job is taken any more
    bool m_stopped = false;
};

} // namespace zelvo::detail
