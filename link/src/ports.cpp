// Serial port enumeration, the gateway's port among them, and whether a port can be opened.
#include "zelvo/link/ports.h"

#include "serial_transport.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <algorithm>

namespace zelvo {

namespace {

// Where the port sits on the USB bus (e.g. "1-1.2:1.0"), from the kernel's device tree.
// Empty when it cannot be told.
QString usbLocation(const QString& portName) {
    const QFileInfo device(QStringLiteral("/sys/class/tty/%1/device").arg(portName));
    // Resolves the symbolic link into the device tree. The result is empty when the target does
    // not exist, so a port without a device entry ends with no location.
    QString path = device.canonicalFilePath();
    if (path.isEmpty()) {
        return {};
    }
    // A USB-serial converter puts its tty one level below the USB interface.
    const QFileInfo subsystem(path + QStringLiteral("/subsystem"));
    if (QFileInfo(subsystem.canonicalFilePath()).fileName() == QLatin1String("usb-serial")) {
        // Steps up from the tty to the interface: ".../1-1.2:1.0/ttyUSB0" becomes ".../1-1.2:1.0",
        // whose last part is the location. Under another subsystem the path is left as it is.
        path = QFileInfo(path).path();
    }
    return QFileInfo(path).fileName();
}

// Builds the text that pickGatewayPort searches. Vendor 0x403 with product 0x6001 gives "USB
// VID:PID=0403:6001"; upper-casing comes before the serial number and location are added, so those
// two keep their own case.
QString hardwareIdOf(const QSerialPortInfo& info) {
    if (!info.hasVendorIdentifier() || !info.hasProductIdentifier()) {
        return QStringLiteral("n/a");
    }
    QString id = QStringLiteral("USB VID:PID=%1:%2")
                     .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                     .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'))
                     .toUpper();
    if (!info.serialNumber().isEmpty()) {
        id += QStringLiteral(" SER=") + info.serialNumber();
    }
    const QString location = usbLocation(info.portName());
    if (!location.isEmpty()) {
        id += QStringLiteral(" LOCATION=") + location;
    }
    return id;
}

} // namespace

std::vector<SerialPortEntry> SystemPortEnumerator::ports() const {
    std::vector<SerialPortEntry> result;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        result.push_back(SerialPortEntry{info.portName(), info.description(), hardwareIdOf(info),
                                         info.systemLocation()});
    }
    return result;
}

// Works on its own copy and returns it. Names compare character by character, so "ttyUSB10" comes
// before "ttyUSB2"; entries with equal names keep their given order.
std::vector<SerialPortEntry> sortedPorts(std::vector<SerialPortEntry> ports) {
    std::stable_sort(
        ports.begin(), ports.end(),
        [](const SerialPortEntry& a, const SerialPortEntry& b) { return a.name < b.name; });
    return ports;
}

// The first port in name order that holds one of the ids wins, whichever id it is, so the result
// does not depend on the order of enumeration. The match is case-sensitive, so an id with hex
// letters has to be written in upper case, as hardwareIdOf writes them.
std::optional<SerialPortEntry> pickGatewayPort(std::vector<SerialPortEntry> ports) {
    for (SerialPortEntry& port : sortedPorts(std::move(ports))) {
        for (const char* id : kGatewayVendorIds) {
            if (port.hardwareId.contains(QLatin1String(id), Qt::CaseSensitive)) {
                return std::move(port);
            }
        }
    }
    return std::nullopt;
}

// Names the first two vendor ids only; an id added to the table would be searched for above but
// not named here.
QString noGatewayPortText() {
    return QStringLiteral("no gateway found: no serial port has the USB vendor id %1 or %2 in "
                          "its hardware id")
        .arg(QLatin1String(kGatewayVendorIds[0]), QLatin1String(kGatewayVendorIds[1]));
}

QString portPath(const SerialPortEntry& port) {
    return port.systemPath.isEmpty() ? QStringLiteral("/dev/") + port.name : port.systemPath;
}

// Opens the port for reading and writing and closes it at once, so success tells only that it
// could be opened at that moment. On failure the error is taken from the port object that failed.
PortOpenError probeSerialPort(const QString& path) {
    QSerialPort port;
    port.setPortName(path);
    if (!port.open(QIODevice::ReadWrite)) {
        return detail::openErrorOf(port, path);
    }
    port.close();
    return {PortFault::None, path, {}};
}

} // namespace zelvo
