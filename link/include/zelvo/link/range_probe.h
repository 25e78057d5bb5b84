#pragma once
// Searching an address range for gateways: each address is asked for a TCP connection and then
// a WebSocket opening handshake on the gateway's endpoint, which is closed at once. Nothing
// else is sent: no login, no password, no command.
#include "zelvo/link/address_range.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <vector>

namespace zelvo {

// How many probes may be in flight at once unless told otherwise.
inline constexpr int kDefaultProbeJobs = 64;

enum class ProbeState {
    Gateway,    // the WebSocket handshake on the endpoint was accepted
    NotGateway, // the connection was taken, the handshake was not
    NoAnswer,   // no connection: refused, unreachable, or nothing within the time-out
};

// "gateway", "answers but is not a gateway", "no answer".
QString toText(ProbeState state);

struct ProbeResult {
    std::size_t index = 0; // position of the address in the range's list
    quint32 address = 0;
    int port = 80;
    ProbeState state = ProbeState::NoAnswer;

    // "ADDRESS" or "ADDRESS:PORT" when the port is not 80, as the address field takes it.
    QString addressText() const;
};

struct ProbeSettings {
    int port = 80;
    int jobs = kDefaultProbeJobs;
    // For the connection and again for the handshake's answer.
    std::chrono::milliseconds timeout{1000};
};

// Probes the addresses of a range on the thread it lives on (its event loop turns the
// probes), at most `jobs` at a time, in address order. Each result is reported as it comes.
class RangeProber final : public QObject {
    Q_OBJECT
public:
    RangeProber(std::vector<quint32> addresses, ProbeSettings settings, QObject* parent = nullptr);
    ~RangeProber() override;

    // Starts the probes; `finished` follows once every address is probed (at once for none).
    void start();
    // Drops the probes in flight and starts no more; `finished` follows at once (once only).
    // Results already reported stand. Safe from a slot connected to `probed`.
    void stop();

    bool running() const { return m_running; }
    bool stopped() const { return m_stopped; }
    std::size_t total() const { return m_addresses.size(); }
    std::size_t done() const { return m_done; }
    std::size_t gateways() const { return m_gateways; }

signals:
    void probed(const zelvo::ProbeResult& result);
    void finished();

private:
    class Probe;
    void fill();
    void settle(Probe* probe, ProbeState state);
    void end();

    const std::vector<quint32> m_addresses;
    const ProbeSettings m_settings;
    std::vector<Probe*> m_inFlight;
    std::size_t m_next = 0;
    std::size_t m_done = 0;
    std::size_t m_gateways = 0;
    bool m_running = false;
    bool m_stopped = false;
    bool m_filling = false;
};

} // namespace zelvo
