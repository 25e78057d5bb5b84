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
    if (member == arg->end() || !member->is_number_integer()) {
        return std::nullopt;
    }
    return member->get<qint64>();
}

LinkFailure connectFailure(QAbstractSocket::SocketError error) {
    return error == QAbstractSocket::ConnectionRefusedError ? LinkFailure::ConnectionRefused
                                                            : LinkFailure::NoConnection;
}

} // namespace

WsSession::WsSession(const Timing& timing, const TraceTap* tap) : m_timing(timing), m_tap(tap) {
    m_socket.setProxy(QNetworkProxy::NoProxy);
    // A frame or message announcing more is refused from its header on, before anything of
    // that size is kept.
    m_socket.setMaxAllowedIncomingFrameSize(static_cast<quint64>(kMaxReplyBytes));
    m_socket.setMaxAllowedIncomingMessageSize(static_cast<quint64>(kMaxReplyBytes));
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
                         m_inbox.push_back(QString::fromUtf8(bytes));
                     });
}

WsSession::~WsSession() {
    close();
}

LinkFailure WsSession::open(const QUrl& url) {
    if (!url.isValid() || url.isEmpty()) {
        return LinkFailure::NoConnection;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    std::optional<QAbstractSocket::SocketError> error;
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                     &loop, [&](QAbstractSocket::SocketError e) {
                         if (!error) {
                             error = e;
                         }
                         loop.quit();
                     });
    m_socket.open(url);
    timer.start(m_timing.wsConnectTimeout);
    if (m_socket.state() != QAbstractSocket::ConnectedState &&
        m_socket.state() != QAbstractSocket::UnconnectedState) {
        loop.exec();
    }
    QObject::disconnect(&m_socket, nullptr, &loop, nullptr);
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        if (!error && m_socket.error() != QAbstractSocket::UnknownSocketError) {
            error = m_socket.error();
        }
        m_socket.abort();
        return error ? connectFailure(*error) : LinkFailure::NoConnection;
    }
    return LinkFailure::None;
}

LinkFailure WsSession::send(const QByteArray& payload) {
    if (m_socket.state() != QAbstractSocket::ConnectedState) {
        return LinkFailure::ConnectionDropped;
    }
    if (m_tap) {
        m_tap->record("websocket", TraceDirection::Out, payload);
    }
    if (m_socket.sendBinaryMessage(payload) != payload.size()) {
        return LinkFailure::ConnectionDropped;
    }
    return LinkFailure::None;
}

Reply WsSession::receive() {
    return receive(m_timing.wsReplyTimeout);
}

Reply WsSession::receive(std::chrono::milliseconds timeout) {
    bool timedOut = false;
    if (m_inbox.empty() && m_socket.state() == QAbstractSocket::ConnectedState) {
        QEventLoop loop;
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
    if (m_inbox.empty()) {
        if (m_socket.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData) {
            return LinkFailure::TooLarge;
        }
        return timedOut && m_socket.state() == QAbstractSocket::ConnectedState
                   ? LinkFailure::TimeOut
                   : LinkFailure::ConnectionDropped;
    }
    QString text = std::move(m_inbox.front());
    m_inbox.pop_front();
    return text;
}

void WsSession::close() {
    if (m_socket.state() == QAbstractSocket::UnconnectedState) {
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
    m_socket.close();
    timer.start(m_timing.wsConnectTimeout);
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        loop.exec();
    }
    QObject::disconnect(&m_socket, nullptr, &loop, nullptr);
    if (m_socket.state() != QAbstractSocket::UnconnectedState) {
        m_socket.abort();
    }
}

QUrl WsTransport::uri() const {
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
    const LinkFailure opened = session.open(url);
    return opened != LinkFailure::None ? opened : session.send(payload);
}
} // namespace

Exchange WsTransport::exchange(const QByteArray& json) {
    WsSession session(m_timing, m_tap);
    if (const LinkFailure failure = openAndSend(session, uri(), json);
        failure != LinkFailure::None) {
        return {failure, std::nullopt};
    }
    Reply reply = session.receive();
    session.close();
    return {std::move(reply), std::nullopt};
}

Exchange WsTransport::readControllers() {
    WsSession session(m_timing, m_tap);
    if (const LinkFailure failure = openAndSend(session, uri(), fixedRequest(11));
        failure != LinkFailure::None) {
        return {failure, std::nullopt};
    }
    return receiveChunks(session);
}

// The first command 11 message, then chunk_num - 1 more, joined with nothing between. The
// peer names the count, so the whole receive is bounded in count, size and time.
Exchange WsTransport::receiveChunks(WsSession& session) {
    const QDeadlineTimer deadline(m_timing.wsControllerListTimeout);
    const auto timeLeft = [&] {
        return std::min(m_timing.wsReplyTimeout,
                        std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));
    };
    Reply first = session.receive(timeLeft());
    if (!first) {
        return {first, std::nullopt};
    }
    const std::optional<qint64> count = argIntegerOf(*first, "chunk_num");
    if (!count) {
        return {LinkFailure::NotJson, std::nullopt};
    }
    if (*count > static_cast<qint64>(kMaxControllers)) {
        return {LinkFailure::TooManyChunks, std::nullopt};
    }
    QString all = std::move(*first);
    for (qint64 i = 1; i < *count; ++i) {
        if (deadline.hasExpired()) {
            return {LinkFailure::TimeOut, std::nullopt};
        }
        Reply more = session.receive(timeLeft());
        if (!more) {
            return {more, std::nullopt};
        }
        if (all.size() + more->size() > kMaxReplyBytes) {
            return {LinkFailure::TooLarge, std::nullopt};
        }
        all += *more;
    }
    return {std::move(all), std::nullopt};
}

LoginResult WsTransport::login(const QUrl& url, const QString& name, const QString& password) {
    LoginResult result;
    WsSession session(m_timing, m_tap);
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
    if (*status != 0) {
        result.failure = LinkFailure::LoginRefused;
        return result; // refused: nothing more goes out on this connection
    }
    const std::pair<int, QString*> order[] = {
        {13, &result.jcmd13}, {10, &result.jcmd10}, {19, &result.jcmd19},
        {21, &result.jcmd21}, {30, &result.jcmd30}, {26, &result.jcmd26},
    };
    for (const auto& [cmd, target] : order) {
        if (const LinkFailure sent = session.send(fixedRequest(cmd)); sent != LinkFailure::None) {
            return failed(sent);
        }
        Reply reply = session.receive();
        if (!reply) {
            return failed(reply.failure());
        }
        *target = std::move(*reply);
    }
    if (const LinkFailure sent = session.send(fixedRequest(11)); sent != LinkFailure::None) {
        return failed(sent);
    }
    Exchange controllers = receiveChunks(session);
    if (!controllers.reply) {
        return failed(controllers.reply.failure());
    }
    result.jcmd11 = std::move(*controllers.reply);
    result.accepted = true;
    return result;
}

} // namespace zelvo::detail
