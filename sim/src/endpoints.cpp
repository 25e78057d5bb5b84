// The simulated gateway's transports: the serial line on a pseudo-terminal and the WebSocket
// endpoint, with the gateway's restart.
#include "endpoints.h"

#include "zelvo/link/limits.h"

#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace zelvo::sim::detail {

namespace {

// Carries requests from a pseudo-terminal and from WebSocket connections to GatewayCore::handle,
// and turns each Outcome into bytes, silence, a broken reply or a dropped connection. Serial
// replies pass through one timed queue and an output buffer; WebSocket replies go out per
// connection, whose stage decides what it may still ask. A restart affects both sides:
// startRestart closes the connections and the port, and a timer later calls finishRestart.
// startAll must run first, because it creates the clock, timer and servers that the rest uses.
constexpr std::chrono::milliseconds kHandshakeTimeout{5000};
constexpr qsizetype kMaxRequestLine = 8192;       // HTTP request line of the handshake
constexpr qsizetype kMaxSerialLine = 1024 * 1024; // serial bytes without a line end
constexpr std::chrono::milliseconds kSerialRetry{100};

// Reads errno, so it has to be called straight after the failed call, before anything else can
// change it.
QString errnoText(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what),
                                        QString::fromLocal8Bit(std::strerror(errno)));
}

// The two bytes 0xFF and 0xFE never occur in UTF-8. The rest is well-formed JSON, so the encoding
// is the only thing wrong with the reply.
QByteArray badUtf8Reply(int cmd) {
    return QByteArray("{\"cmd\":") + QByteArray::number(cmd) +
           QByteArray(",\"arg\":{\"unit_name\":\"Boiler \xff\xfe room\"}}");
}

const QByteArray kNotJson("ERROR 500: internal gateway error");

} // namespace

Endpoints::Endpoints(GatewayCore& core, Options options)
    : m_core(core), m_options(std::move(options)) {}

Endpoints::~Endpoints() {
    closePty();
}

Result<> Endpoints::startAll() {
    // Due times in the serial queue are measured on this clock, so it starts before the terminal
    // can deliver a request.
    m_monotonic.start();
    m_restartTimer = new QTimer(this);
    m_restartTimer->setSingleShot(true);
    connect(m_restartTimer, &QTimer::timeout, this, &Endpoints::finishRestart);
    if (m_options.serial) {
        if (Result<> pty = openPty(); !pty) {
            return pty;
        }
    }
    if (m_options.websocket) {
        // This server never listens itself. It only upgrades sockets that checkHandshake passes to
        // it, which is why a plain TCP server is created below.
        m_wsServer = new QWebSocketServer(QStringLiteral("zelvo-gateway-sim"),
                                          QWebSocketServer::NonSecureMode, this);
        m_wsServer->setHandshakeTimeout(kHandshakeTimeout);
        connect(m_wsServer, &QWebSocketServer::newConnection, this, &Endpoints::onWsConnection);
        m_tcp = new QTcpServer(this);
        connect(m_tcp, &QTcpServer::newConnection, this, &Endpoints::onTcpConnection);
        return listenWs();
    }
    return {};
}

void Endpoints::stopAll() {
    for (auto& [socket, conn] : m_conns) {
        // Disconnected first, because abort can emit `disconnected`, and that handler erases from
        // m_conns while this loop walks it.
        socket->disconnect(this);
        socket->abort();
    }
    m_conns.clear();
    if (m_tcp) {
        m_tcp->close();
    }
    if (m_restartTimer) {
        m_restartTimer->stop();
    }
    // Must come before the children are deleted, as it still uses the notifiers and they should
    // not watch closed descriptors.
    closePty();
    // Children (servers, notifiers, timers, pending sockets) go with this object's children.
    const auto children = this->children();
    for (QObject* child : children) {
        delete child;
    }
    // Other methods test these pointers before use, so they must not keep pointing at deleted
    // objects.
    m_readNotifier = nullptr;
    m_writeNotifier = nullptr;
    m_tcp = nullptr;
    m_wsServer = nullptr;
    m_serialTimer = nullptr;
    m_restartTimer = nullptr;
}

