// The apply sequence against the simulated gateway on a pseudo-terminal: wire order, stop
// rules, replies that confirm nothing, and the controller write values of each kind of row.
#include "../gateway_suite.h"
#include "settings/sequences/apply.h"
#include "settings/sequences/review.h"

#include <QRegularExpression>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace zelvo::settings {
namespace {

// Runs apply() and review() against one gateway and one link shared by the tests of a suite. Since
// these outlive a test, SetUp puts the gateway back to its default state, rereads the records and
// empties the request log before each one. run() collects what the hooks report, while sent(),
// commands() and writeFor() read what the gateway received.
class ApplyTest : public zelvo::testing::GatewaySuite {
protected:
    static void SetUpTestSuite() {
        sim::Options options;
        // Successful runs with Modbus end in a restart, and the next useState waits for the
        // gateway to come back, so the restart is kept as short as possible.
        options.restartMs = 1;
        startSuite(options, Open::AsTheWindow);
    }

    void SetUp() override {
        zelvo::testing::GatewaySuite::SetUp();
        // A fatal assertion in the base SetUp leaves just that function. Without this check,
        // useState would go on to use a gateway or link that may not have been set up.
        if (HasFatalFailure())
            return;
        useState(sim::SimulatedGateway::defaultState());
    }

    // Gives the gateway `state` and reads the records the sequence needs from it.
    void useState(const ojson& state) {
        // Comes before the reads below: a scenario left by the previous test could otherwise spoil
        // the replies from which the snapshot is built.
        s_gateway->clearScenario();
        // A restart the last test asked for lasts a millisecond; a bound keeps a gateway that
        // never comes back from hanging the run.
        ASSERT_TRUE(s_gateway->waitUntilBack(std::chrono::seconds(10)));
        s_gateway->setState(state);
        DeviceSnapshot& snap = s_link->snapshot();
        // The controller list has its own decoder, which fills both the entries and their groups;
        // the other records are plain JSON taken from the reply's "arg". The progress text is
        // dropped.
        const auto list =
            JsonDecodeChunk(*s_link->WriteCmd(fixedRequest(11)), [](const QString&) {});
        ASSERT_TRUE(list);
        snap.Jcmd11Full = *list;
        snap.Jcmd21 = record(21);
        snap.Jcmd13 = record(13);
        modbus = record(36);
        // Has to come last. The reads above are requests too, and would otherwise show up in
        // commands() ahead of those the sequence sends.
        s_gateway->clearRequests();
    }
    // Sends a read command and returns the reply's "arg", or an empty object when the reply has
    // none. It goes into the request log like any other request, so callers clear the log
    // afterwards.
    static ojson record(int cmd) {
        const ojson reply = ojson::parse(s_link->WriteCmd(fixedRequest(cmd))->toStdString());
        return reply.value("arg", ojson::object());
    }

    // What an untouched wizard would write.
    ApplyPlan untouched(bool withModbus = true) const {
        // Builds the plan from the snapshot alone, so tests change just the fields they are about.
        // Without Modbus the optional stays empty, which also means that no restart is expected.
        const DeviceSnapshot& snap = s_link->snapshot();
        ApplyPlan plan;
        plan.rows = rowsFromList(snap.Jcmd11Full);
        if (withModbus)
            plan.modbus = modbusFromRecord(modbus);
        plan.clock = clockFromRecord(snap.Jcmd13);
        plan.network = networkFromRecord(snap.Jcmd21);
        return plan;
    }

    // Applies the plan and keeps what the hooks report. keepGoing is left unset, so nothing
    // interrupts the sequence. The two lists are appended to, not reset, so a test that runs more
    // than once must clear them itself.
    ApplyResult run(const ApplyPlan& plan) {
        ApplyHooks hooks;
        hooks.invalidComPort = [this](int index) { invalid.push_back(index); };
        hooks.step = [this](const StepReport& r) { reports.push_back(r); };
        return apply(*s_link, plan, hooks);
    }

