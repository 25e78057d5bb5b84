// The link against peers that misbehave on purpose: replies framed by echoes that come late,
// twice or not at all, lines and messages beyond the size cap, headers that lie about their
// size, and a controller list that never ends.
#include "hostile_peers.h"
#include "serial_transport.h"
#include "zelvo/link/limits.h"
#include "zelvo/link/link.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <mutex>

namespace zelvo {
namespace {

using hostile::PtyPeer;
using hostile::WsPeer;
using Step = WsPeer::Step;

Timing quick() {
    Timing t;
    t.serialReadTimeout = milliseconds(150);
    t.serialSilence = milliseconds(20); // the peer never speaks unasked
    t.serialPause = milliseconds(1);
    t.wsConnectTimeout = milliseconds(1000);
    t.wsReplyTimeout = milliseconds(300);
    t.wsControllerListTimeout = milliseconds(400);
    return t;
}

// What the link printed and reported, from whichever thread.
struct Heard {
    void attach(Link& link) {
        link.setConsole([this](const QString& line) { add(console, line); });
        link.setFatalHandler([this](FatalFault fault) { add(fatal, toText(fault)); });
    }
    void add(QStringList& list, const QString& line) {
        std::lock_guard lock(mutex);
        list << line;
    }
    std::mutex mutex;
    QStringList console, fatal;
};

const QByteArray kRequest = "js {\"cmd\":13}\r";
const QByteArray kEcho = "js {\"cmd\":13}\r\n";
const QByteArray kReply = "{\"cmd\":13,\"arg\":{\"rtc_value\":\"2024-03-05T14:07:13\"}}\r\n";
const QByteArray kOtherEcho = "js {\"cmd\":19}\r\n";
const QByteArray kOtherReply = "{\"cmd\":19,\"arg\":{\"plant_name\":\"other\"}}\r\n";
const QByteArray kRefusedSize = "reply refused: reply larger than 4 MiB";

// A small cap for the serial cases: what happens at the cap does not depend on its size,
// and megabytes through a pseudo-terminal take long on a busy machine.
constexpr qsizetype kTestLineCap = 64 * 1024;

struct SerialCase {
    const char* what;
    std::vector<QByteArray> tries;   // what the peer sends for each request line, in turn
    std::optional<QByteArray> reply; // nullopt: three failed tries, "Fatal Error 1"
    LinkFailure failure;             // of the last try, when there is no reply
    int fails;                       // "fail" lines on the console
};

// Which line answers the request: the one after its echo, never an echo itself, also when
// a reply outlives its try or another exchange's lines come first. A line over the cap is
// no reply either.
TEST(HostileSerial, TheReplyIsTheLineAfterTheRequestsEcho) {
    const QByteArray atCap = QByteArray(kTestLineCap - 2, 'x') + "\r\n";
    const QByteArray overCap = QByteArray(kTestLineCap - 1, 'x') + "\r\n";
    const QByteArray endless = QByteArray(4 * kTestLineCap, 'x');
    const std::vector<SerialCase> cases = {
        {"echo, then the reply", {kEcho + kReply}, kReply, LinkFailure::None, 0},
        {"its own echo where the reply belongs, every try",
         {kEcho + kEcho, kEcho + kEcho, kEcho + kEcho},
         std::nullopt,
         LinkFailure::TimeOut,
         0},
        {"another request's echo and reply come first",
         {kOtherEcho + kOtherReply + kEcho + kReply},
         kReply,
         LinkFailure::None,
         0},
        {"another request's reply alone comes first",
         {kOtherReply + kEcho + kReply},
         kReply,
         LinkFailure::None,
         0},
        {"no echo at all: the first line is dropped in its place",
         {"noise\r\n" + kReply},
         kReply,
         LinkFailure::None,
         0},
        // As a gateway answering slower than the read time-out does: the late reply comes
        // ahead of the next try's echo, which is not taken for the reply.
        {"the reply outlives its try", {kEcho, kReply + kEcho}, kReply, LinkFailure::None, 0},
        {"a line of exactly the cap", {kEcho + atCap}, atCap, LinkFailure::None, 0},
        {"a line over the cap, then a good try",
         {kEcho + overCap, kEcho + kReply},
         kReply,
         LinkFailure::None,
         1},
        {"a line over the cap every try",
         {kEcho + overCap, kEcho + overCap, kEcho + overCap},
         std::nullopt,
         LinkFailure::TooLarge,
         3},
        {"a line that never ends",
         {kEcho + endless, kEcho + endless, kEcho + endless},
         std::nullopt,
         LinkFailure::TooLarge,
         3},
    };
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.what);
        PtyPeer peer([&](int index, const QByteArray& line) {
            EXPECT_EQ(line, kRequest);
            return size_t(index) < c.tries.size() ? c.tries[size_t(index)] : QByteArray();
        });
        const Timing timing = quick();
        QStringList console;
        detail::SerialTransport serial(
            timing, [&](const QString& line) { console << line; }, kTestLineCap);
        ASSERT_FALSE(serial.open(peer.path()).failed());
        const detail::Exchange result = serial.exchangeLine(kRequest);
        if (c.reply) {
            ASSERT_TRUE(result.reply);
            EXPECT_EQ(result.reply->size(), c.reply->size());
            EXPECT_TRUE(*result.reply == QString::fromUtf8(*c.reply))
                << result.reply->left(200).toStdString();
            EXPECT_FALSE(result.fatal);
        } else {
            EXPECT_FALSE(result.reply);
            EXPECT_EQ(result.reply.failure(), c.failure) << toText(result.reply.failure()).toStdString();
            EXPECT_EQ(result.fatal, FatalFault::SerialLink);
        }
        EXPECT_EQ(console.count(QStringLiteral("fail")), c.fails);
        serial.shutDown();
    }
}

