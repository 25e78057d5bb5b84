// The address search's probes: a TCP connection bounded in time, the WebSocket opening
// handshake on the endpoint path checked by its accept key, then a close frame. The sockets
// run on the prober's own thread, so no probe ever blocks another.
#include "zelvo/link/range_probe.h"

#include "zelvo/link/address.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace zelvo {

namespace {

// The most an answer to the handshake may hold before its end; a web server's page
// (not a gateway) is cut off there.
constexpr qsizetype kMostAnswerBytes = 8192;

const QByteArray kAcceptSalt = QByteArrayLiteral("258EAFA5-E914-47DA-95CA-C5AB0DC85B11");

// The close frame a client sends: opcode 8, masked, status 1000 (normal closure).
QByteArray closeFrame() {
    QByteArray frame;
    frame.append(char(0x88));
    frame.append(char(0x82));
    const quint32 mask = QRandomGenerator::global()->generate();
    const char key[4] = {char(mask >> 24), char(mask >> 16), char(mask >> 8), char(mask)};
    frame.append(key, 4);
    frame.append(char(0x03 ^ key[0]));
    frame.append(char(0xE8 ^ key[1]));
    return frame;
}

} // namespace

QString toText(ProbeState state) {
    switch (state) {
    case ProbeState::Gateway:
        return QStringLiteral("gateway");
    case ProbeState::NotGateway:
        return QStringLiteral("answers but is not a gateway");
    case ProbeState::NoAnswer:
        return QStringLiteral("no answer");
    }
    return {};
}

QString ProbeResult::addressText() const {
    return GatewayAddress{ipv4Text(address), port}.text();
}

// One address: connect, handshake, close. Lives on after its result while its close frame
// goes out, then deletes itself.
class RangeProber::Probe final : public QObject {
public:
    Probe(RangeProber& owner, std::size_t index, quint32 address)
        : QObject(&owner), m_owner(owner), m_index(index), m_address(address) {
        m_socket.setProxy(QNetworkProxy::NoProxy);
        m_timer.setSingleShot(true);
        // The time-out given, not up to 5 % less as a coarse timer may take it.
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this,
                [this] { settle(m_connected ? ProbeState::NotGateway : ProbeState::NoAnswer); });
        connect(&m_socket, &QTcpSocket::connected, this, [this] { onConnected(); });
        connect(&m_socket, &QTcpSocket::readyRead, this, [this] { onAnswer(); });
        connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { onGone(); });
        connect(&m_socket, &QTcpSocket::disconnected, this, [this] { onGone(); });
    }

    // Nothing the socket or the timer says while they go may reach a half-destroyed probe.
    ~Probe() override {
        m_socket.disconnect(this);
        m_timer.disconnect(this);
    }

    std::size_t index() const { return m_index; }
    quint32 address() const { return m_address; }

    void begin() {
        m_timer.start(m_owner.m_settings.timeout);
        m_socket.connectToHost(QHostAddress(m_address),
                               static_cast<quint16>(m_owner.m_settings.port));
    }

    // The prober was stopped: the connection goes without another word.
    void drop() {
        m_settled = true;
        m_timer.stop();
        m_socket.disconnect(this);
        m_timer.disconnect(this);
        m_socket.abort();
        deleteLater();
    }

