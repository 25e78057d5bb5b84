// A page action's one warning when the gateway left one of its exchanges without a usable reply.
#include <QCoreApplication>
#include "wizard/kit/page_action.h"

namespace zelvo::wizard {

void PageAction::report() {
    if (m_reported || !m_run.stopped() || m_run.stop()->fatal)
        return;
    m_reported = true;
    m_ctx.dialogs->warning(QCoreApplication::translate("page_action", "Warning"),
                           settings::actionStopText(m_name, *m_run.stop()));
}

} // namespace zelvo::wizard
