// The WebSocket transport: connections bounded by the connect and reply time-outs, the
// login with the snapshot on one connection, and the chunked controller list.
#include "ws_session.h"

#include "zelvo/link/json_read.h"
#include "zelvo/link/limits.h"
#include "zelvo/link/snapshot.h"
#include "zelvo/link/wire.h"

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QTimer>
#include <utility>

namespace zelvo::detail {

namespace {

// The integer member `key` of a reply's `arg` object; nullopt when the reply is not JSON or
// lacks it (the login and the command 11 reads fail on that).
std::optional<qint64> argIntegerOf(const QString& text, const char* key) {
    const std::optional<ojson> read = readJson(text).value;
    if (!read || !read->is_object()) {
        return std::nullopt;
    }
    const ojson& reply = *read;
    auto arg = reply.find("arg");
    if (arg == reply.end() || !arg->is_object()) {
        return std::nullopt;
    }
    auto member = arg->find(key);
    // Strings and floating-point numbers are refused, even "0" or 0.0; signed and unsigned
    // integers both pass.
    if (member == arg->end() || !member->is_number_integer()) {
        return std::nullopt;
    }
    return member->get<qint64>();
}

// Only an active refusal is told apart; host lookup errors, unreachable networks and the rest all
// become NoConnection.
LinkFailure connectFailure(QAbstractSocket::SocketError error) {
    return error == QAbstractSocket::ConnectionRefusedError ? LinkFailure::ConnectionRefused
                                                            : LinkFailure::NoConnection;
}

} // namespace

WsSession::WsSession(const Timing& timing, const TraceTap* tap, RunningJob* job)
    : m_timing(timing), m_tap(tap), m_job(job) {
    // Connects directly to the gateway, whatever proxy the application has configured.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    // A frame or message announcing more is refused from its header on, before anything of
    // that size is kept.
    m_socket.setMaxAllowedIncomingFrameSize(static_cast<quint64>(kMaxReplyBytes));
    m_socket.setMaxAllowedIncomingMessageSize(static_cast<quint64>(kMaxReplyBytes));
    // These two handlers stay connected as long as the socket lives, so a message that arrives
    // while no receive() is waiting is queued, not lost. They run only while an event loop
    // processes the socket's events.
    QObject::connect(&m_socket, &QWebSocket::textMessageReceived, [this](const QString& text) {
        if (m_tap) {
            m_tap->record("websocket", TraceDirection::In, text.toUtf8());
        }
        m_inbox.push_back(text);
    });
    QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived,
                     [this](const QByteArray& bytes) {
                         if (m_tap) {
                             m_tap->record("websocket", TraceDirection::In, bytes);
                         }
                         // Binary messages are decoded as UTF-8 into the same queue, so receive()
                         // treats both kinds alike and keeps their arrival order.
                         m_inbox.push_back(QString::fromUtf8(bytes));
                     });
}

WsSession::~WsSession() {
    // May run an event loop until the connection is gone. Callers that must not wait for a silent
    // peer call abort() first, after which this returns at once.
    close();
}

// Starts the connection and runs a local event loop until the socket connects, fails or
// disconnects, the timer fires or the job is cut. The socket's state afterwards, not the signal
// that ended the loop, decides the result.
LinkFailure WsSession::open(const QUrl& url, const QDeadlineTimer& deadline) {
    if (!url.isValid() || url.isEmpty() || cut()) {
        return LinkFailure::NoConnection;
    }
    QEventLoop loop;
    // Declared after the loop it refers to, so it is destroyed before it.
    const RunningJob::Watch watch(m_job, loop);
    QTimer timer;
    timer.setSingleShot(true);
    std::optional<QAbstractSocket::SocketError> error;
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                     &loop, [&](QAbstractSocket::SocketError e) {
                         // Keeps the first error, so that a later one cannot replace the original
                         // cause.
                         if (!error) {
                             error = e;
                         }
                         loop.quit();
                     });
    m_socket.open(url);
    // The shorter bound wins: with 5 s for connecting but 2 s left until the deadline, the wait is
    // 2 s.
    timer.start(std::min(m_timing.wsConnectTimeout, timeLeft(deadline)));
    // The attempt may already be over here. A quit() issued before exec() has no effect, so
    // entering the loop then would wait for the timer for nothing.
    if (m_socket.state() != QAbstractSocket::ConnectedState &&
        m_socket.state() != QAbstractSocket::UnconnectedState) {
        loop.exec();
    }
    // Removes only the connections made to this loop; the constructor's message handlers stay. The
    // abort below can then no longer call the lambda above.
    QObject::disconnect(&m_socket, nullptr, &loop, nullptr);
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        // Falls back to the socket's own error when no error signal was caught; UnknownSocketError
        // counts as no information.
        if (!error && m_socket.error() != QAbstractSocket::UnknownSocketError) {
            error = m_socket.error();
        }
        // Also stops an attempt still in progress after a time-out or a cut, so the socket does
        // not connect later unnoticed.
        m_socket.abort();
        return error ? connectFailure(*error) : LinkFailure::NoConnection;
    }
    return LinkFailure::None;
}

