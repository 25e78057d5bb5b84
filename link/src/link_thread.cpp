// The link thread's queue and the hand-over of results to the callers' threads.
#include "link_thread.h"

#include "zelvo/link/hand_off.h"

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

bool LinkWorker::post(Job job) {
    {
        std::lock_guard lock(m_jobMutex);
        if (!m_closed) {
            m_jobs.push_back(std::move(job));
            job = nullptr;
        }
    }
    if (job) {
        return false; // destroyed here, outside the lock: its guards may finish waiters
    }
    m_jobWake.signal();
    return true;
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
        return; // the outer drain picks the job up when the current one is done
    }
    m_draining = true;
    for (;;) {
        Job job;
        {
            std::lock_guard lock(m_jobMutex);
            if (m_jobs.empty()) {
                break;
            }
            job = std::move(m_jobs.front());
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
    std::deque<Job> dropped;
    {
        std::lock_guard lock(m_jobMutex);
        m_closed = true;
        dropped.swap(m_jobs);
    }
}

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
    // The relay goes with the job's last copy: after the result when the job ran, empty
    // when it was dropped.
    std::shared_ptr<QObject> delivery(relay, [](QObject* r) { delete r; });
    post([result, delivery = std::move(delivery), work = std::move(work)]() mutable {
        Reply reply = work();
        work = nullptr; // released before the result is handed over, as for a blocking call
        std::lock_guard lock(result->mutex);
        result->reply = std::move(reply);
        result->wake.signal();
    });
}

} // namespace zelvo::detail