    // The parsed requests in the order the gateway received them. A log entry also holds the "raw"
    // text, which tests read straight from the gateway when the exact bytes matter.
    static std::vector<ojson> sent() {
        std::vector<ojson> out;
        for (const ojson& entry : s_gateway->requests())
            out.push_back(entry["request"]);
        return out;
    }
    static std::vector<int> commands() {
        std::vector<int> out;
        // A request that is not an object, or has no "cmd", becomes -1, so it shows up as a
        // mismatch instead of throwing.
        for (const ojson& r : sent())
            out.push_back(r.is_object() ? r.value("cmd", -1) : -1);
        return out;
    }
    static std::vector<int> expected(std::initializer_list<int> tail, int controllers = 14) {
        // One command 12 per controller, then the tail. The default gateway lists 14 controllers,
        // so expected({14, 22}) is fourteen 12s followed by the commands 14 and 22, sixteen in
        // all.
        std::vector<int> out(static_cast<size_t>(controllers), 12);
        out.insert(out.end(), tail);
        return out;
    }
    // The controller write for the list entry at `index`.
    static ojson writeFor(int index) {
        // Each controller goes out in a request of its own, numbered from 1: list entry 10 is the
        // one with chunk_index 11. The command is compared first because other requests need not
        // have a chunk_index. The result is null when the entry was not written.
        for (const ojson& r : sent())
            if (r.value("cmd", 0) == 12 && r["arg"]["chunk_index"] == index + 1)
                return r["arg"]["controllers"][0];
        return {};
    }
    // The Modbus record as the gateway sent it: untouched() derives the plan's settings from it,
    // and review() compares them with it.
    ojson modbus;
    // List indexes of the controllers whose port was refused, in the order reported.
    std::vector<int> invalid;
    // One report per exchange, which lets tests use its size as a count of exchanges.
    std::vector<StepReport> reports;
};

TEST_F(ApplyTest, WithModbusEveryControllerThenModbusClockNetworkRestart) {
    const ApplyResult result = run(untouched());
    EXPECT_EQ(result.end, ApplyEnd::Restarted);
    EXPECT_EQ(result.message(), "Application restart!");
    EXPECT_EQ(commands(), expected({37, 14, 22, 31}));
    // The numbering starts at 1 and the total stays at 14 in each write, so the gateway can tell
    // where the list ends.
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(sent()[static_cast<size_t>(i)]["arg"]["chunk_index"], i + 1);
        EXPECT_EQ(sent()[static_cast<size_t>(i)]["arg"]["chunk_num"], 14);
    }
    EXPECT_EQ(sent().back(), ojson::parse(R"({"cmd": 31, "arg": {"emulate_hard_reset": true}})"));
    // Checks the text on the wire and not just the parsed value: the "js " prefix, a space after
    // each colon and comma separator, and a closing carriage return.
    EXPECT_EQ(s_gateway->requests().back()["raw"],
              "js {\"cmd\": 31, \"arg\": {\"emulate_hard_reset\": true}}\r");
    // 14 controllers plus Modbus, clock, network and restart.
    EXPECT_EQ(reports.size(), 18u);
    EXPECT_EQ(s_link->snapshot().deltatime, 0);
}

// Asked before each exchange: a "no" ends the sequence there, after the exchange under way,
// wherever it comes (the clock and the restart, whose replies are not read, too).
TEST_F(ApplyTest, KeepGoingSaysNoAndNothingFurtherIsSent) {
    // Stops before anything is sent, among the controllers, just before Modbus, just before the
    // clock, and just before the restart.
    for (const size_t exchanges : {size_t(0), size_t(3), size_t(14), size_t(15), size_t(17)}) {
        // Each pass needs an empty request log and a gateway in its default state, since the
        // writes of the pass before have already reached it.
        useState(sim::SimulatedGateway::defaultState());
        reports.clear();
        ApplyHooks hooks;
        hooks.step = [this](const StepReport& r) { reports.push_back(r); };
        // The step hook adds one report per exchange, so this answers yes exactly as many times as
        // exchanges are wanted. With 3 it agrees at sizes 0, 1 and 2 and refuses at 3; with 0 it
        // refuses at once.
        hooks.keepGoing = [this, exchanges] { return reports.size() < exchanges; };
        const ApplyResult result = apply(*s_link, untouched(), hooks);
        EXPECT_EQ(result.end, ApplyEnd::Stopped) << exchanges;
        EXPECT_TRUE(result.interrupted);
        // No step failed, so there is none to name; the interrupted flag is what tells this end
        // from a refusal.
        EXPECT_FALSE(result.stoppedAt);
        std::vector<int> all = expected({37, 14, 22, 31});
        // The full sequence cut to the exchanges allowed: 15 keeps the fourteen 12s and the 37.
        all.resize(exchanges);
        EXPECT_EQ(commands(), all) << exchanges;
    }
}

