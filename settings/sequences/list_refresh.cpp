// The controller list's refresh: failures counted, staleness kept and said.
#include "settings/sequences/list_refresh.h"

#include <QCoreApplication>

namespace zelvo::settings {

// Keeps two separate accounts of controller list refreshes: a failure count that decides when the
// tool ends, and a staleness record that supplies the line shown.
int countRefresh(int failures, bool good) {
    if (good)
        return failures > 0 ? failures - 1 : 0;
    return failures + 1;
}

bool refreshFailuresFatal(int failures) {
    // Bad, bad, good, bad, bad, bad counts 1, 2, 1, 2, 3, 4, so the sixth refresh is fatal.
    return failures > 3;
}

void noteRefresh(ListStaleness& list, const QDateTime& now, const std::optional<QString>& failure) {
    if (!failure) {
        list = {};
        return;
    }
    if (!list.stale())
        list.since = now;
    list.reason = *failure;
}

// Expects a refresh known to have failed: a reply that came is taken as undecodable.
QString refreshFailureReason(const Reply& reply) {
    return reply ? QCoreApplication::translate("list_refresh", "the list does not decode") : toText(reply.failure());
}

QString staleListText(const ListStaleness& list) {
    if (!list.stale())
        return {};
    return QCoreApplication::translate("list_refresh", "Not current: no usable list from the gateway since %1 (%2).")
        .arg(list.since.toString(QStringLiteral("HH:mm:ss")), list.reason);
}

} // namespace zelvo::settings
