/*
 * Checks how the gateway's reply texts are decoded and how a decoded controller is turned back
 * into a write request. Joined chunks pass through JsonDecodeChunk into a ControllerList, and
 * UpdateDevice builds command 12 from one of its entries; parseSnapshot decodes the six reply
 * texts of a DeviceSnapshot into its records and clock offset. The helpers build replies as plain
 * text, so malformed ones are as easy to make as good ones. The tests also pin down what a failed
 * decode leaves behind: no partial list, an untouched offset, an unchanged plant record.
 */
#include "zelvo/link/snapshot.h"

#include "zelvo/link/controllers.h"
#include "zelvo/link/json_read.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace zelvo {
namespace {

// One command 11 chunk as the gateway sends it.
QString chunk(const QString& name, const QString& port, int num = 1, int addr = 1) {
    // Name and port go in as raw JSON text, without escaping. The name must therefore carry its
    // own backslashes, and because %3 has no quotes around it a caller can pass "\"1\"" to get a
    // port code that is text instead of a number.
    return QStringLiteral(
               R"({"cmd": 11, "arg": {"chunk_num": %1, "controllers": [{"unit_name": "%2", "com_port": %3, "device_addr": %4, "online": true}]}})")
        .arg(num)
        .arg(name, port)
        .arg(addr);
}

// The sink holds a pointer to this object, so a Collect must outlive every sink taken from it.
struct Collect {
    QStringList lines;
    ConsoleSink sink() {
        return [this](const QString& line) { lines << line; };
    }
};

// An entry without a text unit_name throws here and fails the test, so a decoder that let one
// through would not go unnoticed.
std::vector<std::string> names(const ControllerList& list) {
    std::vector<std::string> out;
    for (const ojson& e : list.entries) {
        out.push_back(e.at("unit_name").get<std::string>());
    }
    return out;
}

// Chunks arrive back to back with no separator, so the decoder has to find each end by counting
// braces, and braces inside a text value must not count. An object whose last brace has not come
// yet is dropped silently, while those before it are kept.
TEST(JsonDecodeChunk, SplitsAtTheEndOfEachTopLevelObject) {
    struct Case {
        const char* what;
        QString text;
        std::vector<std::string> names;
    };
    // left(40) cuts chunk B inside the word "controllers", with two braces open; chopped(1) takes
    // just its final brace. Both give the list {"A"}. The reply with "chunk_num":0 and an empty
    // array is a valid empty list, unlike the empty array without chunk_num in the test of
    // undecodable chunks.
    const std::vector<Case> cases = {
        {"two chunks and a line end", chunk("A", "0") + chunk("B", "1") + "\r\n", {"A", "B"}},
        {"closing braces inside a name", chunk("x}}y", "1") + chunk("}}", "2"), {"x}}y", "}}"}},
        {"opening braces and an escaped quote inside a name",
         chunk(R"(a{{\"b)", "1") + chunk("c", "2"),
         {R"(a{{"b)", "c"}},
        {"trailing incomplete chunk is ignored", chunk("A", "0") + chunk("B", "1").left(40), {"A"}},
        {"cut just before the final brace", chunk("A", "0") + chunk("B", "1").chopped(1), {"A"}},
        {"only the first controller of a chunk counts",
         QStringLiteral(
             R"({"cmd":11,"arg":{"chunk_num":1,"controllers":[{"unit_name":"first","com_port":1},{"unit_name":"second","com_port":2}]}})"),
         {"first"}},
        {"empty text", QString(), {}},
        {"a gateway without controllers",
         QStringLiteral(R"({"cmd":11,"arg":{"chunk_num":0,"chunk_index":0,"controllers":[]}})"
                        "\r\n"),
         {}},
        {"line end only", QStringLiteral("\r\n"), {}},
    };
    for (const Case& c : cases) {
        Collect console;
        const auto list = JsonDecodeChunk(c.text, console.sink());
        ASSERT_TRUE(list.has_value()) << c.what;
        EXPECT_EQ(names(*list), c.names) << c.what;
        EXPECT_TRUE(console.lines.isEmpty()) << c.what;
    }
}

// A negative port code is stored as its unsigned 32-bit value: -1 becomes 4294967296 - 1 =
// 4294967295. Codes 0, 1 and 3 go to the group of the same number, and codes from 4 up share group
// 4.
TEST(JsonDecodeChunk, PortCodesAndGroups) {
    struct Case {
        QString port;
        std::uint64_t stored;
        int group;
    };
    const std::vector<Case> cases = {
        {"0", 0, 0},
        {"1", 1, 1},
        {"3", 3, 3},
        {"4", 4, 4},
        {"10", 10, 4},
        {"255", 255, 4},
        {"-1", 4294967295U, 4},
        {"-1062731510", 3232235786U, 4}, // 192.168.1.10
        {"3232235786", 3232235786U, 4},
    };
    // All nine chunks are decoded as one text, since a group holds positions in the whole list and
    // could not be checked one entry at a time.
    QString text;
    for (const Case& c : cases) {
        text += chunk("c" + c.port, c.port, int(cases.size()));
    }
    const auto list = JsonDecodeChunk(text, [](const QString&) {});
    ASSERT_TRUE(list.has_value());
    ASSERT_EQ(list->entries.size(), cases.size());
    std::array<std::vector<int>, 5> expectedGroups;
    for (size_t i = 0; i < cases.size(); ++i) {
        const ojson& port = list->entries[i].at("com_port");
        // The sign is checked first because get<std::uint64_t>() converts a negative number
        // without complaint, which could hide a port stored with its sign.
        EXPECT_TRUE(port.is_number_unsigned() || port.get<std::int64_t>() >= 0);
        EXPECT_EQ(port.get<std::uint64_t>(), cases[i].stored) << cases[i].port.toStdString();
        expectedGroups[size_t(cases[i].group)].push_back(int(i));
    }
    // Whole groups are compared, order and empty ones included: {0}, {1}, {}, {2} and {3, 4, 5, 6,
    // 7, 8}.
    EXPECT_EQ(list->groups, expectedGroups);
}

// One bad chunk fails the whole decode, even when a good one came before it. The printed flag
// separates two kinds of failure: a chunk that does not parse or has no arg is shown on the
// console, while one whose controllers or port code are unusable fails silently.
TEST(JsonDecodeChunk, UndecodableChunkFailsTheDecode) {
    struct Case {
        const char* what;
        QString text;
        bool printed;
    };
    // The bare x is not JSON, but the braces balance, so the text is split off as a complete chunk
    // and fails only when parsed.
    const QString broken =
        QStringLiteral(R"({"cmd": 11, "arg": {"controllers": [{"unit_name": x}]}})");
    const std::vector<Case> cases = {
        {"chunk that does not parse", chunk("A", "0") + broken, true},
        {"no arg", QStringLiteral(R"({"cmd": 11})"), true},
        {"stray closing brace", QStringLiteral("}") + chunk("A", "0"), true},
        {"no controllers", QStringLiteral(R"({"cmd": 11, "arg": {"chunk_num": 1}})"), false},
        {"empty controllers", QStringLiteral(R"({"cmd": 11, "arg": {"controllers": []}})"), false},
        {"port code not a number", chunk("A", "\"1\""), false},
        {"no port code",
         QStringLiteral(R"({"cmd": 11, "arg": {"controllers": [{"unit_name": "A"}]}})"), false},
    };
    for (const Case& c : cases) {
        Collect console;
        EXPECT_FALSE(JsonDecodeChunk(c.text, console.sink()).has_value()) << c.what;
        EXPECT_EQ(!console.lines.isEmpty(), c.printed) << c.what;
    }
    // The console gets the failing chunk alone, word for word, and not chunk A, which decoded
    // well.
    Collect console;
    JsonDecodeChunk(chunk("A", "0") + broken, console.sink());
    EXPECT_EQ(console.lines, QStringList{broken});
}

// The groups keep their default value; UpdateDevice gives the expected requests from the entries
// alone.
ControllerList listOf(std::vector<ojson> entries) {
    ControllerList list;
    list.entries = std::move(entries);
    return list;
}

// A refresh that says "no controllers" is read through the bounded reader too: nesting
// deeper than the limit is a failed read, not an empty list.
TEST(DecodeControllerRead, NestingDeeperThanTheLimitIsAFailedRead) {
    // A depth of 3 gives "extra": [[[]]]. The brackets sit inside two objects, so kMaxJsonDepth +
    // 1 of them exceed the limit whether or not the outer levels are counted. The controllers
    // array is empty in both replies, which leaves the nesting as the sole difference.
    const auto reply = [](int depth) {
        return QStringLiteral("{\"cmd\": 11, \"arg\": {\"chunk_num\": 0, \"controllers\": [], "
                              "\"extra\": %1%2}}")
            .arg(QString(depth, QLatin1Char('[')), QString(depth, QLatin1Char(']')));
    };
    const std::optional<ControllerList> within =
        decodeControllerRead(reply(3), [](const QString&) {});
    ASSERT_TRUE(within.has_value());
    EXPECT_TRUE(within->entries.empty());
    EXPECT_FALSE(decodeControllerRead(reply(kMaxJsonDepth + 1), [](const QString&) {}).has_value());
}

// Results are compared as wire text, so member order and spacing matter too. chunk_num is the
// length of the list and chunk_index the position plus one. The online member follows the entry's
// emulated flag, and a missing serial_number is sent as empty text.
TEST(UpdateDevice, BuildsTheControllerWriteRequest) {
    const ControllerList list = listOf({
        ojson::parse(
            R"({"unit_name": "Bus", "serial_number": "SN1", "emulated": false, "com_port": 1, "device_addr": 3})"),
        ojson::parse(
            R"({"unit_name": "Virtual", "emulated": true, "com_port": 255, "device_addr": 7})"),
        ojson::parse(
            R"({"unit_name": "Net", "serial_number": "", "emulated": false, "com_port": 3232235786, "device_addr": 9})"),
    });
    struct Case {
        const char* what;
        int index;
        int erase;
        qint64 ble;
        const char* expected;
    };
    // A ble of 0 means BleAdd takes the entry's device_addr: entry 0 sends 3, but with ble 5 it
    // sends 5 while device_addr stays 3. Port code 255 sends port and address 0, so there BleAdd
    // is the one place that still carries address 7.
    const std::vector<Case> cases = {
        {"serial bus 1 becomes 11", 0, kEraseNone, 0,
         R"({"cmd": 12, "arg": {"chunk_num": 3, "chunk_index": 1, "controllers": [{"unit_name": "Bus", "serial_number": "SN1", "online": false, "zero_packet": true, "BleAdd": 3, "EraseSection": 0, "device_addr": 3, "com_port": 11}]}})"},
        {"no port: port and address 0, BleAdd keeps the address", 1, kEraseDeviceConfig, 0,
         R"({"cmd": 12, "arg": {"chunk_num": 3, "chunk_index": 2, "controllers": [{"unit_name": "Virtual", "serial_number": "", "online": true, "zero_packet": true, "BleAdd": 7, "EraseSection": 11, "device_addr": 0, "com_port": 0}]}})"},
        {"network address unchanged, position 2 is index 3", 2, kEraseDataRecording, 0,
         R"({"cmd": 12, "arg": {"chunk_num": 3, "chunk_index": 3, "controllers": [{"unit_name": "Net", "serial_number": "", "online": false, "zero_packet": true, "BleAdd": 9, "EraseSection": 13, "device_addr": 9, "com_port": 3232235786}]}})"},
        {"automatic addressing hands out ble", 0, kEraseNone, 5,
         R"({"cmd": 12, "arg": {"chunk_num": 3, "chunk_index": 1, "controllers": [{"unit_name": "Bus", "serial_number": "SN1", "online": false, "zero_packet": true, "BleAdd": 5, "EraseSection": 0, "device_addr": 3, "com_port": 11}]}})"},
        {"plant data erase", 0, kErasePlantData, 0,
         R"({"cmd": 12, "arg": {"chunk_num": 3, "chunk_index": 1, "controllers": [{"unit_name": "Bus", "serial_number": "SN1", "online": false, "zero_packet": true, "BleAdd": 3, "EraseSection": 10, "device_addr": 3, "com_port": 11}]}})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writeWire(UpdateDevice(list, c.index, c.erase, c.ble)), c.expected) << c.what;
    }
    // The list has positions 0 to 2, so 3 is the first one past the end and must throw, not
    // produce a request.
    EXPECT_THROW(UpdateDevice(list, 3, 0, 0), std::out_of_range);
}

// Runs decoding and writing together, because the write depends on the form in which the decoder
// stores a port. Small codes are raised by 10: 0 becomes 10 and 12 becomes 22. The -1 has already
// become 4294967295 and is sent unchanged.
TEST(UpdateDevice, PortCodesAfterDecoding) {
    const QString text = chunk("internal", "0") + chunk("custom", "12") + chunk("negative", "-1");
    const auto list = JsonDecodeChunk(text, [](const QString&) {});
    ASSERT_TRUE(list);
    const std::vector<std::uint64_t> expected = {10, 22, 4294967295U};
    for (int i = 0; i < 3; ++i) {
        const ojson request = UpdateDevice(*list, i, 0, 0);
        EXPECT_EQ(request["arg"]["controllers"][0]["com_port"].get<std::uint64_t>(),
                  expected[size_t(i)]);
    }
}

// The stamp is inserted as it is, so a test can pass one that is no valid time.
QString clockReply(const QString& stamp) {
    return QStringLiteral(
               R"({"cmd": 13, "arg": {"rtc_value": "%1", "rtc_dst": 1, "time_zone": 60}})"
               "\r\n")
        .arg(stamp);
}

// The offset is the difference of the two clock readings; rtc_dst 1 and time_zone 60 in the reply
// do not shift it.
TEST(ReadTime, OffsetIsGatewayMinusComputer) {
    const QDateTime now(QDate(2024, 1, 15), QTime(10, 0, 0), Qt::LocalTime);
    struct Case {
        QString stamp;
        qint64 delta;
    };
    const std::vector<Case> cases = {
        {"2024-01-15T11:00:00", 3600},
        {"2024-01-15T10:00:00", 0},
        {"2024-01-15T09:59:30", -30},
        {"2024-1-16T10:0:0", 86400}, // unpadded fields are read as well
    };
    for (const Case& c : cases) {
        // The odd start value shows whether delta was written at all, which matters most for the
        // case that expects 0.
        qint64 delta = 12345;
        // The extra 400 ms must not cost a second: 11:00:00 minus 10:00:00.400 is 3599.6 s, which
        // would be 3599 if simply cut, yet 3600 is expected.
        const auto record = ReadTime(clockReply(c.stamp), delta, now.addMSecs(400));
        ASSERT_TRUE(record) << c.stamp.toStdString();
        EXPECT_EQ(delta, c.delta) << c.stamp.toStdString();
        EXPECT_EQ(record->at("rtc_dst"), 1);
        EXPECT_EQ(record->at("time_zone"), 60);
    }
}

// The stamp must match in full: a space for the T, month 13 or a trailing Z is refused, as is a
// number in place of text. On refusal delta keeps the caller's value.
TEST(ReadTime, RefusesWhatDoesNotMatch) {
    const QDateTime now = QDateTime::currentDateTime();
    for (const QString& text :
         {clockReply("2024-01-15 11:00:00"), clockReply("2024-13-01T00:00:00"),
          clockReply("2024-01-15T11:00:00Z"), clockReply(""),
          QStringLiteral(R"({"cmd": 13, "arg": {"rtc_value": 5}})"),
          QStringLiteral(R"({"cmd": 13})"), QStringLiteral("garbage")}) {
        qint64 delta = 77;
        EXPECT_FALSE(ReadTime(text, delta, now)) << text.toStdString();
        EXPECT_EQ(delta, 77);
    }
}

// Only the reply texts are filled in; the records stay empty until parseSnapshot runs. Some texts
// end in a line end and others do not, and both forms must decode.
DeviceSnapshot rawSnapshot() {
    DeviceSnapshot s;
    s.Jcmd10Ln = R"({"cmd": 10, "arg": {"reset_time": "2024-01-01T00:00:00", "build": "B7"}})"
                 "\r\n";
    s.Jcmd19Ln =
        R"({"cmd": 19, "arg": {"plant_name": "Home", "plant_password": "pw", "extra": [1]}})"
        "\r\n";
    s.Jcmd21Ln = R"({"cmd": 21, "arg": {"ip_addr": "10.0.0.2", "dns": ["a", "b"]}})";
    s.Jcmd26Ln = R"({"cmd": 26, "arg": {"cloud_enabled": 1}})";
    s.Jcmd11FullLn = chunk("A", "0", 2) + chunk("B", "-1", 2) + "\r\n";
    s.Jcmd13Ln = clockReply("2024-01-15T11:00:00");
    return s;
}

// Each record is the content of arg without the cmd around it, with members in the order received
// and unknown ones such as "extra" kept. Controller B has port -1, stored as 4294967295, so its
// position 1 lands in group 4.
TEST(ParseSnapshot, RecordsAreHeldWhole) {
    DeviceSnapshot s = rawSnapshot();
    const QDateTime now(QDate(2024, 1, 15), QTime(10, 0, 0), Qt::LocalTime);
    ASSERT_EQ(parseSnapshot(
                  s, [](const QString&) {}, now),
              ParseOutcome::Ok);
    EXPECT_EQ(s.Jcmd19.dump(), R"({"plant_name":"Home","plant_password":"pw","extra":[1]})");
    EXPECT_EQ(s.Jcmd10.at("build"), "B7");
    EXPECT_EQ(s.Jcmd21.at("dns"), ojson::array({"a", "b"}));
    EXPECT_EQ(s.Jcmd26.at("cloud_enabled"), 1);
    EXPECT_EQ(s.Jcmd11Full.entries.size(), 2U);
    EXPECT_EQ(s.Jcmd11Full.groups[4], std::vector<int>{1});
    EXPECT_EQ(s.Jcmd13.at("rtc_dst"), 1);
    EXPECT_EQ(s.deltatime, 3600);
}

TEST(ParseSnapshot, RefusedLoginAndUndecodableChangeNothing) {
    DeviceSnapshot s = rawSnapshot();
    ASSERT_EQ(parseSnapshot(s, [](const QString&) {}), ParseOutcome::Ok);
    const std::string before = s.Jcmd19.dump();

    // An empty plant reply means the login was refused. The system reply is garbage as well, so
    // the result shows that the refusal takes precedence over a failed decode.
    DeviceSnapshot refused = s;
    refused.Jcmd19Ln.clear();
    refused.Jcmd10Ln = "garbage";
    EXPECT_EQ(parseSnapshot(refused, [](const QString&) {}), ParseOutcome::LoginRefused);
    EXPECT_EQ(refused.Jcmd19.dump(), before);

    const std::vector<std::pair<const char*, QString DeviceSnapshot::*>> breakable = {
        {"system", &DeviceSnapshot::Jcmd10Ln},          {"plant", &DeviceSnapshot::Jcmd19Ln},
        {"network", &DeviceSnapshot::Jcmd21Ln},         {"cloud", &DeviceSnapshot::Jcmd26Ln},
        {"controllers", &DeviceSnapshot::Jcmd11FullLn}, {"clock", &DeviceSnapshot::Jcmd13Ln},
    };
    // Each round starts from a good copy and spoils one reply with JSON that parses but has no
    // arg.
    for (const auto& [what, field] : breakable) {
        DeviceSnapshot broken = s;
        broken.*field = R"({"cmd": 1, "noarg": {}})";
        // The changed name would show up in Jcmd19 if records were stored before all six replies
        // had decoded. In the "plant" round the text no longer contains "Home", so this line
        // changes nothing there.
        broken.Jcmd19Ln = broken.Jcmd19Ln.replace("Home", "Changed");
        EXPECT_EQ(parseSnapshot(broken, [](const QString&) {}), ParseOutcome::Undecodable) << what;
        EXPECT_EQ(broken.Jcmd19.dump(), before) << what;
    }
}

} // namespace
} // namespace zelvo
