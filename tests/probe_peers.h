#pragma once
// Peers for the address search, all on loopback addresses sharing one port: simulated gateways
// on several 127.0.0.x addresses, and plain TCP listeners that are not gateways (a web server
// answering 404, a listener that takes the connection and says nothing) or that only fake the
// WebSocket handshake and tell when the client closed again. The plain listeners run on
// threads of their own, so they answer while a test blocks (on a child process, say).
#include "zelvo/sim/gateway.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelvo::testing {

// A TCP listener on ADDRESS:PORT that is not a gateway.
class PlainPeer {
public:
    enum class Kind {
        Web,       // answers any request with "404 Not Found" and closes
        Mute,      // takes the connection, reads, never answers
        Handshake, // answers the WebSocket handshake as a gateway would, nothing more
    };

    PlainPeer(Kind kind, const QString& address, quint16 port) : m_kind(kind) {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int one = 1;
        ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        ::inet_pton(AF_INET, address.toLatin1().constData(), &at.sin_addr);
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 ||
            ::listen(m_listener, 64) != 0) {
            return;
        }
        m_stop = ::eventfd(0, EFD_CLOEXEC);
        m_thread = std::thread([this] { run(); });
        m_ok = true;
    }
    ~PlainPeer() {
        if (m_thread.joinable()) {
            const quint64 one = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_stop, &one, sizeof one);
            m_thread.join();
        }
        for (int fd : {m_listener, m_stop}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    PlainPeer(const PlainPeer&) = delete;
    PlainPeer& operator=(const PlainPeer&) = delete;

    bool listening() const { return m_ok; }
    int accepted() const { return m_accepted.load(); }
    // Connections whose client closed after the handshake was answered (Handshake).
    int closedAfterHandshake() const { return m_closedAfterHandshake.load(); }
    // Bytes received after the handshake request, over all connections: a probe sends only
    // its close frame (8 bytes).
    int bytesAfterHandshake() const { return m_bytesAfterHandshake.load(); }

private:
    struct Client {
        int fd = -1;
        QByteArray in;
        bool answered = false;
    };

    void run() {
        std::vector<Client> clients;
        for (;;) {
            std::vector<pollfd> fds = {{m_stop, POLLIN, 0}, {m_listener, POLLIN, 0}};
            for (const Client& c : clients) {
                fds.push_back({c.fd, POLLIN, 0});
            }
            if (::poll(fds.data(), fds.size(), -1) < 0) {
                continue;
            }
            if (fds[0].revents != 0) {
                break;
            }
            if (fds[1].revents & POLLIN) {
                const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    clients.push_back({fd, {}, false});
                    ++m_accepted;
                }
            }
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (fds[i].revents == 0) {
                    continue;
                }
                Client& c = clients[i - 2];
                char buffer[4096];
                const ssize_t n = ::read(c.fd, buffer, sizeof buffer);
                if (n <= 0) {
                    if (c.answered) {
                        ++m_closedAfterHandshake;
                    }
                    ::close(c.fd);
                    c.fd = -1;
                    continue;
                }
                if (c.answered) {
                    m_bytesAfterHandshake += static_cast<int>(n);
                    continue;
                }
                c.in.append(buffer, n);
                if (!c.in.contains("\r\n\r\n") || m_kind == Kind::Mute) {
                    continue;
                }
                if (m_kind == Kind::Web) {
                    sendAll(c.fd, "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n"
                                  "Connection: close\r\n\r\nnot found");
                    ::close(c.fd);
                    c.fd = -1;
                    continue;
                }
                sendAll(c.fd, handshakeAnswer(c.in));
                c.answered = true;
            }
            clients.erase(std::remove_if(clients.begin(), clients.end(),
                                         [](const Client& c) { return c.fd < 0; }),
                          clients.end());
        }
        for (const Client& c : clients) {
            ::close(c.fd);
        }
    }

    static QByteArray handshakeAnswer(const QByteArray& request) {
        QByteArray key;
        for (const QByteArray& line : request.split('\n')) {
            if (line.toLower().startsWith("sec-websocket-key:")) {
                key = line.mid(18).trimmed();
            }
        }
        const QByteArray accept =
            QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                     QCryptographicHash::Sha1)
                .toBase64();
        return "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\n"
               "Connection: Upgrade\r\nSec-WebSocket-Accept: " +
               accept + "\r\n\r\n";
    }

    static void sendAll(int fd, const QByteArray& bytes) {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.constData() + sent,
                                     static_cast<size_t>(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0) {
                return;
            }
            sent += n;
        }
    }

    const Kind m_kind;
    int m_listener = -1;
    int m_stop = -1;
    bool m_ok = false;
    std::thread m_thread;
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_closedAfterHandshake{0};
    std::atomic<int> m_bytesAfterHandshake{0};
};

// Simulated gateways at 127.0.0.<host> for each of `gateways`, and plain peers at theirs, all
// on one port found free for every one of them.
class ProbePeers {
public:
    struct Plain {
        PlainPeer::Kind kind;
        int host; // the last part of 127.0.0.x
    };

    ProbePeers(std::vector<int> gateways, std::vector<Plain> plain) {
        for (int attempt = 0; attempt < 20 && !m_ok; ++attempt) {
            m_ok = tryStart(gateways, plain);
        }
    }

    bool started() const { return m_ok; }
    quint16 port() const { return m_port; }
    // "127.0.0.HOST:PORT".
    QString address(int host) const {
        return QStringLiteral("127.0.0.%1:%2").arg(host).arg(m_port);
    }
    sim::SimulatedGateway& gateway(std::size_t i) { return *m_gateways[i]; }
    std::size_t gatewayCount() const { return m_gateways.size(); }
    PlainPeer& plain(std::size_t i) { return *m_plain[i]; }

    // Every request any simulated gateway received (a probe sends none).
    std::size_t requestsSeen() const {
        std::size_t n = 0;
        for (const auto& g : m_gateways) {
            n += g->requests().size();
        }
        return n;
    }

private:
    bool tryStart(const std::vector<int>& gateways, const std::vector<Plain>& plain) {
        m_gateways.clear();
        m_plain.clear();
        m_port = 0;
        for (int host : gateways) {
            sim::Options options;
            options.serial = false;
            options.wsAddress = QHostAddress(QStringLiteral("127.0.0.%1").arg(host));
            options.wsPort = m_port;
            auto gateway = std::make_unique<sim::SimulatedGateway>(options);
            if (!gateway->start()) {
                return false;
            }
            m_port = gateway->wsPort();
            m_gateways.push_back(std::move(gateway));
        }
        for (const Plain& p : plain) {
            if (m_port == 0) {
                m_port = freePort(p.host);
            }
            auto peer = std::make_unique<PlainPeer>(
                p.kind, QStringLiteral("127.0.0.%1").arg(p.host), m_port);
            if (!peer->listening()) {
                return false;
            }
            m_plain.push_back(std::move(peer));
        }
        return true;
    }

    // A port the kernel hands out on 127.0.0.HOST, given back at once.
    static quint16 freePort(int host) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(0x7F000000u | static_cast<quint32>(host));
        socklen_t size = sizeof at;
        ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
        ::close(fd);
        return ntohs(at.sin_port);
    }

    std::vector<std::unique_ptr<sim::SimulatedGateway>> m_gateways;
    std::vector<std::unique_ptr<PlainPeer>> m_plain;
    quint16 m_port = 0;
    bool m_ok = false;
};

} // namespace zelvo::testing
