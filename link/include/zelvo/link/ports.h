#pragma once
// Serial port enumeration, behind an interface so tests can hand in their own ports.
#include "zelvo/link/failure.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace zelvo {

struct SerialPortEntry {
    QString name; // e.g. "ttyACM0", or a full path for a pseudo-terminal
    QString description;
    QString hardwareId; // e.g. "USB VID:PID=0483:5740 SER=... LOCATION=..."
    QString systemPath; // what to open; empty means "/dev/" + name
};

class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;
    virtual std::vector<SerialPortEntry> ports() const = 0;
};

// The computer's real ports, from Qt's port info.
class SystemPortEnumerator final : public PortEnumerator {
public:
    std::vector<SerialPortEntry> ports() const override;
};

// A fixed list (tests, the command line).
class FixedPortEnumerator final : public PortEnumerator {
public:
    explicit FixedPortEnumerator(std::vector<SerialPortEntry> ports) : m_ports(std::move(ports)) {}
    std::vector<SerialPortEntry> ports() const override { return m_ports; }

private:
    std::vector<SerialPortEntry> m_ports;
};

// The ports in ascending name order.
std::vector<SerialPortEntry> sortedPorts(std::vector<SerialPortEntry> ports);

// The USB vendor ids of a gateway, as a port's hardware-id text holds them.
inline constexpr std::array<const char*, 2> kGatewayVendorIds = {"28E9", "0483"};

// The gateway's port: the first in name order whose hardware-id holds one of
// kGatewayVendorIds (case-sensitive). No port after it is ever considered.
std::optional<SerialPortEntry> pickGatewayPort(std::vector<SerialPortEntry> ports);

// What to say when no port is the gateway's: that none was found, and what was looked for.
QString noGatewayPortText();

// What to open for `port`: its system path, else "/dev/" + its name.
QString portPath(const SerialPortEntry& port);

// Opens the port at `path` and closes it again at once, to tell whether it can be opened and
// why not (fault None: it can). Nothing is written to it; opening may still toggle its modem
// lines, so only the gateway's port should be probed. On the calling thread.
PortOpenError probeSerialPort(const QString& path);

} // namespace zelvo
