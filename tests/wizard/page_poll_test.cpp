// The three page polls ticked by the test: one step per tick, none once the page is left,
// and one poll only however often the page is left and shown again.
#include "page12_fixture.h"
#include "wizard/pages/plant/page1.h"
#include "wizard/pages/clock/page2.h"
#include "wizard/pages/controllers/page3.h"

#include <ostream>

namespace zelvo::wizard::testing {
namespace {

struct PollCase {
    const char* name;
    std::function<std::unique_ptr<Page>(PageServices&, QWidget*)> make;
    std::chrono::milliseconds Timing::*period;
    int command; // what each step asks the gateway; 0: a step only redraws the page
    // How the poll stops and starts again: the page's leave and return, or a pause.
    std::function<void(Page&)> leave;
    std::function<void(Page&)> comeBack;
};

void PrintTo(const PollCase& c, std::ostream* os) {
    *os << c.name;
}

template <class P> std::unique_ptr<Page> make(PageServices& ctx, QWidget* area) {
    return std::make_unique<P>(ctx, area);
}
void hideBack(Page& page) {
    page.hide(Direction::Back); // (a plant page left forward would ask to save first)
}
void show(Page& page) {
    page.show();
}

class PagePollTest : public Page12Fixture, public ::testing::WithParamInterface<PollCase> {
protected:
    // The steps the poll took so far (with those of the page's show).
    int steps(Page& page) const {
        if (GetParam().command == 0)
            return static_cast<Page2&>(page).ticks();
        int n = 0;
        for (int cmd : sentCommands(true))
            n += cmd == GetParam().command ? 1 : 0;
        return n;
    }
};

TEST_P(PagePollTest, OneStepPerTickNoneAfterLeavingAndOnePollAfterComingBack) {
    const PollCase& c = GetParam();
    const std::unique_ptr<Page> page = c.make(ctx, area);
    page->show();

    // Each tick takes one step; the step arms the next tick one period after it ended.
    int taken = steps(*page);
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(tick);
        ASSERT_EQ(pollTimers.armed(), 1);
        EXPECT_EQ(pollTimers.lastPeriod(), ctx.timing.*c.period);
        ASSERT_TRUE(tickPoll());
        EXPECT_EQ(steps(*page), ++taken);
    }

    // Left while a step is under way: the step lands and arms nothing.
    ASSERT_EQ(pollTimers.fire(), 1);
    c.leave(*page);
    letStepsLand();
    EXPECT_EQ(steps(*page), ++taken);
    EXPECT_EQ(pollTimers.armed(), 0);
    EXPECT_EQ(pollTimers.fire(), 0);

    // Left and back again at once while a step is under way, and back once more: the steps of
    // the earlier visits land, and one poll goes on, a step per tick.
    c.comeBack(*page);
    letStepsLand();
    ASSERT_EQ(pollTimers.fire(), 1);
    c.leave(*page);
    c.comeBack(*page);
    c.comeBack(*page);
    letStepsLand();
    taken = steps(*page);
    for (int tick = 1; tick <= 3; ++tick) {
        SCOPED_TRACE(tick);
        ASSERT_TRUE(tickPoll());
        EXPECT_EQ(steps(*page), ++taken);
    }
    c.leave(*page);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PagePollTest,
    ::testing::Values(PollCase{"PlantStatus", make<Page1>, &Timing::statusPoll, 30, hideBack, show},
                      PollCase{"ClockRedraw", make<Page2>, &Timing::clockPoll, 0, hideBack, show},
                      PollCase{"ControllerList", make<Page3>, &Timing::controllersPoll, 11,
                               hideBack, show},
                      PollCase{"ControllerListPaused", make<Page3>, &Timing::controllersPoll, 11,
                               [](Page& page) { static_cast<Page3&>(page).pausePoll(); },
                               [](Page& page) { static_cast<Page3&>(page).resumePoll(); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zelvo::wizard::testing
