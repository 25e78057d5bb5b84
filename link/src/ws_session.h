#pragma once
// The WebSocket transport: one connection per operation to the gateway chosen at login,
// the login with its snapshot read, and the chunked controller list.
#include "transport.h"
#include "zelvo/link/timing.h"

#include <QString>
#include <QUrl>
#include <QWebSocket>
#include <chrono>
#include <deque>
#include <mutex>
#include <optional>

namespace zelvo::detail {

// One WebSocket connection used by a single operation on the link thread. Messages that
// arrive before they are asked for are kept in order. While `job` is cut short, every wait
// ends at once (the connection is then dropped rather than closed).
class WsSession {
public:
    explicit WsSession(const Timing& timing, const TraceTap* tap = nullptr,
                       RunningJob* job = nullptr);
    ~WsSession();
    WsSession(const WsSession&) = delete;
    WsSession& operator=(const WsSession&) = delete;

    // None once connected (sent), else why not: within the connect time-out, and before
    // `deadline`.
    LinkFailure open(const QUrl& url, const QDeadlineTimer& deadline = QDeadlineTimer::Forever);
    LinkFailure send(const QByteArray& payload);
    // The next message, or why none came within the reply time-out (the connection went
    // away first, or a message too large).
    Reply receive();
    // The same, waiting at most `timeout`.
    Reply receive(std::chrono::milliseconds timeout);
    // Closes the connection and waits (bounded) until it is gone, so that the gateway
    // never sees two of our connections at once.
    void close();
    // Drops the connection at once, without the closing handshake: a gateway that gave no
    // reply is not waited for again.
    void abort();

private:
    bool cut() const { return m_job && m_job->isCut(); }

    const Timing& m_timing;
    QWebSocket m_socket;
    std::deque<QString> m_inbox;
    const TraceTap* m_tap = nullptr;
    RunningJob* m_job = nullptr;
};

// Result of one network login with its snapshot read.
struct LoginResult {
    bool accepted = false;
    LinkFailure failure = LinkFailure::None; // LoginRefused, or what kept the login from happening
    QString jcmd10, jcmd11, jcmd13, jcmd19, jcmd21, jcmd26, jcmd30;
};

class WsTransport final : public Transport {
public:
    explicit WsTransport(const Timing& timing) : m_timing(timing) {}

    // Records every message sent and received on `tap` (before the first exchange).
    void setTraceTap(const TraceTap* tap) { m_tap = tap; }
    // The job under way on the link thread: its deadline, and whether it was cut short.
    void setRunningJob(RunningJob* job) { m_job = job; }

    // The gateway URI of the last login attempt; every later exchange connects to it.
    // Any thread.
    QUrl uri() const;
    void setUri(const QUrl& uri);

    // Login (command 33) and, when accepted, the snapshot on the same connection.
    LoginResult login(const QUrl& url, const QString& name, const QString& password);

    Exchange exchange(const QByteArray& json) override;
    Exchange readControllers() override;

    std::chrono::milliseconds longestExchange() const override;
    std::chrono::milliseconds longestControllerRead() const override;
    std::chrono::milliseconds longestLogin() const;
    // The longest any one step of the login waits: the connection, or one reply (a chunk of the
    // controller list too).
    std::chrono::milliseconds longestLoginStep() const;

private:
    Exchange receiveChunks(WsSession& session);

    const Timing& m_timing;
    const TraceTap* m_tap = nullptr;
    RunningJob* m_job = nullptr;
    mutable std::mutex m_uriMutex;
    QUrl m_uri;
};

} // namespace zelvo::detail
