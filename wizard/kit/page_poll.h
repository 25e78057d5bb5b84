#pragma once
// One periodic page poll: started by the page's show, stopped by its hide or the close
// operations, never two at once however often the page is left and shown again.
#include <QtGlobal>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace zelvo::wizard {

// What arms a poll's next step: a single-shot timer; starting it again re-arms it.
class PollTimer {
public:
    virtual ~PollTimer() = default;
    virtual void start(std::chrono::milliseconds period) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// Makes the timer of one poll, which runs `timeout` when it fires. The window leaves it empty
// (a Qt timer); a test gives timers it fires itself, so a step comes when it says.
using PollTimerFactory = std::function<std::unique_ptr<PollTimer>(std::function<void()> timeout)>;

// Every start opens a new generation. A step that waits for a reply notes the generation it
// began in and drops the reply when another one began since (a visit before leave and
// return, a poll before a pause): that reply schedules nothing, so only the newest poll
// goes on. The stop flag is the page's `stop_threads`; the close operations may set it at
// any time and a step reads it before it begins. Everything else runs on the GUI thread.
class PagePoll {
public:
    using Generation = quint64;

    // `period` is read at each scheduling, so it may be shortened after construction.
    PagePoll(std::atomic<bool>& stopFlag, const std::chrono::milliseconds& period,
             std::function<void()> step, const PollTimerFactory& timers = {});
    PagePoll(const PagePoll&) = delete;
    PagePoll& operator=(const PagePoll&) = delete;

    // Clears the stop flag, cancels a scheduled step and opens a new generation.
    Generation start();
    // Sets the stop flag and cancels a scheduled step; true when the poll was running. Any
    // thread: from another one the flag is set at once and the timer stops on its own thread
    // (a step that fires meanwhile finds the flag and does nothing).
    bool stop();
    // Arms the next step one period from now, unless the poll stopped or a newer generation
    // began.
    void scheduleNext(Generation generation);

    bool current(Generation generation) const { return generation == m_generation; }
    Generation generation() const { return m_generation; }
    bool stopped() const { return m_stop.load(); }
    bool scheduled() const { return m_timer->isActive(); }

private:
    std::atomic<bool>& m_stop;
    const std::chrono::milliseconds& m_period;
    std::unique_ptr<PollTimer> m_timer;
    Generation m_generation = 0;
};

} // namespace zelvo::wizard