TEST_F(ApplyTest, WithoutModbusNoRestartAndDone) {
    // Set to a nonzero value first, so that the 0 expected below can come only from the clock
    // write.
    s_link->snapshot().deltatime = 120;
    const ApplyResult result = run(untouched(false));
    EXPECT_EQ(result.end, ApplyEnd::Done);
    EXPECT_EQ(result.message(), "Done!");
    EXPECT_EQ(commands(), expected({14, 22}));
    EXPECT_EQ(s_link->snapshot().deltatime, 0);
}

TEST_F(ApplyTest, UntouchedWriteKeepsTheGatewaysState) {
    // Taken before the run, to compare with what the gateway holds after the writes. This catches
    // a value that is altered on its way from record to plan to request.
    const ojson before = s_gateway->state();
    run(untouched());
    const ojson after = s_gateway->state();
    EXPECT_EQ(after["network"], before["network"]);
    EXPECT_EQ(after["modbus"]["ports_rtu"], before["modbus"]["ports_rtu"]);
    EXPECT_EQ(after["modbus"]["modbus_tcp"], before["modbus"]["modbus_tcp"]);
    // Compares by position, so a controller written to the wrong list entry shows up as well as a
    // changed value.
    for (size_t i = 0; i < before["controllers"].size(); ++i) {
        EXPECT_EQ(after["controllers"][i]["unit_name"], before["controllers"][i]["unit_name"]);
        EXPECT_EQ(after["controllers"][i]["com_port"], before["controllers"][i]["com_port"]) << i;
        EXPECT_EQ(after["controllers"][i]["online"], before["controllers"][i]["online"]) << i;
    }
}

// One way for the sequence to fail. The expected wire is controllersSent times command 12 followed
// by wire, and the last command in it is the one that failed.
struct StopCase {
    const char* name;
    std::vector<const char*> scenarios;
    std::vector<int> wire; // after the 12s that went out
    int controllersSent;
    ApplyStep step;
    StepOutcome outcome;
    const char* message;
};

// Inherits the fixture's gateway handling; gtest runs it as a suite of its own, with its own
// shared gateway and link.
class ApplyStopTest : public ApplyTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(ApplyStopTest, StopsAndNeverClaimsSuccess) {
    const StopCase& c = GetParam();
    std::vector<sim::Scenario> list;
    for (const char* t : c.scenarios)
        list.push_back(*sim::parseScenario(QString::fromLatin1(t)));
    // Set after SetUp has read the records, so the scenarios meet only the requests of the
    // sequence.
    s_gateway->setScenarios(list);
    const ApplyResult result = run(untouched());
    EXPECT_EQ(result.end, ApplyEnd::Stopped);
    // Fatal, because the lines below dereference it.
    ASSERT_TRUE(result.stoppedAt);
    EXPECT_EQ(result.stoppedAt->step, c.step);
    EXPECT_EQ(result.stoppedAt->outcome, c.outcome);
    // Controller and network failures share one message, so the step has to be checked separately
    // above.
    EXPECT_EQ(result.message(), c.message);
    std::vector<int> wire(static_cast<size_t>(c.controllersSent), 12);
    wire.insert(wire.end(), c.wire.begin(), c.wire.end());
    // An exact comparison: any request after the failing one, the restart above all, would make
    // the list longer.
    EXPECT_EQ(commands(), wire);
}