private:
    void onConnected() {
        m_connected = true;
        m_timer.start(m_owner.m_settings.timeout);
        QByteArray nonce(16, Qt::Uninitialized);
        for (char& c : nonce) {
            c = static_cast<char>(QRandomGenerator::global()->bounded(256));
        }
        m_key = nonce.toBase64();
        const QString host = GatewayAddress{ipv4Text(m_address), m_owner.m_settings.port}.text();
        const QByteArray request = QByteArrayLiteral("GET ") + kGatewayPath +
                                   QByteArrayLiteral(" HTTP/1.1\r\nHost: ") + host.toLatin1() +
                                   QByteArrayLiteral("\r\nUpgrade: websocket\r\n"
                                                     "Connection: Upgrade\r\n"
                                                     "Sec-WebSocket-Key: ") +
                                   m_key +
                                   QByteArrayLiteral("\r\nSec-WebSocket-Version: 13\r\n\r\n");
        m_socket.write(request);
    }

    void onAnswer() {
        if (m_settled) {
            m_socket.readAll();
            return;
        }
        m_answer += m_socket.read(kMostAnswerBytes + 4 - m_answer.size());
        const qsizetype end = m_answer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_answer.size() > kMostAnswerBytes) {
                settle(ProbeState::NotGateway);
            }
            return;
        }
        settle(accepted(m_answer.left(end)) ? ProbeState::Gateway : ProbeState::NotGateway);
    }

    // A switch to the WebSocket protocol with the accept key our key asks for.
    bool accepted(const QByteArray& head) const {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
        if (status.size() < 2 || !status[0].startsWith("HTTP/1.") || status[1] != "101") {
            return false;
        }
        const QByteArray expected =
            QCryptographicHash::hash(m_key + kAcceptSalt, QCryptographicHash::Sha1).toBase64();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0 && lines[i].left(colon).trimmed().toLower() == "sec-websocket-accept") {
                return lines[i].mid(colon + 1).trimmed() == expected;
            }
        }
        return false;
    }

    void onGone() {
        if (m_settled) {
            deleteLater(); // the close went out, or the peer left first
            return;
        }
        settle(m_connected ? ProbeState::NotGateway : ProbeState::NoAnswer);
    }

    void settle(ProbeState state) {
        if (m_settled) {
            return;
        }
        m_settled = true;
        if (state == ProbeState::Gateway) {
            // Closed at once, the way a client ends a WebSocket; a gateway that does not
            // close its side in time is left.
            m_socket.write(closeFrame());
            m_socket.disconnectFromHost();
            m_timer.disconnect(this);
            connect(&m_timer, &QTimer::timeout, this, [this] {
                m_socket.abort();
                deleteLater();
            });
            m_timer.start(m_owner.m_settings.timeout);
        } else {
            m_timer.stop();
            m_socket.abort();
            deleteLater();
        }
        m_owner.settle(this, state);
    }

    RangeProber& m_owner;
    const std::size_t m_index;
    const quint32 m_address;
    QTcpSocket m_socket;
    QTimer m_timer;
    QByteArray m_key;
    QByteArray m_answer;
    bool m_connected = false;
    bool m_settled = false;
};

RangeProber::RangeProber(std::vector<quint32> addresses, ProbeSettings settings, QObject* parent)
    : QObject(parent), m_addresses(std::move(addresses)), m_settings(settings) {}

// The probes are children: they and their sockets go with the prober, without a word to it.
RangeProber::~RangeProber() = default;

void RangeProber::start() {
    if (m_running || m_stopped) {
        return;
    }
    m_running = true;
    fill();
}

void RangeProber::stop() {
    if (!m_running) {
        return;
    }
    m_stopped = true;
    const std::vector<Probe*> inFlight = std::move(m_inFlight);
    m_inFlight.clear();
    for (Probe* probe : inFlight) {
        probe->drop();
    }
    end();
}

void RangeProber::fill() {
    // A probe may end inside its own start (a route that refuses at once); the loop here
    // starts the next one rather than a call within a call.
    if (m_filling) {
        return;
    }
    m_filling = true;
    const auto jobs = static_cast<std::size_t>(std::max(1, m_settings.jobs));
    while (m_running && m_inFlight.size() < jobs && m_next < m_addresses.size()) {
        const std::size_t index = m_next++;
        auto* probe = new Probe(*this, index, m_addresses[index]);
        m_inFlight.push_back(probe);
        probe->begin();
    }
    m_filling = false;
    if (m_running && m_done == m_addresses.size()) {
        end();
    }
}

void RangeProber::settle(Probe* probe, ProbeState state) {
    const auto it = std::find(m_inFlight.begin(), m_inFlight.end(), probe);
    if (!m_running || it == m_inFlight.end()) {
        return;
    }
    m_inFlight.erase(it);
    ++m_done;
    if (state == ProbeState::Gateway) {
        ++m_gateways;
    }
    emit probed(ProbeResult{probe->index(), probe->address(), m_settings.port, state});
    fill();
}

void RangeProber::end() {
    if (!m_running) {
        return;
    }
    m_running = false;
    emit finished();
}

} // namespace zelvo