LinkFailure WsSession::send(const QByteArray& payload) {
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        return LinkFailure::ConnectionDropped;
    }
    // Recorded before the send, so the trace also shows a message whose sending then fails.
    if (m_tap) {
        m_tap->record("websocket", TraceDirection::Out, payload);
    }
    // A full count means the socket took the payload, not that the peer received it; a missing
    // answer shows up only in receive().
    if (m_socket.sendBinaryMessage(payload) != payload.size()) {
        return LinkFailure::ConnectionDropped;
    }
    return LinkFailure::None;
}

Reply WsSession::receive() {
    return receive(m_timing.wsReplyTimeout);
}

// Hands out the oldest queued message and waits only when there is none. A message that arrived
// before the connection went away is therefore still delivered.
Reply WsSession::receive(std::chrono::milliseconds timeout) {
    bool timedOut = false;
    if (m_inbox.empty() && m_socket.state() == QAbstractSocket::ConnectedState && !cut()) {
        QEventLoop loop;
        const RunningJob::Watch watch(m_job, loop);
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                         &loop, &QEventLoop::quit);
        timer.start(timeout);
        loop.exec();
        QObject::disconnect(&m_socket, nullptr, &loop, nullptr);
    }
    // The queue is looked at before the reason for waking, so a message that arrived together with
    // the time-out or the disconnect still counts.
    if (m_inbox.empty()) {
        // This close code marks a message over the size limits set in the constructor; without
        // this check it would look like an ordinary drop.
        if (m_socket.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
            return LinkFailure::TooLarge;
        }
        // TimeOut needs both the fired timer and a live connection. A wait ended by a cut never
        // sets timedOut and so reports ConnectionDropped.
        return timedOut && m_socket.state() == QAbstractSocket::ConnectedState
                   ? LinkFailure::TimeOut
                   : LinkFailure::ConnectionDropped;
    }
    QString text = std::move(m_inbox.front());
    m_inbox.pop_front();
    return text;
}

// Runs the closing handshake, waiting at most the connect time-out for the disconnect. Does
// nothing on an unconnected socket, so a second call is harmless.
void WsSession::close() {
    if (m_socket.state() == QAbstractSocket::UnconnectedState) {
        return;
    }
    if (cut()) {
        abort();
        return;
    }
    QEventLoop loop;
    const RunningJob::Watch watch(m_job, loop);
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    m_socket.close();
    timer.start(m_timing.wsConnectTimeout);
    // As in open(), the disconnect may already have happened, and the loop would then miss its
    // signal.
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        loop.exec();
    }
    QObject::disconnect(&m_socket, nullptr, &loop, nullptr);
    // Takes effect only when the handshake did not finish in time.
    abort();
}

void WsSession::abort() {
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        m_socket.abort();
    }
}

QUrl WsTransport::uri() const {
    // Returns a copy made under the lock, so the caller's QUrl is unaffected by a later setUri()
    // from another thread.
    std::lock_guard lock(m_uriMutex);
    return m_uri;
}

void WsTransport::setUri(const QUrl& uri) {
    std::lock_guard lock(m_uriMutex);
    m_uri = uri;
}

