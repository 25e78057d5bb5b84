// The link thread's queue and the hand-over of results to the callers' threads.
#include "link_thread.h"

#include "zelvo/link/hand_off.h"

#include <algorithm>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zelvo::detail {

void refuse(const char* why) {
    qFatal("zelvo link: %s", why);
}

bool onEventThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

Wakeup::Wakeup() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

Wakeup::~Wakeup() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

void Wakeup::signal() {
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_fd, &one, sizeof one);
}

void Wakeup::clear() {
    quint64 count = 0;
    [[maybe_unused]] const ssize_t n = ::read(m_fd, &count, sizeof count);
}

// The thread itself: sets up, turns its event loop, tears down, and says so through a
// standard condition so that whoever ends it sees everything it did.
class LinkThread final : public QThread {
public:
    LinkThread(std::function<void()> setUp, std::function<void()> tearDown)
        : m_setUp(std::move(setUp)), m_tearDown(std::move(tearDown)) {}

    // `quit` must already have been asked for from the thread itself.
    void waitUntilDone() {
        {
            std::unique_lock lock(m_mutex);
            m_cond.wait(lock, [this] { return m_done; });
        }
        wait();
    }

protected:
    void run() override {
        m_setUp();
        exec();
        m_tearDown();
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_cond.notify_all();
    }

private:
    std::function<void()> m_setUp, m_tearDown;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_done = false;
};

namespace {

// The result of an asynchronous exchange on its way to the caller.
struct AsyncResult {
    std::mutex mutex;
    std::optional<Reply> reply;
    Wakeup wake;
};

// A relay whose destruction, on the link thread, calls `done` on `context`'s thread
// through a queued connection. Destroyed without a result (its job dropped as the link
// ended), it calls nothing and only frees what it held.
QObject* queuedDelivery(QObject* context, std::shared_ptr<AsyncResult> result,
                        std::function<void(Reply)> done) {
    auto* relay = new QObject;
    auto deliver = [result = std::move(result), done = std::move(done)] {
        std::optional<Reply> reply;
        {
            std::lock_guard lock(result->mutex);
            reply.swap(result->reply);
        }
        if (reply) {
            done(std::move(*reply));
        }
    };
    QObject::connect(relay, &QObject::destroyed, context,
                     MarkedCall<decltype(deliver)>(std::move(deliver)), Qt::QueuedConnection);
    return relay;
}

} // namespace

LinkWorker::LinkWorker(std::function<void()> tearDown) : m_tearDownTransports(std::move(tearDown)) {
    if (!m_jobWake.valid()) {
        qFatal("zelvo link: cannot create the wake-up descriptor of the link thread");
    }
    m_thread = std::make_unique<LinkThread>([this] { setUp(); }, [this] { this->tearDown(); });
    m_thread->setObjectName(QStringLiteral("zelvo-link"));
    m_thread->start();
}

LinkWorker::~LinkWorker() {
    stop();
}

void LinkWorker::stop() {
    if (m_stopped) {
        return;
    }
    m_stopped = true;
    // Ends the loop from inside, after every job posted before.
    post([] { QThread::currentThread()->quit(); });
    m_thread->waitUntilDone();
}

bool LinkWorker::post(Job job, Turn turn) {
    {
        std::lock_guard lock(m_jobMutex);
        if (!m_closed) {
            auto at = m_jobs.end();
            if (turn == Turn::Exchange) {
                // A caller waits for this one and nobody for a poll: it goes ahead of the polls
                // queued since the last call, never ahead of another call.
                at = std::find_if(m_jobs.rbegin(), m_jobs.rend(), [](const Queued& q) {
                         return q.turn != Turn::Poll;
                     }).base();
            }
            m_jobs.insert(at, Queued{std::move(job), turn});
            job = nullptr;
        }
    }
    if (job) {
        return false; // destroyed here, outside the lock: its guards may finish waiters
    }
    // Also wakes the job under way's wait, which cuts a poll short for a caller's exchange.
    m_jobWake.signal();
    return true;
}

