// A page action's one warning when the gateway left one of its exchanges without a usable reply,
// and the as-found record kept before its first write.
#include "wizard/kit/page_action.h"

#include "settings/documents/records.h"

#include <QCoreApplication>

namespace zelvo::wizard {

void keepAsFound(PageServices& ctx) {
    if (!ctx.records || !ctx.link)
        return;
    if (const std::optional<QString> why = ctx.records->beforeWrite(*ctx.link))
        ctx.dialogs->warning(QCoreApplication::translate("page_action", "Warning"), *why);
}

void PageAction::report() {
    if (m_reported || !m_run.stopped() || m_run.stop()->fatal)
        return;
    m_reported = true;
    m_ctx.dialogs->warning(QCoreApplication::translate("page_action", "Warning"),
                           settings::actionStopText(m_name, *m_run.stop()));
}

} // namespace zelvo::wizard
