#pragma once
// One installer action (a button) as a run of exchanges that stops at the first one without a
// usable reply: the one way the layer's reads and writes reach the gateway in steps.
#include "zelvo/link/link.h"

#include <QByteArray>
#include <functional>
#include <optional>

namespace zelvo::settings {

// Where and why an action stopped.
struct ActionStop {
    int command = -1; // the command that got no usable reply
    LinkFailure failure = LinkFailure::NoConnection;
    // The link reported a fatal fault for it (a serial exchange that failed three times): the
    // tool is ending with its own message, nothing more is to be said.
    bool fatal = false;
};

// The exchanges of one action, in order. Once one got no reply (or a write's reply that is not
// JSON), the run has stopped: nothing more is sent and every further call gives that failure.
class ActionRun {
public:
    explicit ActionRun(Link& link) : m_link(link) {}

    // Runs once, before the run's first write is sent (the gateway's as-found record): reads
    // before it go ahead without it.
    void setBeforeFirstWrite(std::function<void()> hook) { m_beforeFirstWrite = std::move(hook); }

    // A write: its reply is not looked into, but it must be a JSON reply to count as answered.
    Reply write(const QByteArray& request);
    // A write whose reply the caller reads itself (the plant file upload's `auth_status`): it
    // counts as a write for what runs before the first one, and stops the run, as a read does,
    // only when no reply came.
    Reply writeWithReply(const QByteArray& request);
    // A read: stops the run only when no reply came. Whether the reply decodes is the caller's
    // to judge; a read that does not decode abandons the action without a word.
    Reply read(const QByteArray& request);

    bool stopped() const { return m_stop.has_value(); }
    const std::optional<ActionStop>& stop() const { return m_stop; }
    Link& link() { return m_link; }

private:
    Reply exchange(const QByteArray& request, bool write, bool confirmed);

    Link& m_link;
    std::optional<ActionStop> m_stop;
    std::function<void()> m_beforeFirstWrite;
};

} // namespace zelvo::settings
