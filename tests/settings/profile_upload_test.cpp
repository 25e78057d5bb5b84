// Sending a table in command 38 chunks to the simulated gateway on a pseudo-terminal: the exact
// requests on the wire, what the gateway reassembled, the hooks, and where a transfer stops;
// then the whole upload of a workbook, its two tables and where it ends.
#include "../gateway_suite.h"
#include "profile_support.h"
#include "zelvo/link/wire.h"
#include "settings/sequences/profile_upload.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace zelvo::settings {
namespace {

using std::chrono::milliseconds;

// A table whose every chunk differs from its neighbours, so a chunk sent twice or out of
// place shows in the reassembled bytes.
QByteArray tableOf(qsizetype size) {
    // The term i * 7 steps from byte to byte and i / 200 adds the number of the chunk. The chunks
    // therefore start with 0, 121 and 242: byte 200 is 1400 + 1 = 1401, and its low eight bits are
    // 121.
    QByteArray bytes(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 200) & 0xff);
    return bytes;
}

// The digest is 32 bytes, which Base64 turns into 44 characters, padding included.
std::string sha256Base64(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64().toStdString();
}

// Fixture for sending tables. send() runs one transfer and fills starts, acks and pauses, while
// the gateway's request log and state tell the other side of it. The three vectors belong to the
// fixture object, which gtest makes anew for each test, so they start empty.
class ProfileUploadTest : public zelvo::testing::GatewaySuite {
protected:
    static void SetUpTestSuite() { startSuite(sim::Options(), Open::ByPath); }

    void SetUp() override {
        zelvo::testing::GatewaySuite::SetUp();
        if (HasFatalFailure())
            return;
        s_gateway->clearScenario();
        // The reassembled tables are part of the gateway's state, so this also drops those an
        // earlier test sent.
        s_gateway->setState(sim::SimulatedGateway::defaultState());
        s_gateway->clearRequests();
    }

    // Sends with hooks that record every call; the pause is recorded, never waited.
    TableResult send(const QByteArray& bytes, const QString& dest, int addr,
                     const QString& path = QStringLiteral("C:/work/profiles/pump.xlsx")) {
        TableHooks hooks;
        // A start is kept as a ChunkAck too, with index and bytesSent at 0, as nothing has been
        // acknowledged by then.
        hooks.starting = [this](const QString& d, int count, qsizetype size) {
            starts.push_back({d, 0, count, 0, size});
        };
        hooks.acknowledged = [this](const ChunkAck& ack) { acks.push_back(ack); };
        hooks.pause = [this](milliseconds ms) { pauses.push_back(ms); };
        // The hooks capture this fixture and live on the stack here; that is enough because the
        // transfer has ended when sendTable returns its result.
        return sendTable(*s_link, CompiledTable{bytes, path}, dest, addr, kPause, hooks);
    }

    static std::vector<ojson> requests38() {
        std::vector<ojson> out;
        // The whole log entry is kept, not just the parsed request, because the split test also
        // compares the raw line. The object check comes first, since value() throws on JSON that
        // is not an object.
        for (const ojson& entry : s_gateway->requests())
            if (entry["request"].is_object() && entry["request"].value("cmd", 0) == 38)
                out.push_back(entry);
        return out;
    }
    static ojson receivedTables() { return s_gateway->state()["received_tables"]; }
    static constexpr milliseconds kPause{7};
    std::vector<ChunkAck> starts;
    std::vector<ChunkAck> acks;
    std::vector<milliseconds> pauses;
};

// One table and the way it must be cut. The sizes in chunkBytes add up to bytes, and their number
// is the chunk count expected on the wire.
struct SplitCase {
    const char* name;
    qsizetype bytes;
    const char* dest;
    int addr;
    std::vector<int> chunkBytes;
};

class SplitTest : public ProfileUploadTest, public ::testing::WithParamInterface<SplitCase> {};

