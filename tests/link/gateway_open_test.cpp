// The faults that end the tool and the sentences for a gateway that did not open: one text
// each, the same for the window's boxes and the command line.
#include "zelvo/link/gateway.h"

#include <gtest/gtest.h>

namespace zelvo {
namespace {

TEST(FatalFault, EachKeepsItsTextAndSaysWhatToCheckFirst) {
    // toText must match in full, while the advice from whatToCheck has only to contain its key
    // words, which leaves the rest of the sentence free to change.
    struct Case {
        FatalFault fault;
        const char* text;
        const char* check; // the first thing to check, somewhere in the line beneath
    };
    for (const Case& c : {Case{FatalFault::SerialLink, "Fatal Error 1", "USB cable"},
                          Case{FatalFault::Snapshot, "Fatal Error 2", "gateway's reply"},
                          Case{FatalFault::ControllersPoll, "Fatal Error 3", "network"}}) {
        EXPECT_EQ(toText(c.fault), QString::fromLatin1(c.text));
        const QString line = whatToCheck(c.fault);
        EXPECT_TRUE(line.contains(QLatin1String(c.check))) << line.toStdString();
        // The advice is shown as a single line beneath the text, so it may not hold a line break.
        EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << "one line: " << line.toStdString();
    }
}

TEST(GatewaySentence, BoxAndLineSayTheSameFailure) {
    GatewayRoad path;
    path.kind = GatewayRoad::Kind::SerialPath;
    // Left with its default kind, the road on which the gateway's port is looked for rather than
    // given.
    GatewayRoad automatic;
    GatewayRoad net;
    net.kind = GatewayRoad::Kind::Network;
    net.address = QStringLiteral("10.0.0.7");
    GatewayRoad named = net;
    named.name = QStringLiteral("Roof");

    const PortOpenError denied{PortFault::PermissionDenied, QStringLiteral("/dev/ttyACM0"), {}};
    const PortOpenError missing{PortFault::NotFound, QStringLiteral("/dev/ttyUSB9"), {}};
    // The name is separate from the path in the error. In the refused case the box shows
    // "/dev/ttyACM0" from the error and the line shows "ttyACM0" from the name.
    const auto port = [](PortOpenError e, QString name = {}) {
        GatewayFault f;
        f.port = std::move(e);
        f.portName = std::move(name);
        return f;
    };
    // Sets only the link failure and leaves the port part at its default, as `port` does the other
    // way round.
    const auto link = [](LinkFailure kind) {
        GatewayFault f;
        f.link = kind;
        return f;
    };
    struct Case {
        const char* what;
        GatewayRoad road;
        GatewayFault fault;
        QString box;  // the start of the window's box
        QString line; // the start of the command line's line
    };
    // The same kind of fault reads differently by road: a given port is "the port", one that was
    // searched for is "the gateway's port". Expected texts are beginnings only; where one ends in
    // blank lines, the advice that follows is not compared.
    const std::vector<Case> cases = {
        {"given port missing", path, port(missing),
         "The serial port /dev/ttyUSB9 cannot be opened: no such port.\n\nCheck that the gateway "
         "is plugged in.",
         "cannot open the port /dev/ttyUSB9: no such port. Check that the gateway is plugged in."},
        {"gateway's port refused", automatic, port(denied, QStringLiteral("ttyACM0")),
         "The gateway's port /dev/ttyACM0 was found but cannot be opened: permission denied.\n\n",
         "cannot open the gateway's port ttyACM0: permission denied. Reinstall"},
        {"no gateway's port", automatic, port({PortFault::NoGatewayPort, {}, {}}),
         "No gateway on a serial port", "no gateway on a serial port (no port with"},
        {"network unreachable", net, link(LinkFailure::ConnectionRefused),
         "No login at the gateway at 10.0.0.7: connection refused.",
         "no login at 10.0.0.7: connection refused"},
        {"named gateway times out", named, link(LinkFailure::TimeOut),
         "No login at the gateway Roof at 10.0.0.7: time-out.", "no login at 10.0.0.7: time-out"},
        {"login refused", net, link(LinkFailure::LoginRefused), "Login refused by 10.0.0.7.",
         "login refused by 10.0.0.7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both styles come from the same road and fault, so any difference between them is due to
        // the style alone.
        const QString box = toSentence(c.road, c.fault, SentenceStyle::Box);
        const QString line = toSentence(c.road, c.fault, SentenceStyle::Line);
        EXPECT_TRUE(box.startsWith(c.box)) << box.toStdString();
        EXPECT_TRUE(line.startsWith(c.line)) << line.toStdString();
        // Boxes may hold blank lines between paragraphs; the command line's text must stay on one
        // line.
        EXPECT_FALSE(line.contains(QLatin1Char('\n'))) << line.toStdString();
    }
    // The box for the gateway's own port says what follows it.
    EXPECT_TRUE(toSentence(automatic, port(denied), SentenceStyle::Box)
                    .endsWith(QStringLiteral("The tool now looks for gateways on the network.")));
}

} // namespace
} // namespace zelvo
