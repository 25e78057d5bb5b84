#pragma once
// The controllers page's refresh of the controller list: when failed refreshes end the tool,
// and how long the list on show has not been current.
#include "zelvo/link/link.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace zelvo::settings {

// Failed controller-list refreshes not yet made up by good ones: a good refresh takes one
// back, a failed one adds one. The fourth failure in a row ends the tool.
int countRefresh(int failures, bool good);
bool refreshFailuresFatal(int failures);

// Whether the controller list on show is current. A failed refresh makes it stale from that
// moment until a good refresh; failures that follow keep the first moment and give the latest
// reason.
struct ListStaleness {
    QDateTime since; // the first failed refresh since the last good one; invalid while current
    QString reason;  // why the latest refresh failed
    bool stale() const { return since.isValid(); }
};
// Takes one refresh: a good one (`failure` empty) or a failed one with its reason, at `now`.
void noteRefresh(ListStaleness& list, const QDateTime& now, const std::optional<QString>& failure);
// Why a refresh failed: the link's reason when no reply came, else that the list does not
// decode.
QString refreshFailureReason(const Reply& reply);
// The line above the rows while the list is stale ("Not current: ..."); empty while current.
QString staleListText(const ListStaleness& list);

} // namespace zelvo::settings