// Follows one transfer from three sides: the request lines the gateway got, the table it put
// together, and the hooks called on the way.
TEST_P(SplitTest, RequestsOnTheWireAndTheTableTheGatewayReassembled) {
    const SplitCase& c = GetParam();
    const QByteArray table = tableOf(c.bytes);
    const QString dest = QString::fromLatin1(c.dest);
    const int count = int(c.chunkBytes.size());

    const TableResult result = send(table, dest, c.addr);
    EXPECT_EQ(result.end, TableEnd::Acknowledged);
    EXPECT_EQ(result.acknowledged, count);
    EXPECT_TRUE(toText(result.end).isEmpty());

    const std::string checksum = sha256Base64(table);
    // ASSERT, not EXPECT: the same checksum goes into each request compared below, so a wrong one
    // would fail them all.
    ASSERT_EQ(checksum.size(), 44u);
    const std::vector<ojson> sent = requests38();
    ASSERT_EQ(int(sent.size()), count);
    qsizetype offset = 0;
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        // mid() gives fewer bytes when the table runs out, and the offset moves by what was really
        // taken. The check after the loop then proves that the chunks cover the table to its last
        // byte.
        const QByteArray chunk = table.mid(offset, c.chunkBytes[size_t(i)]);
        offset += chunk.size();
        // Built here member by member, in the order the gateway expects.
        ojson arg = ojson::object();
        arg["chunk_num"] = count;
        arg["chunk_index"] = i + 1;
        arg["Dest"] = c.dest;
        arg["name"] = "pump.xlsx";
        arg["device_addr"] = c.addr;
        arg["data"] = chunk.toBase64().toStdString();
        // The checksum is that of the whole table and is the same in each chunk, not one for the
        // chunk's own bytes.
        arg["checksum"] = checksum;
        ojson envelope = ojson::object();
        envelope["cmd"] = 38;
        envelope["arg"] = arg;
        // Compared as text, so member order, spacing, the "js " prefix and the closing carriage
        // return all count. A comparison of parsed JSON would let a changed spacing through.
        EXPECT_EQ(sent[size_t(i)]["raw"], "js " + writeWire(envelope) + "\r");
        // The start of the line is also checked against a literal, because writeWire builds the
        // expected text above and a change in it could go unnoticed. rfind with position 0 gives 0
        // only when the line begins with the literal.
        EXPECT_EQ(sent[size_t(i)]["raw"].get<std::string>().rfind(
                      R"(js {"cmd": 38, "arg": {"chunk_num": )", 0),
                  0u);
        // 268 characters for a full chunk, 8 for the 6-byte language header.
        EXPECT_EQ(sent[size_t(i)]["request"]["arg"]["data"].get<std::string>().size(),
                  size_t((chunk.size() + 2) / 3 * 4));
    }
    EXPECT_EQ(offset, table.size());

    const ojson received = receivedTables();
    // However many chunks went out, the gateway holds a single table.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0]["Dest"], c.dest);
    EXPECT_EQ(received[0]["name"], "pump.xlsx");
    EXPECT_EQ(received[0]["device_addr"], c.addr);
    EXPECT_EQ(received[0]["chunk_num"], count);
    EXPECT_EQ(received[0]["size"], c.bytes);
    EXPECT_EQ(received[0]["checksum"], checksum);
    EXPECT_EQ(received[0]["data"], table.toBase64().toStdString());

    // Hooks: one start, one acknowledgement per chunk with the bytes sent so far, a pause
    // between chunks and none after the last.
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].dest, dest);
    EXPECT_EQ(starts[0].count, count);
    EXPECT_EQ(starts[0].tableBytes, c.bytes);
    ASSERT_EQ(int(acks.size()), count);
    qsizetype sentBytes = 0;
    for (int i = 0; i < count; ++i) {
        // A running total, not the size of the chunk: for the 601-byte table the hook reports 200,
        // 400, 600 and 601.
        sentBytes += c.chunkBytes[size_t(i)];
        EXPECT_EQ(acks[size_t(i)].dest, dest);
        EXPECT_EQ(acks[size_t(i)].index, i + 1);
        EXPECT_EQ(acks[size_t(i)].count, count);
        EXPECT_EQ(acks[size_t(i)].bytesSent, sentBytes);
        EXPECT_EQ(acks[size_t(i)].tableBytes, c.bytes);
    }
    // For a table of one chunk the expected list is empty.
    EXPECT_EQ(pauses, std::vector<milliseconds>(size_t(count - 1), kPause));
}

// Chunks hold up to 200 bytes and the last one takes the rest: 260 splits into 200 and 60, 601
// into three full chunks and one of a single byte. The sizes 200 and 400 divide evenly and must
// not leave an empty chunk at the end.
INSTANTIATE_TEST_SUITE_P(
    Tables, SplitTest,
    ::testing::Values(SplitCase{"Profile260", 260, "Profile", 3, {200, 60}},
                      SplitCase{"Profile400NoEmptyThird", 400, "Profile", 1, {200, 200}},
                      SplitCase{"LanguageHeaderOnly", 6, "Language", 12, {6}},
                      SplitCase{"LanguageOneByteOver", 601, "Language", 2, {200, 200, 200, 1}},
                      SplitCase{"ProfileOneFullChunk", 200, "Profile", 7, {200}}),
    [](const auto& info) { return std::string(info.param.name); });

