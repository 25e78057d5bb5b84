// What every page shares: its frame in the page area and its place in the wizard.
#include "wizard/kit/page.h"

#include <QFrame>
#include <QGridLayout>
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

Page::Page(WizardContext& ctx, QWidget* pageArea) : m_ctx(ctx) {
    auto* frame = new QFrame(pageArea);
    frame->setObjectName(QStringLiteral("page"));
    frame->hide();
    if (pageArea) {
        // All pages share one cell of the page area; only the visible one takes room.
        auto* grid = qobject_cast<QGridLayout*>(pageArea->layout());
        if (!grid && !pageArea->layout()) {
            grid = new QGridLayout(pageArea);
            grid->setContentsMargins(0, 0, 0, 0);
        }
        if (grid) {
            grid->addWidget(frame, 0, 0, Qt::AlignTop | Qt::AlignHCenter);
        }
    }
    m_frame = frame;
}

Page::~Page() = default;

} // namespace zelvo::wizard
