// The gateway's port: which one is picked, and why a port did not open.
#include "../unprivileged.h"
#include "zelvo/link/link.h"
#include "zelvo/link/ports.h"

#include <QFile>
#include <QSerialPort>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <optional>
#include <stdlib.h>
#include <unistd.h>

namespace zelvo {
namespace {

SerialPortEntry port(const char* name, const char* hardwareId, QString path = {}) {
    return SerialPortEntry{name, QStringLiteral("desc"), hardwareId, std::move(path)};
}

TEST(PickGatewayPort, FirstMatchingPortInNameOrder) {
    struct Case {
        const char* what;
        std::vector<SerialPortEntry> ports;
        const char* expected; // nullptr: none
    };
    const std::vector<Case> cases = {
        {"no ports", {}, nullptr},
        {"no identifier",
         {port("ttyS0", "n/a"), port("ttyUSB0", "USB VID:PID=1A86:7523")},
         nullptr},
        {"vendor 0483",
         {port("ttyS0", "n/a"), port("ttyACM0", "USB VID:PID=0483:5740 SER=1")},
         "ttyACM0"},
        {"vendor 28E9", {port("ttyACM3", "USB VID:PID=28E9:0189")}, "ttyACM3"},
        {"two gateways: the name that sorts first",
         {port("ttyACM1", "USB VID:PID=0483:5740"), port("ttyACM0", "USB VID:PID=28E9:0189")},
         "ttyACM0"},
        {"0483 anywhere in the text",
         {port("ttyUSB0", "USB VID:PID=1234:5678 SER=AB0483CD")},
         "ttyUSB0"},
        {"the test is case-sensitive", {port("ttyACM0", "USB VID:PID=28e9:0189")}, nullptr},
    };
    for (const Case& c : cases) {
        const auto picked = pickGatewayPort(c.ports);
        if (c.expected == nullptr) {
            EXPECT_FALSE(picked.has_value()) << c.what;
        } else {
            ASSERT_TRUE(picked.has_value()) << c.what;
            EXPECT_EQ(picked->name, QString(c.expected)) << c.what;
        }
    }
}

TEST(SortedPorts, AscendingByName) {
    const auto sorted =
        sortedPorts({port("ttyUSB0", ""), port("ttyACM10", ""), port("ttyACM2", "")});
    ASSERT_EQ(sorted.size(), 3U);
    EXPECT_EQ(sorted[0].name, "ttyACM10");
    EXPECT_EQ(sorted[1].name, "ttyACM2");
    EXPECT_EQ(sorted[2].name, "ttyUSB0");
}

TEST(SystemPortEnumerator, HardwareIdForm) {
    // Whatever this machine has: USB ports carry upper-case identifiers, others "n/a".
    for (const SerialPortEntry& p : SystemPortEnumerator().ports()) {
        if (p.hardwareId != QLatin1String("n/a")) {
            EXPECT_TRUE(p.hardwareId.startsWith("USB VID:PID=")) << p.hardwareId.toStdString();
            EXPECT_EQ(p.hardwareId.mid(12, 9), p.hardwareId.mid(12, 9).toUpper());
        }
        EXPECT_FALSE(p.systemPath.isEmpty());
    }
}

// A pseudo-terminal that nobody answers on: opens like a gateway's port.
class Pty {
public:
    Pty() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) {
            m_path = QString::fromLocal8Bit(ptsname(m_master));
        }
    }
    ~Pty() {
        if (m_master >= 0) {
            ::close(m_master);
        }
    }
    QString path() const { return m_path; }

private:
    int m_master = -1;
    QString m_path;
};