// The name is cut at either separator, whatever the platform's own is. Without that, a path with
// backslashes would go to the gateway whole on a system that separates with slashes.
TEST_F(ProfileUploadTest, NameIsTheLastPathComponentWhicheverSeparator) {
    for (const char* path : {"C:/work/profiles/pump.xlsx", "C:\\work\\profiles\\pump.xlsx",
                             "C:\\work/profiles\\pump.xlsx", "/home/ann/pump.xlsx", "pump.xlsx"}) {
        SCOPED_TRACE(path);
        // Without this reset the tables of the earlier paths would still be in the state, and the
        // count of one below would fail.
        s_gateway->setState(sim::SimulatedGateway::defaultState());
        s_gateway->clearRequests();
        ASSERT_EQ(send(tableOf(260), kProfileDest, 1, QString::fromUtf8(path)).end,
                  TableEnd::Acknowledged);
        for (const ojson& entry : requests38())
            EXPECT_EQ(entry["request"]["arg"]["name"], "pump.xlsx");
        ASSERT_EQ(receivedTables().size(), 1u);
        EXPECT_EQ(receivedTables()[0]["name"], "pump.xlsx");
    }
}

// An empty table has an end of its own, reached before the starting hook. It is not a success, so
// a caller can tell it from a table that was acknowledged.
TEST_F(ProfileUploadTest, EmptyTableSendsNothing) {
    const TableResult result = send(QByteArray(), kProfileDest, 1, QString());
    EXPECT_EQ(result.end, TableEnd::Empty);
    EXPECT_EQ(result.acknowledged, 0);
    EXPECT_TRUE(s_gateway->requests().empty());
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(acks.empty());
    EXPECT_TRUE(pauses.empty());
}

struct StopCase {
    const char* name;
    // The entries are used up in order: "response:0@38x2" answers the first two chunks with 0, and
    // the entry after it answers the third.
    std::vector<const char*> scenarios;
    int requests; // chunks that went out, the last one not acknowledged
    TableEnd end;
    const char* text; // what the error box says
};

class StopTest : public ProfileUploadTest, public ::testing::WithParamInterface<StopCase> {};

// The failed chunk is not sent again and nothing follows it. It does count as a request, so
// acknowledgements and pauses are one fewer: a stop at the second chunk means two requests, one
// acknowledgement and one pause.
TEST_P(StopTest, StopsAtTheFirstChunkNotAcknowledged) {
    const StopCase& c = GetParam();
    scenarios(c.scenarios);
    const TableResult result = send(tableOf(600), kProfileDest, 4); // three chunks
    EXPECT_EQ(result.end, c.end);
    EXPECT_EQ(toText(result.end), QString::fromLatin1(c.text));
    EXPECT_EQ(result.acknowledged, c.requests - 1);
    EXPECT_EQ(int(requests38().size()), c.requests);
    EXPECT_EQ(int(acks.size()), c.requests - 1);
    // A pause follows every acknowledged chunk here (none of them was the last), none the
    // failed one.
    EXPECT_EQ(int(pauses.size()), c.requests - 1);
    // A transfer that stopped leaves no table behind, not even when it was the last of the three
    // chunks that was refused.
    EXPECT_TRUE(receivedTables().empty());
}

// A response other than 0 means the gateway refused the chunk. A reply that is not JSON, or JSON
// without a response, counts as no reply and gets the time-out text, though something did arrive.
INSTANTIATE_TEST_SUITE_P(
    Faults, StopTest,
    ::testing::Values(
        StopCase{"FirstChunkResponse1",
                 {"response:1@38x1"},
                 1,
                 TableEnd::Refused,
                 "Message error from device"},
        // Other commands let -2 pass; here only 0 acknowledges.
        StopCase{"SecondChunkResponseMinus2",
                 {"response:0@38x1", "response:-2@38x1"},
                 2,
                 TableEnd::Refused,
                 "Message error from device"},
        StopCase{"LastChunkResponseMinus1",
                 {"response:0@38x2", "response:-1@38x1"},
                 3,
                 TableEnd::Refused,
                 "Message error from device"},
        StopCase{"ReplyNotJson", {"not-json@38x1"}, 1, TableEnd::NoReply, "Device timeout"},
        StopCase{"JsonReplyWithoutResponse",
                 {"response:0@38x1", "no-status@38x1"},
                 2,
                 TableEnd::NoReply,
                 "Device timeout"}),
    [](const auto& info) { return std::string(info.param.name); });

