// The pauses before the tool ends, and their shrunk form for tests.
#include "wizard/kit/page_services.h"

#include <algorithm>

namespace zelvo::wizard {

WizardTiming WizardTiming::shrunk(int factor) {
    using std::chrono::milliseconds;
    const auto cut = [factor](milliseconds value) {
        return std::max(milliseconds(1), value / std::max(factor, 1));
    };
    WizardTiming t;
    t.quitPollWait = cut(t.quitPollWait);
    t.quitWait = cut(t.quitWait);
    t.actionWait = cut(t.actionWait);
    t.errorWait = cut(t.errorWait);
    t.tooltipDelay = cut(t.tooltipDelay);
    return t;
}

} // namespace zelvo::wizard