TEST(InitSerial, OnlyTheFirstMatchingPortIsTried) {
    Pty pty;
    ASSERT_FALSE(pty.path().isEmpty());
    const Timing fast = Timing::shrunk(50);
    {
        // The first gateway port cannot be opened: the second one is never tried.
        Link link(fast);
        FixedPortEnumerator ports({port("ttyACM1", "USB VID:PID=0483:5740", pty.path()),
                                   port("ttyACM0", "USB VID:PID=28E9:0189", "/nonexistent/tty")});
        const PortOpenError why = link.InitSerial(ports);
        EXPECT_TRUE(why.failed());
        EXPECT_FALSE(link.serialOpen());
        EXPECT_EQ(why.path, "/nonexistent/tty");
        EXPECT_EQ(why.fault, PortFault::NotFound);
    }
    {
        Link link(fast);
        FixedPortEnumerator ports({port("ttyACM1", "USB VID:PID=0483:5740", "/nonexistent/tty"),
                                   port("ttyACM0", "USB VID:PID=28E9:0189", pty.path())});
        EXPECT_FALSE(link.InitSerial(ports).failed());
        EXPECT_TRUE(link.serialOpen());
    }
    {
        // No gateway's port at all: nothing was tried, and the answer says so.
        Link link(fast);
        const PortOpenError why =
            link.InitSerial(FixedPortEnumerator({port("ttyS0", "n/a", pty.path())}));
        EXPECT_FALSE(link.serialOpen());
        EXPECT_EQ(why.fault, PortFault::NoGatewayPort);
        EXPECT_TRUE(why.path.isEmpty());
    }
}

TEST(OpenSerial, SaysWhyAPortDidNotOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A device file this user may not open, as the gateway's port is before the udev rule
    // gives the desktop user access.
    const QString noAccess = dir.filePath(QStringLiteral("ttyACM7"));
    {
        QFile file(noAccess);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::setPermissions(noAccess, {}));
    // A port another program has open (a terminal program, a second zelvo).
    Pty pty;
    ASSERT_FALSE(pty.path().isEmpty());
    QSerialPort holder;
    holder.setPortName(pty.path());
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite)) << holder.errorString().toStdString();

    struct Case {
        const char* what;
        QString path;
        bool ordinaryUser; // opened with an ordinary user's rights, also under root
        PortFault fault;
        const char* reason;
    };
    const Case cases[] = {
        {"permission denied", noAccess, true, PortFault::PermissionDenied, "permission denied"},
        {"in use", pty.path(), false, PortFault::Busy, "busy, another program has it open"},
        {"no such device", "/nonexistent/ttyACM0", false, PortFault::NotFound, "no such port"},
        {"not a serial port", dir.path(), false, PortFault::Other, "is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::optional<testsupport::OrdinaryUserFiles> rights;
        if (c.ordinaryUser) {
            rights.emplace();
        }
        Link link(Timing::shrunk(50)); // its thread opens files with the rights above
        const PortOpenError why = link.openSerialPath(c.path);
        EXPECT_TRUE(why.failed());
        EXPECT_FALSE(link.serialOpen());
        EXPECT_EQ(why.fault, c.fault);
        EXPECT_EQ(why.path, c.path);
        EXPECT_EQ(reason(why), c.reason);
        // The listing's check on this thread says the same.
        EXPECT_EQ(probeSerialPort(c.path).fault, c.fault);
    }
    // A port that opens is no failure, and the check leaves it free for the tool.
    holder.close();
    EXPECT_FALSE(probeSerialPort(pty.path()).failed());
    Link link(Timing::shrunk(50));
    EXPECT_FALSE(link.openSerialPath(pty.path()).failed());
}

TEST(Timing, ShrunkDividesEveryWaitButKeepsOneMillisecond) {
    const Timing real;
    EXPECT_EQ(real.serialReadTimeout, milliseconds(1500));
    EXPECT_EQ(real.serialPause, milliseconds(10));
    const Timing t = Timing::shrunk(100);
    EXPECT_EQ(t.serialReadTimeout, milliseconds(15));
    EXPECT_EQ(t.serialPause, milliseconds(1));
    EXPECT_EQ(t.serialSilence, real.serialSilence / 100);
    EXPECT_EQ(t.wsConnectTimeout, real.wsConnectTimeout / 100);
    EXPECT_EQ(t.wsReplyTimeout, real.wsReplyTimeout / 100);
    EXPECT_EQ(t.controllersPoll, milliseconds(50));
    EXPECT_EQ(Timing::shrunk(100000).serialPause, milliseconds(1));
    EXPECT_EQ(Timing::shrunk(1).wsReplyTimeout, real.wsReplyTimeout);
    EXPECT_EQ(Timing::shrunk(0).wsReplyTimeout, real.wsReplyTimeout);
}

} // namespace
} // namespace zelvo