bool LinkWorker::exchangeQueued() {
    std::lock_guard lock(m_jobMutex);
    return std::any_of(m_jobs.begin(), m_jobs.end(),
                       [](const Queued& q) { return q.turn == Turn::Exchange; });
}

bool LinkWorker::onLinkThread() const {
    return QThread::currentThread() == m_thread.get();
}

QThread* LinkWorker::thread() const {
    return m_thread.get();
}

void LinkWorker::drain() {
    m_jobWake.clear();
    if (m_draining) {
        // Reached from inside the job under way's wait: the outer drain picks the new job up
        // when the current one is done, but a caller's exchange does not wait for a poll.
        if (exchangeQueued()) {
            m_running.cut();
        }
        return;
    }
    m_draining = true;
    for (;;) {
        Job job;
        {
            std::lock_guard lock(m_jobMutex);
            if (m_jobs.empty()) {
                break;
            }
            job = std::move(m_jobs.front().job);
            m_jobs.pop_front();
        }
        job();
    }
    m_draining = false;
}

void LinkWorker::setUp() {
    m_jobNotifier = new QSocketNotifier(m_jobWake.fd(), QSocketNotifier::Read);
    QObject::connect(m_jobNotifier, &QSocketNotifier::activated, [this] { drain(); });
    drain(); // whatever came before the notifier existed
}

void LinkWorker::tearDown() {
    delete m_jobNotifier;
    m_jobNotifier = nullptr;
    if (m_tearDownTransports) {
        m_tearDownTransports();
    }
    // Requests posted while the link was going away, and any posted from now on, never
    // run; dropping them releases what they hold and answers whoever waits for them.
    std::deque<Queued> dropped;
    {
        std::lock_guard lock(m_jobMutex);
        m_closed = true;
        dropped.swap(m_jobs);
    }
}

// A poll on the link thread: its exchange, then its result handed over. Cut short for a
// caller's exchange without a reply, it queues itself again behind that exchange, so its
// caller hears only of a reply it waited for in full.
struct LinkWorker::PollJob {
    LinkWorker* worker;
    std::shared_ptr<AsyncResult> result;
    // The relay goes with the job's last copy: after the result when the job ran, empty
    // when it was dropped.
    std::shared_ptr<QObject> delivery;
    std::function<Reply()> work;

    void operator()() {
        RunningJob& running = worker->m_running;
        running.begin(RunningJob::Clock::now(), true);
        Reply reply = work();
        if (running.end() && !reply) {
            LinkWorker* w = worker;
            w->post(std::move(*this), Turn::Poll);
            return;
        }
        work = nullptr; // released before the result is handed over, as for a blocking call
        std::lock_guard lock(result->mutex);
        result->reply = std::move(reply);
        result->wake.signal();
    }
};

void LinkWorker::postAsync(QObject* context, std::function<void(Reply)> done,
                           std::function<Reply()> work) {
    auto result = std::make_shared<AsyncResult>();
    QObject* relay = nullptr;
    if (context != nullptr && done) {
        if (context->thread() == QThread::currentThread() && result->wake.valid()) {
            auto* notifier = new QSocketNotifier(result->wake.fd(), QSocketNotifier::Read, context);
            QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                             [result, notifier, done = std::move(done)] {
                                 std::optional<Reply> reply;
                                 {
                                     std::lock_guard lock(result->mutex);
                                     reply.swap(result->reply);
                                 }
                                 if (!reply) {
                                     return;
                                 }
                                 notifier->setEnabled(false);
                                 notifier->deleteLater();
                                 done(std::move(*reply));
                             });
        } else {
            // Asked from another thread than the context's: a queued call carries it.
            relay = queuedDelivery(context, result, std::move(done));
            relay->moveToThread(m_thread.get());
        }
    }
    std::shared_ptr<QObject> delivery(relay, [](QObject* r) { delete r; });
    post(PollJob{this, std::move(result), std::move(delivery), std::move(work)}, Turn::Poll);
}

} // namespace zelvo::detail
