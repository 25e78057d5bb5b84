// The generation-guarded poll shared by the pages that poll.
#include "wizard/kit/page_poll.h"

#include <QThread>
#include <QTimer>

namespace zelvo::wizard {

namespace {

class QtPollTimer final : public PollTimer {
public:
    explicit QtPollTimer(std::function<void()> timeout) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [timeout = std::move(timeout)] { timeout(); });
    }
    void start(std::chrono::milliseconds period) override { m_timer.start(period); }
    // A timer is stopped on its own thread only: from another one the stop is queued to it,
    // and dropped with it should the page go first.
    void stop() override {
        if (QThread::currentThread() == m_timer.thread())
            m_timer.stop();
        else
            QMetaObject::invokeMethod(&m_timer, "stop", Qt::QueuedConnection);
    }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

PagePoll::PagePoll(std::atomic<bool>& stopFlag, const std::chrono::milliseconds& period,
                   std::function<void()> step, const PollTimerFactory& timers)
    : m_stop(stopFlag), m_period(period) {
    // A step armed before a stop from another thread finds the flag set and does nothing.
    auto guarded = [this, step = std::move(step)] {
        if (!m_stop)
            step();
    };
    m_timer = timers ? timers(std::move(guarded)) : std::make_unique<QtPollTimer>(std::move(guarded));
}

PagePoll::Generation PagePoll::start() {
    m_timer->stop();
    m_stop = false;
    return ++m_generation;
}

bool PagePoll::stop() {
    const bool wasRunning = !m_stop.exchange(true);
    m_timer->stop();
    return wasRunning;
}

void PagePoll::scheduleNext(Generation generation) {
    if (!m_stop && generation == m_generation)
        m_timer->start(m_period);
}

} // namespace zelvo::wizard
