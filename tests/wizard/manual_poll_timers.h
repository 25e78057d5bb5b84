#pragma once
// Poll timers that fire only when a test says so: a page poll then takes its steps when the
// test ticks it, and a test counts steps per tick instead of against the clock.
#include "wizard/kit/page_poll.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace zelvo::wizard::testing {

class ManualPollTimers {
public:
    // For PageServices::pollTimers.
    PollTimerFactory factory() const {
        return [state = m_state](std::function<void()> timeout) -> std::unique_ptr<PollTimer> {
            return std::make_unique<Timer>(state, std::move(timeout));
        };
    }

    // Fires every armed timer once, as if its period had run out; returns how many fired.
    int fire() {
        std::vector<Timer*> due;
        for (Timer* t : m_state->timers)
            if (t->active)
                due.push_back(t);
        for (Timer* t : due)
            t->active = false;
        for (Timer* t : due)
            if (std::ranges::find(m_state->timers, t) != m_state->timers.end()) // still alive
                t->timeout();
        return static_cast<int>(due.size());
    }

    // Timers armed now.
    int armed() const {
        return static_cast<int>(
            std::ranges::count_if(m_state->timers, [](const Timer* t) { return t->active; }));
    }
    // The period the last timer was armed with; -1 ms before any was.
    std::chrono::milliseconds lastPeriod() const { return m_state->lastPeriod; }

private:
    struct Timer;
    struct State {
        std::vector<Timer*> timers;
        std::chrono::milliseconds lastPeriod{-1};
    };
    struct Timer final : PollTimer {
        Timer(std::shared_ptr<State> s, std::function<void()> t)
            : state(std::move(s)), timeout(std::move(t)) {
            state->timers.push_back(this);
        }
        ~Timer() override { std::erase(state->timers, this); }
        void start(std::chrono::milliseconds period) override {
            active = true;
            state->lastPeriod = period;
        }
        void stop() override { active = false; }
        bool isActive() const override { return active; }

        std::shared_ptr<State> state;
        std::function<void()> timeout;
        bool active = false;
    };

    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace zelvo::wizard::testing