// The end of such a transfer is just NoReply, so the text the gateway did send is handed on in
// lastReply for the caller to show or log.
TEST_F(ProfileUploadTest, LastReplyIsKeptForTheCaller) {
    scenarios({"not-json@38x1"});
    const TableResult result = send(tableOf(10), kProfileDest, 1);
    ASSERT_TRUE(result.lastReply);
    EXPECT_TRUE(result.lastReply->startsWith(QStringLiteral("ERROR 500")))
        << result.lastReply->toStdString();
}

// --- the whole upload -----------------------------------------------------------------------

struct UploadCase {
    const char* name;
    const char* workbook; // "example", "broken" or "no-language"
    std::vector<const char*> scenarios;
    UploadEnd end;
    const char* message;
    // Written as "start", the table and its chunk count; "ended", the table and its acknowledged
    // chunks; or "fault" and the text.
    std::vector<std::string> events; // hooks in the order called
    size_t tablesReceived;
};

class UploadTest : public ProfileUploadTest, public ::testing::WithParamInterface<UploadCase> {};

// Runs the upload on a workbook chosen by name and puts all hooks into one list, so that the order
// between the two tables and a fault is checked, not just that each hook was called.
TEST_P(UploadTest, EndsWhereTheFirstFailureIsAndReportsInOrder) {
    const UploadCase& c = GetParam();
    QTemporaryDir dir;
    QString path = QStringLiteral(ZELVO_TEST_DATA "/example-profile.xlsx");
    if (std::string(c.workbook) == "broken") {
        path = dir.filePath(QStringLiteral("broken.xlsx"));
        ASSERT_TRUE(zelvo::testing::writeFile(path, "not a workbook"));
    } else if (std::string(c.workbook) == "no-language") {
        zelvo::testing::ProfileBook book = zelvo::testing::smallBook();
        // Only the Language sheet goes, so the profile table still compiles and is sent before the
        // missing texts are found.
        std::erase_if(book.sheets, [](const auto& sheet) { return sheet.name == "Language"; });
        path = dir.filePath(QStringLiteral("small.xlsx"));
        ASSERT_TRUE(zelvo::testing::writeFile(path, zelvo::testing::writeXlsx(book.sheets)));
    }
    scenarios(c.scenarios);

    std::vector<std::string> events;
    UploadHooks hooks;
    hooks.table.starting = [&](const QString& dest, int count, qsizetype) {
        events.push_back("start " + dest.toStdString() + " " + std::to_string(count));
    };
    // An empty pause keeps the test from waiting between chunks.
    hooks.table.pause = [](milliseconds) {};
    hooks.tableEnded = [&](const QString& dest, const TableResult& r) {
        events.push_back("ended " + dest.toStdString() + " " + std::to_string(r.acknowledged));
    };
    hooks.workbookFault = [&](const ProfileError& e) {
        events.push_back("fault " + e.text.toStdString());
    };
    const UploadResult result = uploadProfile(*s_link, path, 6, kPause, hooks);

    EXPECT_EQ(result.end, c.end);
    EXPECT_EQ(result.done(), c.end == UploadEnd::Done);
    EXPECT_EQ(result.message().toStdString(), c.message);
    // A fault is set when the workbook is to blame. When a send stops, the reason is in the
    // table's result instead.
    EXPECT_EQ(result.fault.has_value(),
              c.end == UploadEnd::ProfileFault || c.end == UploadEnd::LanguageFault);
    EXPECT_EQ(events, c.events);
    const ojson received = receivedTables();
    // ASSERT, because the tables are picked by index further down.
    ASSERT_EQ(received.size(), c.tablesReceived);
    for (const ojson& table : received) {
        EXPECT_EQ(table["device_addr"], 6);
        EXPECT_EQ(table["name"], path.section('/', -1).toStdString());
    }
    // The sizes agree with the starts in the case table: 440 bytes make chunks of 200, 200 and 40,
    // and 326 bytes make 200 and 126, so three and two.
    if (c.tablesReceived == 2) {
        EXPECT_EQ(received[0]["Dest"], "Profile");
        EXPECT_EQ(received[1]["Dest"], "Language");
        EXPECT_EQ(result.profileBytes, 440);
        EXPECT_EQ(result.languageBytes, 326);
    }
}