// ---------------------------------------------------------------- serial

Result<> Endpoints::openPty() {
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0) {
        return Failure{errnoText("posix_openpt")};
    }
    char name[128] = {};
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0 ||
        ::ptsname_r(m_master, name, sizeof name) != 0) {
        // The text is made before closePty, whose own system calls could overwrite errno.
        const Failure failure{errnoText("pseudo-terminal set-up")};
        closePty();
        return failure;
    }
    m_ptyPath = QString::fromLocal8Bit(name);
    // The simulator keeps the slave side open itself. Without that, reads on the master would fail
    // with EIO whenever the tool closes its end.
    m_slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slave < 0) {
        const Failure failure{errnoText("open pty slave")};
        closePty();
        return failure;
    }
    // Raw mode: no echo, no line editing, no CR/LF translation, in either direction.
    termios tio{};
    if (::tcgetattr(m_slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetispeed(&tio, B115200);
        ::cfsetospeed(&tio, B115200);
        ::tcsetattr(m_slave, TCSANOW, &tio);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    if (!m_options.ptyLink.isEmpty()) {
        const QFileInfo link(m_options.ptyLink);
        // Only a symbolic link may be replaced; a real file or device at that path is left alone.
        // exists() follows links, so a dangling link fails this test and is removed below.
        if (link.exists() && !link.isSymLink()) {
            closePty();
            return Failure{
                QStringLiteral("%1 exists and is not a symbolic link").arg(m_options.ptyLink)};
        }
        if (link.isSymLink()) {
            QFile::remove(m_options.ptyLink);
        }
        if (!QFile::link(m_ptyPath, m_options.ptyLink)) {
            closePty();
            return Failure{QStringLiteral("cannot make the link %1").arg(m_options.ptyLink)};
        }
        // Tells closePty that the link is this object's own to remove.
        m_madeLink = true;
    }

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &Endpoints::onSerialReadable);
    m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
    // A terminal is writable nearly all the time, so this notifier would fire without pause if it
    // stayed on. flushSerial enables it only while output is waiting.
    m_writeNotifier->setEnabled(false);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, &Endpoints::flushSerial);
    m_serialTimer = new QTimer(this);
    m_serialTimer->setSingleShot(true);
    // Qt's default coarse timer may fire some percent early or late, which would blur the reply
    // delays.
    m_serialTimer->setTimerType(Qt::PreciseTimer);
    connect(m_serialTimer, &QTimer::timeout, this, &Endpoints::pumpSerial);
    return {};
}

// Can be called after a partly failed openPty and more than once, since each step checks what
// exists and resets its marker.
void Endpoints::closePty() {
    if (m_readNotifier) {
        m_readNotifier->setEnabled(false);
    }
    if (m_writeNotifier) {
        m_writeNotifier->setEnabled(false);
    }
    if (m_madeLink) {
        QFile::remove(m_options.ptyLink);
        m_madeLink = false;
    }
    if (m_slave >= 0) {
        ::close(m_slave);
        m_slave = -1;
    }
    if (m_master >= 0) {
        ::close(m_master);
        m_master = -1;
    }
}

// Reads until the terminal has no more to give, then cuts the buffer into lines. A partial line
// stays in m_serialIn for the next call.
void Endpoints::onSerialReadable() {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n > 0) {
            // The bytes are still read during a restart and then thrown away; left unread, they
            // would be answered after it.
            if (!m_core.restarting()) { // a restarting gateway hears nothing
                m_serialIn.append(buf, n);
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno == EAGAIN) {
            break;
        }
        // EIO: no one holds the slave side (should not happen, we keep it open). Back off.
        m_readNotifier->setEnabled(false);
        QTimer::singleShot(kSerialRetry, this, [this] {
            if (m_readNotifier) {
                m_readNotifier->setEnabled(true);
            }
        });
        break;
    }
    // Requests end in a carriage return; accept a line feed too. Breaks and stray bytes
    // before "js " are dropped.
    for (;;) {
        // Searched afresh on each pass, because processSerialLine can start a restart, which
        // clears the buffer. For a request ending in CR LF, the line feed forms a line of its own,
        // which is ignored as it has no "js ".
        const auto end = std::find_if(m_serialIn.begin(), m_serialIn.end(),
                                      [](char c) { return c == '\r' || c == '\n'; });
        if (end == m_serialIn.end()) {
            break;
        }
        const qsizetype len = (end - m_serialIn.begin()) + 1;
        const QByteArray line = m_serialIn.left(len);
        m_serialIn.remove(0, len);
        processSerialLine(line);
    }
    // Bounds the memory used by a sender that never ends its line; what it has sent so far is
    // dropped.
    if (m_serialIn.size() > kMaxSerialLine) {
        m_serialIn.clear();
    }
}