// Each kind of write whose reply matters fails in two ways: the gateway refuses with -1, or its
// reply cannot be parsed and so confirms nothing. In the first case the scenarios answer the first
// command 12 with 0 and the second with -1, hence two controllers sent. The names become test
// names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyStopTest,
                         ::testing::Values(StopCase{"SecondControllerRefused",
                                                    {"response:0@12x1", "response:-1@12x1"},
                                                    {},
                                                    2,
                                                    ApplyStep::Controller,
                                                    StepOutcome::Refused,
                                                    "Error writing device configuration"},
                                           StopCase{"ModbusRefused",
                                                    {"response:-1@37"},
                                                    {37},
                                                    14,
                                                    ApplyStep::Modbus,
                                                    StepOutcome::Refused,
                                                    "Error writing modbus parameters"},
                                           StopCase{"NetworkRefused",
                                                    {"response:-1@22"},
                                                    {37, 14, 22},
                                                    14,
                                                    ApplyStep::Network,
                                                    StepOutcome::Refused,
                                                    "Error writing device configuration"},
                                           StopCase{"ControllerReplyNotJson",
                                                    {"not-json@12x1"},
                                                    {},
                                                    1,
                                                    ApplyStep::Controller,
                                                    StepOutcome::Unconfirmed,
                                                    "Error writing device configuration"},
                                           StopCase{"ModbusReplyNotJson",
                                                    {"not-json@37"},
                                                    {37},
                                                    14,
                                                    ApplyStep::Modbus,
                                                    StepOutcome::Unconfirmed,
                                                    "Error writing modbus parameters"},
                                           StopCase{"NetworkReplyNotJson",
                                                    {"not-json@22"},
                                                    {37, 14, 22},
                                                    14,
                                                    ApplyStep::Network,
                                                    StepOutcome::Unconfirmed,
                                                    "Error writing device configuration"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplyTest, OtherStatusCodesCountAsSuccessAndTheClockReplyIsNotRead) {
    // Only -1 counts as a refusal: -2 for Modbus and 5 for the controllers let the sequence go on.
    // The clock does get a -1, which would stop the sequence if its reply were read.
    scenarios({"response:-2@37", "response:-1@14", "response:5@12"});
    const ApplyResult result = run(untouched());
    EXPECT_EQ(result.end, ApplyEnd::Restarted);
    EXPECT_EQ(commands(), expected({37, 14, 22, 31}));
}

// A plant file goes with its plant: uploaded first onto a gateway that holds that plant, and
// onto one that holds another (a replacement) right after the plant write that gives it the
// plant's name and password, which the upload then carries.
TEST_F(ApplyTest, ThePlantFileIsUploadedOnceTheGatewayHoldsItsPlant) {
    // Covers the order of the plant write, command 20, and the file upload, command 34. The upload
    // carries a plant name and password, which must match what the gateway holds at that moment; a
    // gateway with another plant therefore has to get the 20 first.
    struct Case {
        const char* what;
        bool ownPlant;         // the gateway holds a plant of its own, not the file's
        const char* scenario;  // empty: none
        std::vector<int> wire; // up to the first controller write
        ApplyEnd end;
        const char* line; // a part of the result's line
    };
    const Case cases[] = {
        {"the same plant",
         false,
         "",
         {34, 20, 27, 19, 12},
         ApplyEnd::Restarted,
         "Application restart!"},
        {"a replacement with a plant of its own",
         true,
         "",
         {20, 34, 27, 19, 12},
         ApplyEnd::Restarted,
         "Application restart!"},
        {"a replacement that refuses the file all the same",
         true,
         "response:1@34",
         {20, 34},
         ApplyEnd::Stopped,
         "Wrong password or name: the gateway refused the plant file for plant \"Demo plant\": "
         "plant file upload (command 34) refused by the gateway (wrong plant name or password), "
         "auth_status 1. Check that the plant file is the one of plant \"Demo plant\""},
    };
    // The plant the file belongs to. In the first case the gateway already holds it.
    const ojson demo = sim::SimulatedGateway::defaultState()["plant"];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ojson state = sim::SimulatedGateway::defaultState();
        if (c.ownPlant) {
            state["plant"]["plant_name"] = "Plant B";
            state["plant"]["plant_password"] = "B secret";
        }
        // A known earlier file, so the end of the test can tell a replaced file from one left
        // alone.
        state["plant_file"] = QByteArray("old file").toBase64().toStdString();
        useState(state);
        DeviceSnapshot& snap = s_link->snapshot();
        // useState does not read these two records, and the plan needs them for its plant and
        // cloud parts.
        snap.Jcmd19 = record(19);
        snap.Jcmd26 = record(26);
        // Drops the two reads just made, so that the wire starts with the sequence's first
        // request.
        s_gateway->clearRequests();
        if (*c.scenario)
            scenarios({c.scenario});

        // Modbus is part of this plan, which is why the successful cases end in a restart.
        ApplyPlan plan = untouched();
        plan.plant = plantFromRecord(snap.Jcmd19);
        // The plan asks for the file's plant in each case. When the gateway holds "Plant B", this
        // turns the plan into a replacement.
        plan.plant->name = QString::fromStdString(demo["plant_name"].get<std::string>());
        plan.plant->password = QString::fromStdString(demo["plant_password"].get<std::string>());
        plan.cloud = cloudFromRecord(snap.Jcmd26);
        const QByteArray file("plant file of Demo plant");
        // The upload repeats the plan's name and password, so it fits the gateway once the plant
        // write has gone through.
        plan.plantFile = PlantFileUpload{file, plan.plant->name, plan.plant->password};
        const ApplyResult result = run(plan);

        EXPECT_EQ(result.end, c.end);
        EXPECT_TRUE(result.line().startsWith(QString::fromUtf8(c.line)))
            << result.line().toStdString();
        std::vector<int> wire = commands();
        // Keeps just the start of the sequence, up to the length of the expected list. The smaller
        // size is used so that a sequence that ended early stays short and fails the comparison,
        // rather than being padded with zeros.
        wire.resize(std::min(wire.size(), c.wire.size()));
        EXPECT_EQ(wire, c.wire);
        for (const ojson& request : sent())
            if (request.value("cmd", 0) == 34) {
                EXPECT_EQ(request["arg"]["plant_name"], demo["plant_name"]);
                EXPECT_EQ(request["arg"]["plant_password"], demo["plant_password"]);
            }
        const ojson after = s_gateway->state();
        // Holds for the refused upload too: the plant write went out before it, so the gateway has
        // the new name while still keeping the old file.
        EXPECT_EQ(after["plant"]["plant_name"], demo["plant_name"]);
        EXPECT_EQ(after["plant_file"], c.end == ApplyEnd::Stopped
                                           ? QByteArray("old file").toBase64().toStdString()
                                           : file.toBase64().toStdString());
    }
}

