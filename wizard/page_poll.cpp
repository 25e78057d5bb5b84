// The generation-guarded poll shared by the pages that poll.
#include "zelvo/wizard/page_poll.h"

#include <QThread>

namespace zelvo::wizard {

PagePoll::PagePoll(std::atomic<bool>& stopFlag, const std::chrono::milliseconds& period,
                   std::function<void()> step)
    : m_stop(stopFlag), m_period(period) {
    m_timer.setSingleShot(true);
    // A step armed before a stop from another thread finds the flag set and does nothing.
    QObject::connect(&m_timer, &QTimer::timeout, [this, step = std::move(step)] {
        if (!m_stop)
            step();
    });
}

PagePoll::Generation PagePoll::start() {
    m_timer.stop();
    m_stop = false;
    return ++m_generation;
}

bool PagePoll::stop() {
    const bool wasRunning = !m_stop.exchange(true);
    if (QThread::currentThread() == m_timer.thread()) {
        m_timer.stop();
    } else {
        // A timer is stopped on its own thread only: the stop is queued to it, and dropped
        // with it should the page go first.
        QMetaObject::invokeMethod(&m_timer, "stop", Qt::QueuedConnection);
    }
    return wasRunning;
}

void PagePoll::scheduleNext(Generation generation) {
    if (!m_stop && generation == m_generation)
        m_timer.start(m_period);
}

} // namespace zelvo::wizard