void Endpoints::processSerialLine(const QByteArray& line) {
    const qsizetype start = line.indexOf("js ");
    if (start < 0) {
        return; // an empty line, a break or noise: not a request
    }
    const QByteArray raw = line.mid(start);
    // Skips the three characters of "js " and cuts the line end, so `js {"cmd":10}` with its
    // carriage return gives `{"cmd":10}`.
    const QByteArray json = raw.mid(3).chopped(1);
    const Outcome out = m_core.handle(LinkKind::Serial, 0, raw, json);
    // Not even the echo is sent, unlike the dropped connection below, where the echo line is all
    // that arrives.
    if (out.transportFault == Fault::Silent) {
        return;
    }
    // The echo is queued without delay, so a slow reply holds back only the answer. It ends in CR
    // LF whichever line end the request had.
    enqueueSerial(raw.chopped(1) + "\r\n", 0, false); // the echo line
    QByteArray reply;
    switch (out.transportFault) {
    case Fault::DropConnection:
        return;
    case Fault::ShortReply:
        // `reply` stays empty, so only a bare line end follows the echo.
        break;
    case Fault::BadUtf8:
        reply = badUtf8Reply(out.command);
        break;
    case Fault::NotJson:
        reply = kNotJson;
        break;
    default:
        for (const QByteArray& m : out.messages) {
            reply += m; // command 11: every chunk on the one line
        }
    }
    // The restart flag travels with the reply in the queue, so the gateway goes away only after
    // this entry's turn has come.
    enqueueSerial(reply + "\r\n", out.delayMs, out.restart);
}

void Endpoints::enqueueSerial(const QByteArray& bytes, int delayMs, bool restartAfter) {
    // Millisecond readings truncate; one more keeps a slow reply from ever coming early.
    qint64 due = m_monotonic.elapsed() + (delayMs > 0 ? delayMs + 1 : 0);
    if (!m_serialQueue.empty()) {
        // Due times never decrease along the queue, so replies leave in the order of their
        // requests. An entry added at 1100 without delay behind one due at 1501 is also due at
        // 1501.
        due = std::max(due, m_serialQueue.back().due);
    }
    m_serialQueue.push_back({bytes, due, restartAfter});
    pumpSerial();
}

// Sends everything that is due, then sets the timer for the entry at the front. As due times never
// decrease, the front is always the next one.
void Endpoints::pumpSerial() {
    while (!m_serialQueue.empty() && m_serialQueue.front().due <= m_monotonic.elapsed()) {
        // Taken off the queue before sending, so that neither the write nor a restart works on an
        // entry still in the queue.
        Pending p = std::move(m_serialQueue.front());
        m_serialQueue.pop_front();
        m_serialOut += p.bytes;
        flushSerial();
        if (p.restartAfter) {
            startRestart();
        }
    }
    if (!m_serialQueue.empty() && m_serialTimer) {
        m_serialTimer->start(static_cast<int>(
            std::max<qint64>(0, m_serialQueue.front().due - m_monotonic.elapsed())));
    }
}

