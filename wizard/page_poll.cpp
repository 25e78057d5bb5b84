// The generation-guarded poll shared by the pages that poll.
#include "zelvo/wizard/page_poll.h"

namespace zelvo::wizard {

PagePoll::PagePoll(std::atomic<bool>& stopFlag, const std::chrono::milliseconds& period,
                   std::function<void()> step)
    : m_stop(stopFlag), m_period(period) {
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [step = std::move(step)] { step(); });
}

PagePoll::Generation PagePoll::start() {
    m_timer.stop();
    m_stop = false;
    return ++m_generation;
}

bool PagePoll::stop() {
    m_timer.stop();
    return !m_stop.exchange(true);
}

void PagePoll::scheduleNext(Generation generation) {
    if (!m_stop && generation == m_generation)
        m_timer.start(m_period);
}

} // namespace zelvo::wizard