// Modbus settings that could not be read are not written, and neither the review nor the result
// lets that pass for "Done!".
TEST_F(ApplyTest, ModbusThatCouldNotBeReadIsSaidInTheReviewAndTheResult) {
    // The plan has no Modbus settings, as when the user leaves them out; modbusUnread adds the
    // reason, and that is what changes the wording from a plain "Done!".
    ApplyPlan plan = untouched(false);
    plan.modbusUnread = LinkFailure::TimeOut;
    // There is no Modbus record to compare with, so an empty value takes its place.
    const QStringList lines = review(s_link->snapshot(), plan, ojson());
    EXPECT_TRUE(lines.contains("Modbus: its settings could not be read in 3 tries (time-out): "
                               "they are not written, and the gateway is not restarted"))
        << lines.join('\n').toStdString();
    EXPECT_FALSE(lines.contains("Then the gateway restarts."));

    const ApplyResult result = run(plan);
    EXPECT_EQ(result.end, ApplyEnd::Done);
    EXPECT_EQ(result.message(), "Done, except Modbus: its settings could not be read (time-out), "
                                "so they were not written and the gateway was not restarted.");
    // No 37 and no 31: settings that were never read are not written, and without that write there
    // is no restart.
    EXPECT_EQ(commands(), expected({14, 22}));
}

// Rows of the default gateway by list index: 1 Pump A (Com 1), 2 Virtual meter (enabled),
// 10 Custom RTU (bus 1, address 17), 11 Custom TCP (192.168.1.10), 12 Virtual probe
// (disabled), 13 Spare (custom-capable, off).
struct WireCase {
    // Group and position find the row in the plan, while index is the entry's place in the
    // gateway's list, which decides its chunk. Custom RTU is the second row of group 4 but entry
    // 10 of the list.
    const char* name;
    int group, position, index;
    ControllerEdit edit;
    bool online;
    long long addr, port, ble;
    bool warns;
};

class WireValuesTest : public ApplyTest, public ::testing::WithParamInterface<WireCase> {};

