// An action's exchanges with their stop rule.
#include "settings/fields/action_run.h"

#include "zelvo/link/json_read.h"
#include "zelvo/link/wire.h"

#include <utility>

namespace zelvo::settings {

namespace {

bool isJsonReply(const QString& text) {
    const std::optional<ojson> value = readJson(text).value;
    // Valid JSON is not enough: an array or a bare number counts as no JSON reply.
    return value && value->is_object();
}

} // namespace

Reply ActionRun::write(const QByteArray& request) {
    return exchange(request, true, true);
}

Reply ActionRun::writeWithReply(const QByteArray& request) {
    return exchange(request, true, false);
}

Reply ActionRun::read(const QByteArray& request) {
    return exchange(request, false, false);
}

Reply ActionRun::exchange(const QByteArray& request, bool write, bool confirmed) {
    // A stopped run sends nothing more and repeats its first failure.
    if (m_stop)
        return Reply(m_stop->failure);
    // The hook is taken out of the member before it is called, so it runs once even if it writes
    // through this same run. It runs ahead of WriteCmd(), while the gateway is still unchanged.
    if (write && m_beforeFirstWrite)
        std::exchange(m_beforeFirstWrite, {})();
    // Over the serial link every failed exchange is fatal and has been reported as such.
    const bool serial = m_link.serialOpen();
    Reply reply = m_link.WriteCmd(request);
    if (!reply) {
        m_stop = ActionStop{zelvo::commandOf(request), reply.failure(), serial};
        return reply;
    }
    if (confirmed && !isJsonReply(*reply)) {
        // A reply did arrive, so the link itself has not failed and the stop is not fatal, even
        // over serial.
        m_stop = ActionStop{zelvo::commandOf(request), LinkFailure::NotJson, false};
        return Reply(LinkFailure::NotJson);
    }
    return reply;
}

} // namespace zelvo::settings