int commandOf(const QByteArray& request) {
    const ojson j = ojson::parse(request.toStdString(), nullptr, false);
    return j.is_object() && j.contains("cmd") ? j["cmd"].get<int>() : -1;
}

QByteArray record(int cmd, const QByteArray& arg = "{}") {
    return "{\"cmd\":" + QByteArray::number(cmd) + ",\"arg\":" + arg + "}";
}

QByteArray chunk(qint64 count, qsizetype padding = 0) {
    return record(11, "{\"chunk_num\":" + QByteArray::number(count) +
                          ",\"controllers\":[{\"com_port\":1,\"unit_name\":\"" +
                          QByteArray(padding, 'c') + "\"}]}");
}

// An accepting login with its snapshot read, every record empty, one controller.
std::vector<Step> login(int index, const QByteArray& request) {
    if (index == 0) {
        return {{WsPeer::frame(record(33, "{\"auth_status\":0}"))}};
    }
    const int cmd = commandOf(request);
    return {{WsPeer::frame(cmd == 11 ? chunk(1) : record(cmd))}};
}

// A message of `total` bytes as `frames` frames.
QByteArray fragmented(const QByteArray& message, int frames) {
    QByteArray out;
    const qsizetype part = message.size() / frames + 1;
    for (int i = 0; i < frames; ++i) {
        out += WsPeer::frame(message.mid(i * part, part), i == 0 ? 0x1 : 0x0, i == frames - 1);
    }
    return out;
}

struct LoginCase {
    const char* what;
    QByteArray loginReply; // bytes sent for the login request
    bool reached;
    const char* console;
};

// A message may not exceed the cap, however it is framed; its header alone tells.
TEST(HostileWebSocket, LoginReplyOverTheCapIsRefused) {
    const QByteArray ok = record(33, "{\"auth_status\":0}");
    QByteArray atCap = ok;
    atCap.insert(1, "\"pad\":\"\",");
    atCap.insert(8, QByteArray(kMaxReplyBytes - atCap.size(), 'p'));
    QByteArray overCap = atCap;
    overCap.insert(8, 'p');
    const std::vector<LoginCase> cases = {
        {"a header announcing 1.5 GiB", WsPeer::header(1536ULL << 20) + QByteArray(1000, 'x'),
         false, kRefusedSize.constData()},
        {"one byte over the cap in five frames", fragmented(overCap, 5), false,
         kRefusedSize.constData()},
        {"exactly the cap in one frame", WsPeer::frame(atCap), true, nullptr},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.what);
        WsPeer peer([&](int, int index, const QByteArray& request) {
            return index == 0 ? std::vector<Step>{{c.loginReply}} : login(index, request);
        });
        Link link(quick());
        Heard heard;
        heard.attach(link);
        EXPECT_EQ(link.WsDeviceDiscover(peer.url(), "plant", "pw"), c.reached);
        if (c.console) {
            EXPECT_EQ(heard.console, QStringList{QString::fromUtf8(c.console)});
        } else {
            EXPECT_TRUE(heard.console.isEmpty()) << heard.console.join('|').toStdString();
        }
    }
}

struct ListCase {
    const char* what;
    std::function<std::vector<Step>()> chunks; // the reply to command 11
    int received;                              // chunks in the reply; 0: no reply
    const char* console;
    // The bound on the whole list. Only the trickling peer meets it; the other cases end on
    // their own, and a generous bound keeps a slow machine from ending them early.
    milliseconds wholeList = milliseconds(30000);
};

// The peer names the number of chunks: the receive is bounded in count, size and time all
// the same.
TEST(HostileWebSocket, ControllerListIsBoundedInCountSizeAndTime) {
    const std::vector<ListCase> cases = {
        {"three chunks", [] { return std::vector<Step>(3, {WsPeer::frame(chunk(3))}); }, 3,
         nullptr},
        {"a billion chunks announced",
         [] { return std::vector<Step>{{WsPeer::frame(chunk(1000000000))}}; }, 0,
         "reply refused: controller list of more than 4096 chunks"},
        {"chunks joined beyond the cap",
         [] { return std::vector<Step>(10, {WsPeer::frame(chunk(10, 1024 * 1024))}); }, 0,
         kRefusedSize.constData()},
        // Each chunk within the reply time-out, the whole list beyond its own.
        {"chunks trickling in for ever",
         [] {
             return std::vector<Step>(100, {WsPeer::frame(chunk(100)), milliseconds(100)});
         },
         0, nullptr, milliseconds(400)},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        WsPeer peer([&](int connection, int index, const QByteArray& request) {
            if (connection == 1) {
                return login(index, request);
            }
            EXPECT_EQ(commandOf(request), 11);
            return c.chunks();
        });
        Timing timing = quick();
        timing.wsControllerListTimeout = c.wholeList;
        timing.wsReplyTimeout = std::min(c.wholeList, milliseconds(10000));
        Link link(timing);
        Heard heard;
        heard.attach(link);
        ASSERT_TRUE(link.WsDeviceDiscover(peer.url(), "plant", "pw"));
        const Reply list = link.readControllers();
        if (c.received > 0) {
            ASSERT_TRUE(list);
            EXPECT_EQ(list->count(QStringLiteral("\"chunk_num\"")), c.received);
        } else {
            EXPECT_FALSE(list);
        }
        if (c.console) {
            EXPECT_EQ(heard.console, QStringList{QString::fromUtf8(c.console)});
        } else {
            EXPECT_TRUE(heard.console.isEmpty()) << heard.console.join('|').toStdString();
        }
    }
}

} // namespace
} // namespace zelvo
