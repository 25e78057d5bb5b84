// The generation-guarded poll shared by the pages that poll.
#include "zelvo/wizard/page_poll.h"

#include <QTimer>

namespace zelvo::wizard {

namespace {

// Repeats a step through single shots: nothing runs again unless scheduleNext is called with the
// current generation while the stop flag is clear. Every start() makes earlier generations stale,
// so restarting leaves one chain running.
class QtPollTimer final : public PollTimer {
public:
    explicit QtPollTimer(std::function<void()> timeout) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [timeout = std::move(timeout)] { timeout(); });
    }
    void start(std::chrono::milliseconds period) override { m_timer.start(period); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

} // namespace

PagePoll::PagePoll(std::atomic<bool>& stopFlag, const std::chrono::milliseconds& period,
                   std::function<void()> step, const PollTimerFactory& timers)
    : m_stop(stopFlag), m_period(period),
      m_timer(timers ? timers(std::move(step)) : std::make_unique<QtPollTimer>(std::move(step))) {}

PagePoll::Generation PagePoll::start() {
    m_timer->stop();
    m_stop = false;
    return ++m_generation;
}

bool PagePoll::stop() {
    m_timer->stop();
    // exchange returns the old flag, so a second stop() in a row returns false.
    return !m_stop.exchange(true);
}

void PagePoll::scheduleNext(Generation generation) {
    // After a restart raises m_generation from 1 to 2, a caller still holding 1 arms nothing.
    if (!m_stop && generation == m_generation)
        m_timer->start(m_period);
}

} // namespace zelvo::wizard