namespace {
// Opens a session to `url` and sends `payload`: None when both worked.
LinkFailure openAndSend(WsSession& session, const QUrl& url, const QByteArray& payload) {
    // No deadline is passed, so only the connect time-out limits the opening. On failure the
    // session is left to the caller.
    const LinkFailure opened = session.open(url);
    return opened != LinkFailure::None ? opened : session.send(payload);
}
} // namespace

Exchange WsTransport::exchange(const QByteArray& json) {
    // One reply time-out from when the exchange was asked for, its turn and its connection
    // included: a button that waited for a poll does not wait a second time-out of its own.
    const QDeadlineTimer deadline =
        m_job ? m_job->deadline(m_timing.wsReplyTimeout) : QDeadlineTimer(m_timing.wsReplyTimeout);
    if (deadline.hasExpired()) {
        return {LinkFailure::TimeOut, std::nullopt}; // nothing sent: too late to be of use
    }
    WsSession session(m_timing, m_tap, m_job);
    if (const LinkFailure failure = session.open(uri(), deadline); failure != LinkFailure::None) {
        return {failure, std::nullopt};
    }
    if (const LinkFailure failure = session.send(json); failure != LinkFailure::None) {
        return {failure, std::nullopt};
    }
    // Waits only for what the connection left over: with a 3 s time-out and 1 s spent connecting,
    // 2 s remain.
    Reply reply = session.receive(timeLeft(deadline));
    // A gateway that answered gets the closing handshake; one that failed to is dropped, or the
    // session's destructor would wait for it again.
    if (reply) {
        session.close();
    } else {
        session.abort();
    }
    return {std::move(reply), std::nullopt};
}

Exchange WsTransport::readControllers() {
    WsSession session(m_timing, m_tap, m_job);
    if (const LinkFailure failure = openAndSend(session, uri(), fixedRequest(11));
        failure != LinkFailure::None) {
        return {failure, std::nullopt};
    }
    Exchange list = receiveChunks(session);
    // Without this the session's destructor would try the closing handshake with a peer that has
    // just failed. After a complete list the destructor closes normally.
    if (!list.reply) {
        session.abort();
    }
    return list;
}

std::chrono::milliseconds WsTransport::longestExchange() const {
    // The connect time-out is not added, because exchange() counts connecting within this same
    // time-out.
    return m_timing.wsReplyTimeout;
}

std::chrono::milliseconds WsTransport::longestControllerRead() const {
    // A sum, unlike longestExchange(): the list's own deadline starts only after the connection is
    // open and the request sent.
    return m_timing.wsConnectTimeout + m_timing.wsControllerListTimeout;
}

std::chrono::milliseconds WsTransport::longestLogin() const {
    // The login's reply, the six records, then the controller list.
    constexpr int kReplies = 7;
    // With 5 s to connect, 3 s a reply and 10 s for the list this gives 5 + 7 * 3 + 10 = 36 s.
    return m_timing.wsConnectTimeout + kReplies * m_timing.wsReplyTimeout +
           m_timing.wsControllerListTimeout;
}

std::chrono::milliseconds WsTransport::longestLoginStep() const {
    // The maximum and not a sum, since the steps follow one another; a chunk waits no longer than
    // one reply time-out, so the list adds no longer step.
    return std::max(m_timing.wsConnectTimeout, m_timing.wsReplyTimeout);
}

