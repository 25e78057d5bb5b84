#pragma once
// Gateways played by the tests themselves, for what the simulated gateway never sends: a
// pseudo-terminal answering each request line with scripted bytes, and a WebSocket peer on
// 127.0.0.1 that writes scripted frames, headers that lie about their size included.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelvo::hostile {

// Writes all of `bytes` to a non-blocking descriptor (a socket, or else a terminal); false
// when the other side went away or `stop` was set.
inline bool writeAll(int fd, const QByteArray& bytes, const std::atomic<bool>& stop,
                     bool socket = true) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (stop) {
            return false;
        }
        const char* from = bytes.constData() + done;
        const size_t size = size_t(bytes.size() - done);
        const ssize_t n = socket ? ::send(fd, from, size, MSG_NOSIGNAL) : ::write(fd, from, size);
        if (n > 0) {
            done += n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 10);
        } else {
            return false;
        }
    }
    return true;
}

// A serial gateway: the far end of a pseudo-terminal. Each request line (up to its carriage
// return) is answered with what `answer` gives for it; `index` counts the lines from 0.
class PtyPeer {
public:
    using Answer = std::function<QByteArray(int index, const QByteArray& requestLine)>;

    explicit PtyPeer(Answer answer) : m_answer(std::move(answer)) {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
            return;
        }
        m_path = QString::fromLocal8Bit(::ptsname(m_master));
        // Held open so that the master never reads as hung up while the link is away.
        m_slave = ::open(::ptsname(m_master), O_RDWR | O_NOCTTY);
        m_thread = std::thread([this] { run(); });
    }
    ~PtyPeer() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        for (int fd : {m_slave, m_master}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    QString path() const { return m_path; }
    int requests() const { return m_requests; }

private:
    void run() {
        QByteArray in;
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0) {
                continue;
            }
            in.append(buffer, n);
            for (qsizetype end = in.indexOf('\r'); end >= 0; end = in.indexOf('\r')) {
                const QByteArray line = in.left(end + 1);
                in.remove(0, end + 1);
                const QByteArray answer = m_answer(m_requests, line);
                ++m_requests;
                writeAll(m_master, answer, m_stop, false);
            }
        }
    }

    Answer m_answer;
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A WebSocket gateway on 127.0.0.1 that answers every request message with scripted bytes.
class WsPeer {
public:
    // Bytes to send, after a pause.
    struct Step {
        QByteArray bytes;
        std::chrono::milliseconds after{0};
    };
    // `connection` counts from 1, `index` the messages of that connection from 0.
    using Script = std::function<std::vector<Step>(int connection, int index, const QByteArray&)>;

    explicit WsPeer(Script script) : m_script(std::move(script)) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(m_listener, 4) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return;
        }
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~WsPeer() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
        ::close(m_listener);
    }
    WsPeer(const WsPeer&) = delete;
    WsPeer& operator=(const WsPeer&) = delete;

    QUrl url() const {
        return QUrl(QStringLiteral("ws://127.0.0.1:%1/websocket/setup_connect.cgi").arg(m_port));
    }

    // A frame header announcing `length` payload bytes (unmasked, as a server sends).
    static QByteArray header(quint64 length, quint8 opcode = 0x1, bool fin = true) {
        QByteArray h;
        h.append(char((fin ? 0x80 : 0x00) | opcode));
        if (length < 126) {
            h.append(char(length));
        } else if (length <= 0xffff) {
            h.append(char(126));
            for (int shift = 8; shift >= 0; shift -= 8) {
                h.append(char((length >> shift) & 0xff));
            }
        } else {
            h.append(char(127));
            for (int shift = 56; shift >= 0; shift -= 8) {
                h.append(char((length >> shift) & 0xff));
            }
        }
        return h;
    }
    static QByteArray frame(const QByteArray& payload, quint8 opcode = 0x1, bool fin = true) {
        return header(quint64(payload.size()), opcode, fin) + payload;
    }

private:
    void run() {
        int connection = 0;
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) {
                continue;
            }
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK);
            if (client < 0) {
                continue;
            }
            serve(client, ++connection);
            ::close(client);
        }
    }

    // Reads what is there, waiting up to `ms`; false when the client is gone.
    bool readSome(int fd, QByteArray& in, int ms) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0) {
            return !m_stop;
        }
        char buffer[65536];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            return false;
        }
        if (n > 0) {
            in.append(buffer, n);
        }
        return true;
    }

    void serve(int fd, int connection) {
        QByteArray in;
        while (!in.contains("\r\n\r\n")) {
            if (!readSome(fd, in, 10) || m_stop) {
                return;
            }
        }
        const qsizetype at = in.indexOf("Sec-WebSocket-Key: ") + 19;
        const QByteArray key = in.mid(at, in.indexOf("\r\n", at) - at).trimmed();
        in.remove(0, in.indexOf("\r\n\r\n") + 4);
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                     QCryptographicHash::Sha1)
                .toBase64();
        if (!writeAll(fd,
                      "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
                      "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
                          accept + "\r\n\r\n",
                      m_stop)) {
            return;
        }
        for (int index = 0; !m_stop;) {
            QByteArray payload;
            quint8 opcode = 0;
            if (!takeFrame(in, payload, opcode)) {
                if (!readSome(fd, in, 10)) {
                    return;
                }
                continue;
            }
            if (opcode == 0x8) {
                writeAll(fd, frame(payload.left(2), 0x8), m_stop);
                return;
            }
            for (const Step& step : m_script(connection, index++, payload)) {
                // A client that speaks or goes away during a pause has given up.
                pollfd p{fd, POLLIN, 0};
                if (step.after.count() > 0 && ::poll(&p, 1, int(step.after.count())) != 0) {
                    return;
                }
                if (!writeAll(fd, step.bytes, m_stop)) {
                    return;
                }
            }
        }
    }

    // One whole masked client frame off the front of `in`.
    static bool takeFrame(QByteArray& in, QByteArray& payload, quint8& opcode) {
        if (in.size() < 2) {
            return false;
        }
        const auto byte = [&](qsizetype i) { return quint8(in.at(i)); };
        quint64 length = byte(1) & 0x7f;
        qsizetype at = 2;
        if (length >= 126) {
            const int bytes = length == 126 ? 2 : 8;
            if (in.size() < at + bytes) {
                return false;
            }
            length = 0;
            for (int i = 0; i < bytes; ++i) {
                length = (length << 8) | byte(at + i);
            }
            at += bytes;
        }
        if (in.size() < at + 4 + qsizetype(length)) {
            return false;
        }
        const QByteArray mask = in.mid(at, 4);
        payload = in.mid(at + 4, qsizetype(length));
        for (qsizetype i = 0; i < payload.size(); ++i) {
            payload[i] = char(payload[i] ^ mask[i % 4]);
        }
        opcode = byte(0) & 0x0f;
        in.remove(0, at + 4 + qsizetype(length));
        return true;
    }

    Script m_script;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace zelvo::hostile
