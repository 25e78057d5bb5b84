// What every page shares: its frame in the page area and its place in the wizard.
#include "wizard/kit/page.h"

#include <QFrame>
#include <QGridLayout>

namespace zelvo::wizard {

Page::Page(PageServices& ctx, QWidget* pageArea) : m_ctx(ctx) {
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

PageHost& Page::host() const {
    Q_ASSERT_X(m_ctx.host, "Page::host", "a page shows in a host");
    return *m_ctx.host;
}

} // namespace zelvo::wizard