// Scenario counts run on across both tables. The example's profile takes three chunks, so after
// "response:0@38x3" the next reply belongs to the first language chunk: that table ends with 0
// acknowledged and the gateway holds one table.
INSTANTIATE_TEST_SUITE_P(
    Workbooks, UploadTest,
    ::testing::Values(
        UploadCase{"BothTables",
                   "example",
                   {},
                   UploadEnd::Done,
                   "Done!",
                   {"start Profile 3", "ended Profile 3", "start Language 2", "ended Language 2"},
                   2},
        UploadCase{"WorkbookThatDoesNotCompileSendsNothing",
                   "broken",
                   {},
                   UploadEnd::ProfileFault,
                   "Cannot read the profile workbook",
                   {"fault Cannot read the profile workbook"},
                   0},
        // The profile table stays sent; its progress has ended before the fault is told.
        UploadCase{"NoLanguageSheet",
                   "no-language",
                   {},
                   UploadEnd::LanguageFault,
                   "Cannot read the language texts",
                   {"start Profile 2", "ended Profile 2", "fault Cannot read the language texts"},
                   1},
        UploadCase{"ProfileChunkRefused",
                   "example",
                   {"response:0@38x1", "response:1@38x1"},
                   UploadEnd::ProfileSend,
                   "Message error from device",
                   {"start Profile 3", "ended Profile 1"},
                   0},
        UploadCase{"LanguageChunkWithoutReply",
                   "example",
                   {"response:0@38x3", "not-json@38x1"},
                   UploadEnd::LanguageSend,
                   "Device timeout",
                   {"start Profile 3", "ended Profile 3", "start Language 2", "ended Language 0"},
                   1}),
    [](const auto& info) { return std::string(info.param.name); });

// Four chunks are acknowledged, three of the profile and the first of the language table; the
// fifth is refused. The result describes the table that stopped, so acknowledged is 1, not 4.
TEST_F(ProfileUploadTest, TheLastTableSentSaysWhereTheUploadStopped) {
    scenarios({"response:0@38x4", "response:-1@38x1"});
    UploadHooks hooks;
    hooks.table.pause = [](milliseconds) {};
    const UploadResult result = uploadProfile(
        *s_link, QStringLiteral(ZELVO_TEST_DATA "/example-profile.xlsx"), 2, kPause, hooks);
    EXPECT_EQ(result.end, UploadEnd::LanguageSend);
    EXPECT_EQ(result.dest, kLanguageDest);
    EXPECT_EQ(result.table.end, TableEnd::Refused);
    EXPECT_EQ(result.table.acknowledged, 1);
    ASSERT_TRUE(result.table.lastReply);
    EXPECT_TRUE(result.table.lastReply->contains("\"response\":-1"))
        << result.table.lastReply->toStdString();
}

// The response must be a number equal to 0, so 0.0 passes, while the string "0" and null are
// refusals because the member is there. NoReply covers the rest: no such member, JSON that is not
// an object, cut-off JSON, an empty line and a link failure.
TEST(ChunkVerdict, OnlyTheNumberZeroAcknowledges) {
    struct Case {
        // Holds either the text of a reply or the reason there is none.
        Reply reply;
        TableEnd end;
    };
    const Case cases[] = {
        {QStringLiteral("{\"cmd\":38,\"response\":0}\r\n"), TableEnd::Acknowledged},
        {QStringLiteral("{\"response\": 0.0}"), TableEnd::Acknowledged},
        {QStringLiteral("{\"response\":1}"), TableEnd::Refused},
        {QStringLiteral("{\"response\":-2}"), TableEnd::Refused},
        {QStringLiteral("{\"response\":\"0\"}"), TableEnd::Refused},
        {QStringLiteral("{\"response\":null}"), TableEnd::Refused},
        {QStringLiteral("{\"cmd\":38}"), TableEnd::NoReply},
        {QStringLiteral("[{\"response\":0}]"), TableEnd::NoReply},
        {QStringLiteral("0"), TableEnd::NoReply},
        {QStringLiteral("\r\n"), TableEnd::NoReply},
        {QStringLiteral("{\"response\":0"), TableEnd::NoReply},
        {LinkFailure::TimeOut, TableEnd::NoReply},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chunkVerdict(c.reply), c.end)
            << (c.reply ? *c.reply : QStringLiteral("<none>")).toStdString();
}

} // namespace
} // namespace zelvo::settings