// Called for new output and by the write notifier. A write may take only part of the buffer, so
// just the n bytes written are removed and the rest keeps its order.
void Endpoints::flushSerial() {
    while (!m_serialOut.isEmpty() && m_master >= 0) {
        const ssize_t n = ::write(m_master, m_serialOut.constData(), m_serialOut.size());
        if (n > 0) {
            m_serialOut.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        break; // EAGAIN: the tool is not reading; go on when the pty drains
    }
    if (m_writeNotifier) {
        m_writeNotifier->setEnabled(!m_serialOut.isEmpty());
    }
}

// ---------------------------------------------------------------- WebSocket

Result<> Endpoints::listenWs() {
    // The first call uses the configured port. Later calls use the one actually obtained, so that
    // a port of 0, where the system picks, stays the same after a restart.
    if (!m_tcp->listen(m_options.wsAddress, m_wsPort ? m_wsPort : m_options.wsPort)) {
        return Failure{QStringLiteral("cannot listen on %1:%2: %3")
                           .arg(m_options.wsAddress.toString())
                           .arg(m_wsPort ? m_wsPort : m_options.wsPort)
                           .arg(m_tcp->errorString())};
    }
    m_wsPort = m_tcp->serverPort();
    return {};
}

void Endpoints::onTcpConnection() {
    // One signal can stand for several waiting connections, hence the loop.
    while (QTcpSocket* socket = m_tcp->nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { checkHandshake(socket); });
        // A client that never completes its request line is dropped.
        QTimer::singleShot(kHandshakeTimeout, socket, [socket] {
            if (!socket->property("zelvoHanded").toBool()) {
                socket->abort();
                socket->deleteLater();
            }
        });
        // Data that came in before the connect above has already had its readyRead, so it has to
        // be looked at here.
        if (socket->bytesAvailable() > 0) {
            checkHandshake(socket);
        }
    }
}

// Only the gateway's one path is served; any other is refused before the upgrade.
void Endpoints::checkHandshake(QTcpSocket* socket) {
    // Peeking leaves the bytes in the socket, because QWebSocketServer must read the whole
    // handshake from its beginning. Until the first line is complete, this returns and runs again
    // on the next readyRead.
    const QByteArray head = socket->peek(kMaxRequestLine);
    const qsizetype eol = head.indexOf("\r\n");
    if (eol < 0) {
        if (head.size() >= kMaxRequestLine) {
            socket->disconnect(this);
            socket->abort();
            socket->deleteLater();
        }
        return;
    }
    const QList<QByteArray> parts = head.left(eol).split(' ');
    // The request line must have exactly three parts. Only the path is compared, so a query string
    // after it does not matter.
    const bool ours = parts.size() == 3 && parts[0] == "GET" &&
                      QUrl(QString::fromLatin1(parts[1])).path() == QLatin1String(kWsPath);
    // Ends the readyRead connection; later data must not come back here once the socket is refused
    // or handed over.
    socket->disconnect(this);
    if (!ours) {
        // Connected before disconnectFromHost, which may close the socket at once. That call still
        // sends the written reply first.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        return;
    }
    // Set before the handover, so that the timeout in onTcpConnection leaves this socket alone.
    socket->setProperty("zelvoHanded", true);
    m_wsServer->handleConnection(socket);
}

void Endpoints::onWsConnection() {
    while (QWebSocket* socket = m_wsServer->nextPendingConnection()) {
        socket->setParent(this);
        // A request is held to the size the tool allows a reply.
        socket->setMaxAllowedIncomingMessageSize(kMaxReplyBytes);
        m_conns[socket] = Conn{m_nextConn++, Stage::Fresh};
        connect(socket, &QWebSocket::binaryMessageReceived, this,
                [this, socket](const QByteArray& data) { onWsMessage(socket, data); });
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString& text) { onWsMessage(socket, text.toUtf8()); });
        connect(socket, &QWebSocket::disconnected, this, [this, socket] {
            // Once erased, a delayed reply no longer finds the connection and is not sent.
            m_conns.erase(socket);
            socket->deleteLater();
        });
    }
}