TEST_P(WireValuesTest, ControllerWriteCarries) {
    const WireCase& c = GetParam();
    ApplyPlan plan = untouched(false);
    ControllerEdit& row = plan.rows[static_cast<size_t>(c.group)][static_cast<size_t>(c.position)];
    // Saved before the row is overwritten: the cases leave the name empty, and an empty name would
    // bring its own rule into play.
    const QString name = row.name;
    row = c.edit;
    if (row.name.isEmpty())
        row.name = name;
    EXPECT_EQ(run(plan).end, ApplyEnd::Done);
    // Picks this controller's write out of all 14, since the untouched rows are sent as well.
    const ojson w = writeFor(c.index);
    EXPECT_EQ(w["online"], c.online);
    EXPECT_EQ(w["device_addr"], c.addr);
    EXPECT_EQ(w["com_port"], c.port);
    EXPECT_EQ(w["BleAdd"], c.ble);
    EXPECT_EQ(w["EraseSection"], 0);
    // The hook must name the refused entry once, and must stay silent for the others, including
    // those whose address is not a number.
    EXPECT_EQ(invalid, c.warns ? std::vector<int>{c.index} : std::vector<int>{});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WireValuesTest,
    ::testing::Values(
        WireCase{"VirtualEnabled", 4, 0, 2, {{}, {}, 1, 0, {}, {}}, true, 0, 0, 0, false},
        WireCase{"VirtualDisabled", 4, 3, 12, {{}, {}, 0, 0, {}, {}}, false, 0, 0, 0, false},
        WireCase{"RealNotCustom", 1, 0, 1, {{}, {}, 2, 0, {}, {}}, false, 0, 0, 0, false},
        WireCase{
            "CustomOnSerialPort2", 4, 1, 10, {{}, {}, 2, 1, "17", "2"}, false, 17, 12, 17, false},
        WireCase{"CustomAtAnAddress",
                 4,
                 4,
                 13,
                 {{}, {}, 2, 1, "4", "192.168.1.10"},
                 false,
                 4,
                 3232235786LL,
                 4,
                 false},
        WireCase{
            "CustomAddressNotANumber", 4, 1, 10, {{}, {}, 2, 1, "x7", "3"}, false, 0, 13, 0, false},
        // Refused port: the entry keeps its earlier port (and the gateway its address).
        WireCase{"CustomPortUnsetAddress",
                 4,
                 2,
                 11,
                 {{}, {}, 2, 1, "9", "0.0.0.0"},
                 false,
                 9,
                 3232235786LL,
                 9,
                 true},
        WireCase{"CustomSwitchedOff", 4, 1, 10, {{}, {}, 2, 0, "17", "1"}, false, 0, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ApplyTest, NamesReachTheirControllerAndAnEmptyNameKeepsTheGatewaysOwn) {
    ApplyPlan plan = untouched(false);
    plan.rows[1][0].name = QStringLiteral("Pompe \"A\" é");
    plan.rows[1][0].serialNumber = QStringLiteral("");
    // With the name cleared, the gateway's own "Pump C" goes out instead, and the serial number
    // typed beside it is dropped: "ignored" is sent as an empty text.
    plan.rows[1][2].name.clear();
    plan.rows[1][2].serialNumber = QStringLiteral("ignored");
    run(plan);
    // Compares parsed values, so it holds however the accent was written on the wire; the raw text
    // is searched for that below.
    EXPECT_EQ(writeFor(1)["unit_name"], "Pompe \"A\" é");
    EXPECT_EQ(writeFor(1)["serial_number"], "");
    EXPECT_EQ(writeFor(5)["unit_name"], "Pump C");
    EXPECT_EQ(writeFor(5)["serial_number"], "");
    EXPECT_EQ(s_gateway->state()["controllers"][1]["unit_name"], "Pompe \"A\" é");
    bool escaped = false;
    for (const ojson& e : s_gateway->requests())
        escaped = escaped ||
                  e["raw"].get<std::string>().find(R"(Pompe \"A\" \u00e9)") != std::string::npos;
    EXPECT_TRUE(escaped);
}

TEST_F(ApplyTest, ReviewListsOnlyWhatChanges) {
    ApplyPlan plan = untouched();
    // Before any edit, the first two lines must say that nothing changes. This shows that the trip
    // from record to plan loses nothing that the review would take for a change.
    EXPECT_EQ(review(s_link->snapshot(), plan, modbus).mid(0, 2).join('|').toStdString(),
              "Controllers: no change|Modbus: no change");
    // One edit for each part the review covers: a name, a virtual device, a custom port, a Modbus
    // value and the network.
    plan.rows[1][1].name = QStringLiteral("Pump 2");
    plan.rows[4][0].virt = 0;
    plan.rows[4][1].port = QStringLiteral("192.168.1.20");
    plan.modbus->bootDelay = 45;
    // The static values stay in the plan, but the new side of the line shows just "Dynamic
    // (DHCP)", as they no longer apply.
    plan.network.dhcp = true;
    const QStringList lines = review(s_link->snapshot(), plan, modbus);
    EXPECT_TRUE(lines.contains(R"(Com 1 Addr. 2 "Pump B": name "Pump B" → "Pump 2")"))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(R"(Devices Addr. 1 "Virtual meter": virtual device on → off)"));
    EXPECT_TRUE(lines.contains(R"(Devices Addr. 2 "Custom RTU": port bus 1 → 192.168.1.20)"));
    EXPECT_TRUE(lines.contains("Modbus Delay after boot: 30 → 45"));
    EXPECT_TRUE(lines.contains("IP address: Static 192.168.1.50, netmask 255.255.255.0, gateway "
                               "192.168.1.1, Dns 192.168.1.1, 9.9.9.9 → Dynamic (DHCP)"));
    EXPECT_TRUE(lines.contains(
        "Clock: the computer's time, daylight saving Eu, time zone UTC+01:00, sync with cloud on"));
    EXPECT_TRUE(sent().empty()); // the review sends nothing
}

TEST_F(ApplyTest, ReviewShowsTheNetworkOldAndNewAndWarnsOfAGatewayOutsideTheSubnet) {
    // Each case replaces the whole network part of the plan, which is then compared with the
    // gateway's static 192.168.1.50.
    struct Case {
        const char* what;
        NetworkSettings network;
        const char* line;
        const char* warning; // empty: none
    };
    const Case cases[] = {
        {"untouched",
         {false, "192.168.1.50", "255.255.255.0", "192.168.1.1", "192.168.1.1", "9.9.9.9"},
         "IP address: no change",
         ""},
        {"new address, same subnet",
         {false, "192.168.1.60", "255.255.255.0", "192.168.1.1", "192.168.1.1", "9.9.9.9"},
         "IP address: Static 192.168.1.50, netmask 255.255.255.0, gateway 192.168.1.1, Dns "
         "192.168.1.1, 9.9.9.9 → Static 192.168.1.60, netmask 255.255.255.0, gateway 192.168.1.1, "
         "Dns 192.168.1.1, 9.9.9.9",
         ""},
        {"narrower netmask leaves the gateway out",
         {false, "192.168.1.50", "255.255.255.192", "192.168.1.254", "192.168.1.1", "9.9.9.9"},
         "IP address: Static 192.168.1.50, netmask 255.255.255.0, gateway 192.168.1.1, Dns "
         "192.168.1.1, 9.9.9.9 → Static 192.168.1.50, netmask 255.255.255.192, gateway "
         "192.168.1.254, Dns 192.168.1.1, 9.9.9.9",
         "Warning: gateway 192.168.1.254 is outside the subnet of 192.168.1.50 with netmask "
         "255.255.255.192; the gateway will not reach anything beyond its own network"},
        {"DHCP",
         {true, "0.0.0.0", "", "10.9.9.9", "", ""},
         "IP address: Static 192.168.1.50, netmask 255.255.255.0, gateway 192.168.1.1, Dns "
         "192.168.1.1, 9.9.9.9 → Dynamic (DHCP)",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ApplyPlan plan = untouched();
        plan.network = c.network;
        const QStringList lines = review(s_link->snapshot(), plan, modbus);
        // Takes both kinds of line, so a warning that should not be there makes the comparison
        // below fail.
        const QStringList network = lines.filter(QRegularExpression("^(IP address|Warning):"));
        QStringList expected{QString::fromUtf8(c.line)};
        if (*c.warning)
            expected << QString::fromUtf8(c.warning);
        EXPECT_EQ(network, expected) << lines.join('\n').toStdString();
        // The warning comes with the network line, before the clock's.
        EXPECT_EQ(lines.indexOf(expected.back()) + 1,
                  lines.indexOf(QRegularExpression("Clock: .*")));
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(ApplyTest, ReviewNamesTheCustomDeviceWhoseFieldsCannotBeWrittenAsTyped) {
    ApplyPlan plan = untouched(false);
    // Neither field can be written: "x7" is not a number, and "bus9" is neither a port number nor
    // an IP address.
    plan.rows[4][1].address = QStringLiteral("x7");
    plan.rows[4][1].port = QStringLiteral("bus9");
    const QStringList lines = review(s_link->snapshot(), plan, modbus);
    // value(0) gives an empty string when no line matches, so a missing line fails the check below
    // instead of reading past the end of the list.
    const QString line = lines.filter(QStringLiteral("Custom RTU")).value(0);
    EXPECT_TRUE(line.startsWith(
        R"(Devices Addr. 2 "Custom RTU": address 17 → 0 ("x7" is not a whole number), )"
        R"(Invalid com port in custom device: "bus9")"))
        << lines.join('\n').toStdString();
}

} // namespace
} // namespace zelvo::settings