// The first command 11 message, then chunk_num - 1 more, joined with nothing between. The
// peer names the count, so the whole receive is bounded in count, size and time.
Exchange WsTransport::receiveChunks(WsSession& session) {
    const QDeadlineTimer deadline(m_timing.wsControllerListTimeout);
    // Evaluated anew for each chunk: normally the reply time-out, but less once the whole list's
    // deadline is nearer.
    const auto chunkTime = [&] { return std::min(m_timing.wsReplyTimeout, timeLeft(deadline)); };
    Reply first = session.receive(chunkTime());
    if (!first) {
        return {first, std::nullopt};
    }
    // The first message must be a JSON object on its own, because the count is read from it before
    // anything is joined.
    const std::optional<qint64> count = argIntegerOf(*first, "chunk_num");
    if (!count) {
        return {LinkFailure::NotJson, std::nullopt};
    }
    if (*count > static_cast<qint64>(kMaxControllers)) {
        return {LinkFailure::TooManyChunks, std::nullopt};
    }
    QString all = std::move(*first);
    // Starts at 1 because the first message is already in hand: a count of 3 waits for two more,
    // and a count of 1 or less for none.
    for (qint64 i = 1; i < *count; ++i) {
        // Chunks already queued would be returned without any waiting, so the deadline is checked
        // here as well.
        if (deadline.hasExpired()) {
            return {LinkFailure::TimeOut, std::nullopt};
        }
        Reply more = session.receive(chunkTime());
        if (!more) {
            return {more, std::nullopt};
        }
        // Checked before appending, so the joined text never grows past the limit. The sizes are
        // UTF-16 units, not bytes.
        if (all.size() + more->size() > kMaxReplyBytes) {
            return {LinkFailure::TooLarge, std::nullopt};
        }
        all += *more;
    }
    // The joined text is passed on unparsed; with several chunks it starts with one complete JSON
    // object followed by the rest.
    return {std::move(all), std::nullopt};
}

// Runs strictly in sequence on one connection: the login, six snapshot commands, then the
// controller list. The first failure ends it. The URL is used for this attempt only; storing it
// for later exchanges is left to setUri().
LoginResult WsTransport::login(const QUrl& url, const QString& name, const QString& password) {
    LoginResult result;
    WsSession session(m_timing, m_tap, m_job);
    // Returns the result with what was read so far and accepted still false, so callers must check
    // accepted before using the texts.
    const auto failed = [&](LinkFailure failure) {
        result.failure = failure;
        return result;
    };
    if (const LinkFailure opened = session.open(url); opened != LinkFailure::None) {
        return failed(opened);
    }
    ojson arg = ojson::object();
    arg["login_name"] = name.toStdString();
    arg["login_password"] = password.toStdString();
    if (const LinkFailure sent = session.send(wireBytes(makeCommand(33, std::move(arg))));
        sent != LinkFailure::None) {
        return failed(sent);
    }
    const Reply authReply = session.receive();
    if (!authReply) {
        return failed(authReply.failure());
    }
    const std::optional<qint64> status = argIntegerOf(*authReply, "auth_status");
    if (!status) {
        return failed(LinkFailure::NotJson);
    }
    // Only a status of 0 counts as accepted. LoginRefused tells an answered refusal from a login
    // that could not be carried out.
    if (*status != 0) {
        result.failure = LinkFailure::LoginRefused;
        return result; // refused: nothing more goes out on this connection
    }
    // Fixes the order in which the commands are sent, which is not numeric. The pointers refer to
    // the local result, so the table must not outlive it.
    const std::pair<int, QString*> order[] = {
        {13, &result.jcmd13}, {10, &result.jcmd10}, {19, &result.jcmd19},
        {21, &result.jcmd21}, {30, &result.jcmd30}, {26, &result.jcmd26},
    };
    for (const auto& [cmd, target] : order) {
        if (const LinkFailure sent = session.send(fixedRequest(cmd)); sent != LinkFailure::None) {
            return failed(sent);
        }
        // Replies are matched to commands by position alone, so each must be taken before the next
        // command is sent. Each wait has its own reply time-out.
        Reply reply = session.receive();
        if (!reply) {
            return failed(reply.failure());
        }
        *target = std::move(*reply);
    }
    // The list goes through receiveChunks and not the loop above, because its reply may span
    // several messages.
    if (const LinkFailure sent = session.send(fixedRequest(11)); sent != LinkFailure::None) {
        return failed(sent);
    }
    Exchange controllers = receiveChunks(session);
    if (!controllers.reply) {
        return failed(controllers.reply.failure());
    }
    result.jcmd11 = std::move(*controllers.reply);
    // Set only once every part has arrived, so an accepted result always holds the whole snapshot.
    result.accepted = true;
    return result;
}

} // namespace zelvo::detail