// A connection that logged in may ask anything, any number of times (the snapshot read).
// A connection without login gets one command answered; a refused login gets nothing more.
void Endpoints::onWsMessage(QWebSocket* socket, const QByteArray& data) {
    auto it = m_conns.find(socket);
    if (it == m_conns.end()) {
        return;
    }
    Conn& conn = it->second;
    if (conn.stage == Stage::Refused || conn.stage == Stage::Served) {
        // The extra request is logged but does not use up a scenario or change the state.
        m_core.note(LinkKind::Ws, conn.id, data, data);
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated,
                      QStringLiteral("one command per connection without login"));
        return;
    }
    const Outcome out = m_core.handle(LinkKind::Ws, conn.id, data, data);
    // The stage is settled before sending, because sendWs can erase the connection and leave
    // `conn` dangling. A login hit by a transport fault counts as refused, since loginAccepted is
    // then false.
    if (conn.stage == Stage::Fresh) {
        if (out.command == 33) {
            conn.stage = out.loginAccepted ? Stage::LoggedIn : Stage::Refused;
        } else {
            conn.stage = Stage::Served;
        }
    } else if (out.command == 33 && !out.loginAccepted) {
        conn.stage = Stage::Refused;
    }
    if (out.delayMs > 0) {
        QPointer<QWebSocket> guard(socket);
        // The extra millisecond keeps the reply from coming early, as on the serial line. Each
        // reply has its own timer, so here a quick reply can overtake a slow one.
        QTimer::singleShot(out.delayMs + 1, Qt::PreciseTimer, this, [this, guard, out] {
            // Both checks are needed: the socket may have been deleted, or it may still exist
            // after a restart took it out of m_conns.
            if (guard && m_conns.count(guard.data())) {
                sendWs(guard.data(), out);
            }
        });
        return;
    }
    sendWs(socket, out);
}

void Endpoints::sendWs(QWebSocket* socket, const Outcome& out) {
    switch (out.transportFault) {
    case Fault::Silent:
        return;
    case Fault::DropConnection:
        // After this the caller's iterator and reference to the connection are invalid, so nothing
        // may use them once sendWs returns.
        m_conns.erase(socket);
        socket->abort();
        socket->deleteLater();
        return;
    case Fault::ShortReply:
        socket->sendTextMessage(QStringLiteral("\r\n"));
        return;
    case Fault::BadUtf8:
        // A text frame cannot carry invalid UTF-8; the bytes go as a binary message.
        socket->sendBinaryMessage(badUtf8Reply(out.command));
        return;
    case Fault::NotJson:
        socket->sendTextMessage(QString::fromLatin1(kNotJson));
        return;
    default:
        break;
    }
    for (const QByteArray& m : out.messages) {
        socket->sendTextMessage(QString::fromUtf8(m)); // command 11: one message per chunk
    }
    if (out.restart) {
        // Pushes the reply towards the network before startRestart closes this same socket.
        socket->flush();
        startRestart();
    }
}

// ---------------------------------------------------------------- restart

// The gateway goes away for a while: open connections drop, the WebSocket port refuses
// connections and the serial line stays quiet; then it comes back with a new reset time.
void Endpoints::startRestart() {
    // A second restart request, such as a delayed one, must not extend or repeat the restart under
    // way.
    if (m_core.restarting()) {
        return;
    }
    // Marked first, so that serial input arriving from here on is already ignored.
    m_core.beginRestart();
    for (auto& [socket, conn] : m_conns) {
        // Removes the handler that would erase from m_conns during this loop. It also did the
        // deleteLater, which is why that is connected again below.
        socket->disconnect(this);
        socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("restart"));
        connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    }
    m_conns.clear();
    if (m_tcp) {
        // m_wsPort keeps its value, so listenWs can ask for the same port afterwards.
        m_tcp->close();
    }
    // A request half received before the restart must not be joined to bytes that come after it.
    m_serialIn.clear();
    // A negative setting counts as 0: the gateway then comes back on the next turn of the event
    // loop.
    m_restartTimer->start(std::max(0, m_options.restartMs));
}

void Endpoints::finishRestart() {
    // The port is opened before the core reports the gateway as back, so that a caller woken from
    // waitUntilBack can connect straight away.
    if (m_tcp) {
        if (const Result<> listening = listenWs(); !listening) {
            qWarning("zelvo-gateway-sim: %s", qPrintable(listening.error()));
        }
    }
    m_core.finishRestart();
}

} // namespace zelvo::sim::detail
