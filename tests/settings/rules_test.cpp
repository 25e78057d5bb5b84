// The rules the pages and the command-line client share: plant identity and cloud requests,
// the custom device's port codec, Autoaddress, refresh counting, status texts, which
// controllers take a profile, the words for an action that stopped.
#include "settings/sequences/action.h"
#include "settings/groups/plant.h"
#include "settings/sequences/profile_upload.h"
#include "settings/documents/settings_reader.h"
#include "settings/groups/values.h"
#include "settings/sequences/list_refresh.h"

#include <gtest/gtest.h>

namespace zelvo::settings {
namespace {

// Exercises the rules on plain values, without a gateway: records and lists are built in place,
// passed to the rule functions, and the resulting flags, texts and requests compared. Several
// tests follow one value through more than one function, such as a port decoded, shown and encoded
// again, or one typed text judged by the page's check, the settings file and the apply. This
// record is the gateway's side of the plant tests: they derive an identity from it, change a field
// and see what would be sent.
const ojson kPlant = {{"plant_name", "Demo plant"}, {"plant_password", "demo1234"},
                      {"plant_cat", "Dairy"},       {"unit_name", "Boiler room"},
                      {"plant_part_num", "SN-0001"}, {"plant_id", "P-1"},
                      {"vendor_id", "V-9"}};

// The limit is 20 bytes of UTF-8, not 20 characters. The euro sign takes three bytes, so six of
// them with two letters make 20 and pass, while seven make 21 and are refused. The backslash is
// allowed although the slash is not.
TEST(PlantRules, NameRule) {
    const std::pair<QString, bool> cases[] = {
        {QString(20, u'a'), true},
        {QString(21, u'a'), false},
        {QString(6, QChar(0x20AC)) + "ab", true}, // 18 + 2 bytes
        {QString(7, QChar(0x20AC)), false},       // 7 characters, 21 bytes
        {"a\\b", true},
        {"a/b", false},
        {"a#b", false},
        {"a\"b", false},
        {"a'b", false},
        {"", false},
    };
    for (const auto& [name, accepted] : cases)
        EXPECT_EQ(plantNameAccepted(name), accepted) << name.toStdString();
}

TEST(PlantRules, EveryRefusedFieldIsNamedAtOnce) {
    // Three fields are bad at once and all three have to be marked: the check doesn't stop at the
    // first, so the user can correct them together.
    const PlantCheck check = checkPlant({"bad/name", "", "Dairy", "", "SN"});
    EXPECT_FALSE(check.name);
    EXPECT_FALSE(check.password);
    EXPECT_FALSE(check.unitName);
    EXPECT_FALSE(check.ok());
    EXPECT_TRUE(checkPlant(plantFromRecord(kPlant)).ok());
}

TEST(PlantRules, ANewNameOrPasswordGivesUpThePlantId) {
    struct Case {
        const char* what;
        PlantIdentity plant;
        bool newPlant;
    };
    const PlantIdentity same = plantFromRecord(kPlant);
    // One field differs in each copy, so a wrong answer points at the field that caused it. The
    // category is the one that may change without costing the plant its ID.
    PlantIdentity renamed = same, newPassword = same, newCategory = same;
    renamed.name = "Other";
    newPassword.password = "x";
    newCategory.category = "Cheese";
    const Case cases[] = {{"same", same, false},
                          {"renamed", renamed, true},
                          {"new password", newPassword, true},
                          {"new category", newCategory, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(makesNewPlant(kPlant, c.plant), c.newPlant);
        const ojson sent = ojson::parse(plantWrite(c.plant, kPlant).toStdString());
        // For a new plant the member stays in the request with an empty text; it is not left out.
        EXPECT_EQ(sent["arg"]["plant_id"], c.newPlant ? "" : "P-1");
    }
}

TEST(PlantRules, RequestsAsSaveConfigSendsThem) {
    PlantIdentity plant = plantFromRecord(kPlant);
    plant.category = "Cheese";
    // Compared as text and not as parsed JSON, which fixes the order of the members and the
    // spacing too.
    EXPECT_EQ(plantWrite(plant, kPlant),
              "{\"cmd\": 20, \"arg\": {\"plant_name\": \"Demo plant\", \"plant_password\": "
              "\"demo1234\", \"plant_cat\": \"Cheese\", \"plant_part_num\": \"SN-0001\", "
              "\"plant_id\": \"P-1\", \"vendor_id\": \"V-9\", \"unit_name\": \"Boiler room\"}}");
    // Unlike the plant ID, an empty vendor ID is dropped from the request altogether.
    ojson noVendor = kPlant;
    noVendor["vendor_id"] = "";
    EXPECT_EQ(ojson::parse(plantWrite(plant, noVendor).toStdString())["arg"].contains("vendor_id"),
              false);

    const ojson cloudRecord = {{"cloud_enabled", 1}, {"mqtt_send_haccp", false}};
    // The edited values come from the first argument and the rest from the gateway's record:
    // `cloud_enabled` and `mqtt_send_haccp` go back as they were read. Members the record lacks,
    // such as `mqtt_send_alive`, are sent as null, but `mqtt_send_reconnected` is true even
    // without one.
    EXPECT_EQ(cloudWrite({false, "mqtt.example", true}, cloudRecord),
              "{\"cmd\": 27, \"arg\": {\"cloud_enabled\": 1, \"use_default_broker\": false, "
              "\"custom_broker\": \"mqtt.example\", \"mqtt_send_haccp\": false, "
              "\"mqtt_send_all_reg\": true, \"mqtt_send_alive\": null, "
              "\"mqtt_send_first_connection\": null, \"mqtt_send_reconnected\": true}}");
}

TEST(PlantRules, StatusTextsAndReplies) {
    EXPECT_EQ(internetStatusFor(0).text, "Internet Status: Connected to Zelvo");
    EXPECT_FALSE(internetStatusFor(0).red);
    EXPECT_EQ(internetStatusFor(-2).text, "Ethernet cable not connected");
    // A code with no text of its own gets this fallback and is shown in red.
    EXPECT_EQ(internetStatusFor(7).text, "boo");
    EXPECT_TRUE(internetStatusFor(7).red);
    EXPECT_EQ(decodeStatusReply(QString("{\"cmd\":30,\"response\":-3}")), -3);
    // A number too large for an int is held at INT_MAX instead of wrapping round to a code that
    // means something else.
    EXPECT_EQ(decodeStatusReply(QString("{\"cmd\":30,\"response\":99999999999}")), INT_MAX);
    // A reply without `response` gives no code at all, which keeps it apart from 0, the code for
    // connected.
    EXPECT_FALSE(decodeStatusReply(QString("{\"cmd\":30}")).has_value());
    EXPECT_FALSE(decodeStatusReply(Reply(LinkFailure::TimeOut)).has_value());
}

TEST(PlantRules, ExportProposalStaysOneFileName) {
    EXPECT_EQ(proposedExportName("Boiler room"), "Zelvo Boiler room config.bin");
    // The dots may stay because the fixed word in front keeps them from starting the name; it is
    // the slashes that have to go.
    EXPECT_EQ(proposedExportName("../../etc/x"), "Zelvo .._.._etc_x config.bin");
    EXPECT_EQ(proposedExportName("a\\b\nc"), "Zelvo a_b_c config.bin");
}

// One codec for a custom device's port: what the page and `controllers` show, what the
// apply writes back, and what the review says.
TEST(CustomPort, DecodeEncodeAndWireCode) {
    // Codes 10 to 13 stand for buses 0 to 3, and codes from 256 up to 32 bits for an IPv4 address.
    // The others here show as 0 and disabled. For example 3232235786 is 192 × 2^24 + 168 × 2^16 +
    // 1 × 256 + 10, which reads 192.168.1.10.
    struct Case {
        qint64 code;
        const char* text;
        bool enabled;
    };
    const Case decode[] = {
        {10, "0", true},          {13, "3", true},   {14, "0", false}, {9, "0", false},
        {255, "0", false},        {256, "0.0.1.0", true},
        {3232235786LL, "192.168.1.10", true}, {0xFFFFFFFFLL, "255.255.255.255", true},
        {0x100000000LL, "0", false}, // beyond 32 bits: no address
        {-1, "0", false},
    };
    for (const Case& c : decode) {
        SCOPED_TRACE(c.code);
        const CustomPort port = customPortOf(c.code);
        EXPECT_EQ(port.text, c.text);
        EXPECT_EQ(port.enabled, c.enabled);
        EXPECT_EQ(isCustomPortCode(c.code), c.enabled);
        // A disabled code can't make the round trip: 14 shows as 0, and 0 is encoded as 10, the
        // code of bus 0.
        if (c.enabled) { // what is shown goes back to the gateway as the code it came from
            EXPECT_EQ(customPortWireCode(*customPortValue(port.text)), c.code);
        }
    }
    // This reader is lenient: it trims blanks and takes any plain number that fits in 32 bits. The
    // stricter rule for typed ports is tested separately below.
    EXPECT_EQ(customPortValue(" 2 "), 2);
    EXPECT_EQ(customPortValue("4294967295"), 0xFFFFFFFFLL);
    EXPECT_FALSE(customPortValue("4294967296").has_value());
    EXPECT_FALSE(customPortValue("bus").has_value());
    // A value that is neither a bus number nor an address has no wire code and gives 0.
    EXPECT_EQ(customPortWireCode(255), 0);
    EXPECT_EQ(customPortText(11), "bus 1");
    EXPECT_EQ(customPortText(3232235786LL), "192.168.1.10");

    // The rows the apply copies take the same text.
    ControllerEdit row;
    // The code just beyond 32 bits has to end as text 0 and disabled here as well, the same as
    // from the decoder.
    fillCustomFields(row, {{"com_port", 0x100000000LL}, {"device_addr", 4}});
    EXPECT_EQ(row.port, "0");
    EXPECT_EQ(row.customenab, 0);
}

// One rule for a custom device's typed port: what the page marks is what the settings file
// refuses and what the apply leaves unwritten (the entry keeps its port).
TEST(CustomPort, OneRuleForThePageTheFileAndTheApply) {
    // Stricter than reading a number: ` 2` and `4294967295` have a value for the codec but are
    // refused here, as is the address 0.0.0.0.
    const std::pair<const char*, bool> cases[] = {
        {"0", true},   {"3", true},           {"192.168.1.20", true}, {"4", false},    {"7", false},
        {" 2", false}, {"4294967295", false}, {"0.0.0.0", false},     {"bus9", false}, {"", false},
    };
    DeviceSnapshot snap;
    // The stored port is 11, which none of the accepted texts gives, so an unwritten port can be
    // told from a written one.
    snap.Jcmd11Full.entries.push_back(
        {{"unit_name", "C"}, {"com_port", 11}, {"device_addr", 4}, {"Profile", "p"}});
    // A group holds indexes into `entries`, not the entries themselves.
    snap.Jcmd11Full.groups[4].push_back(0);
    for (const auto& [text, accepted] : cases) {
        SCOPED_TRACE(text);
        const QString port = QString::fromLatin1(text);
        EXPECT_EQ(customPortAccepted(port), accepted);

        GatewaySettings settings;
        // The plan's rows are filled before the file is laid over them, so that group devices,
        // position 1 has its row, `rows[4][0]`.
        settings.plan.rows = rowsFromList(snap.Jcmd11Full);
        const ojson doc = {{"controllers", ojson::array({ojson{
                                               {"group", "devices"},
                                               {"position", 1},
                                               {"port", text},
                                           }})}};
        const Result<Done> laid = overlaySettingsFile(snap, settings, doc);
        EXPECT_EQ(laid.ok(), accepted);
        if (!laid) {
            EXPECT_EQ(laid.error().toText(), "controllers[0].port: must be a bus number 0 to 3 or "
                                             "a valid IPv4 address");
        }

        // A copy, because copyRows changes the list it is given and the next case needs the stored
        // port 11 again.
        ControllerList list = snap.Jcmd11Full;
        RowEdits rows = rowsFromList(list);
        rows[4][0].port = port;
        // The returned numbers are the entries whose port was left unwritten, so an empty result
        // means that the row went in whole.
        EXPECT_EQ(copyRows(list, rows), accepted ? std::vector<int>{} : std::vector<int>{0});
        // An accepted text is stored as its plain value and not as the wire code: `3` gives 3
        // here, not 13. A refused one leaves the 11.
        EXPECT_EQ(list.entries[0]["com_port"], accepted ? *customPortValue(port) : 11);
    }
}

// Builds a list with its controllers on Com 1, given as pairs of on-line flag and status code in
// order of position.
ControllerList busList(std::vector<std::pair<bool, int>> onlineAndStatus) {
    ControllerList list;
    for (const auto& [online, status] : onlineAndStatus) {
        // The index is taken before the entry is appended, when the size is still the place the
        // new entry will get.
        list.groups[1].push_back(static_cast<int>(list.entries.size()));
        list.entries.push_back(ojson{{"online", online}, {"status_code", status}, {"com_port", 1}});
    }
    return list;
}

TEST(Autoaddress, FirstFreePositionAndRequest) {
    struct Case {
        const char* what;
        std::vector<std::pair<bool, int>> bus;
        int free;
    };
    // Positions count from 0. A place is free when it is off line with status 0: in the conflict
    // case position 1 is off line with status 1, so the search goes on to position 2.
    const Case cases[] = {
        {"first on line, third off line", {{true, 0}, {true, 0}, {false, 0}, {false, 0}}, 2},
        {"first off line", {{false, 0}, {false, 0}}, 0},
        {"all on line", {{true, 0}, {true, 0}}, kNoFreePosition},
        {"an address conflict is not free", {{true, 0}, {false, 1}, {false, 0}}, 2},
        {"empty bus", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ControllerList list = busList(c.bus);
        const int free = firstFreePositions(list)[1];
        EXPECT_EQ(free, c.free);
        const auto request = autoAddressRequest(list, 1, free);
        // Position 0 gives no request even though it is free, and neither does the value for a
        // full bus; what remains are the positions after the first.
        EXPECT_EQ(request.has_value(), free > 0 && free < kNoFreePosition);
        if (request) {
            // The request counts addresses from 1, so free position 2 asks for address 3.
            EXPECT_EQ(ojson::parse(request->toStdString())["arg"]["controllers"][0]["BleAdd"],
                      free + 1);
        }
    }
    // Only the serial buses are addressed automatically.
    EXPECT_FALSE(autoAddressRequest(busList({{true, 0}, {false, 0}}), 0, 1).has_value());
}

TEST(ControllerRules, VirtualStateAndRefreshCounting) {
    // A device that isn't emulated is 2 whether on line or not; an emulated one is 1 when on line
    // and 0 when off. The flags may come as booleans or as numbers, so both forms are tried.
    EXPECT_EQ(virtualState({{"emulated", false}, {"online", true}}), 2);
    EXPECT_EQ(virtualState({{"emulated", true}, {"online", 1}}), 1);
    EXPECT_EQ(virtualState({{"emulated", 1}, {"online", false}}), 0);

    int failures = 0;
    // Three failures in a row are still tolerated.
    for (int i = 0; i < 3; ++i)
        failures = countRefresh(failures, false);
    EXPECT_FALSE(refreshFailuresFatal(failures));
    failures = countRefresh(failures, true); // a good one makes up for one failure
    // The count goes 3, then 2 after the good refresh, then 4 after two more failures, which is
    // fatal. If a good refresh cleared the count, it would stand at 2 here and the link would
    // pass.
    failures = countRefresh(countRefresh(failures, false), false);
    EXPECT_TRUE(refreshFailuresFatal(failures));
    // A good refresh at zero doesn't take the count below it, which would allow extra failures
    // later.
    EXPECT_EQ(countRefresh(0, true), 0);
}

// The rows the controllers page offers "Load" on, which are the rows `profile upload --row`
// accepts: the custom layout's (port group 4) but an enabled virtual device's. The gateway's
// `Profile` member plays no part.
TEST(ControllerRules, WhichRowsTakeAProfile) {
    // The group and the virtual state decide the answer. The cases vary `com_port` and `Profile`
    // as well, to show that neither changes it.
    struct Case {
        const char* what;
        int group;
        ojson entry;
        bool takes;
    };
    const Case cases[] = {
        {"custom device with a profile",
         4,
         {{"emulated", false}, {"online", true}, {"com_port", 11}, {"Profile", "boiler_v2"}},
         true},
        {"custom device reporting an empty profile",
         4,
         {{"emulated", false}, {"online", false}, {"com_port", 255}, {"Profile", ""}},
         true},
        {"real device of group 4 without a profile",
         4,
         {{"emulated", false}, {"online", true}, {"com_port", 7}},
         true},
        {"disabled virtual device without a profile",
         4,
         {{"emulated", true}, {"online", false}, {"com_port", 255}},
         true},
        {"enabled virtual device",
         4,
         {{"emulated", true}, {"online", true}, {"com_port", 255}},
         false},
        {"enabled virtual device reporting a profile",
         4,
         {{"emulated", true}, {"online", true}, {"com_port", 255}, {"Profile", "meter"}},
         false},
        {"serial bus controller with a profile",
         1,
         {{"emulated", false}, {"online", true}, {"com_port", 1}, {"Profile", "boiler_v2"}},
         false},
        {"disabled virtual device on a serial bus",
         3,
         {{"emulated", true}, {"online", false}, {"com_port", 3}},
         false},
        {"internal bus controller",
         0,
         {{"emulated", false}, {"online", true}, {"com_port", 0}},
         false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(takesProfile(c.group, virtualState(c.entry)), c.takes) << c.what;
    // On the page the "Enable" box of "Vitual Devices" changes a row's state, and with it the
    // offer.
    EXPECT_TRUE(takesProfile(4, 0));
    // State 1 is an enabled virtual device and state 0 a disabled one, so ticking the box
    // withdraws the offer and clearing it brings the offer back.
    EXPECT_FALSE(takesProfile(4, 1));
}

TEST(RecordAccessors, OneReadingOfEachKind) {
    // One member of each kind; `u` is the largest unsigned 64-bit number, which has no signed
    // counterpart.
    const ojson r = {{"s", "x"}, {"n", 5}, {"b", true}, {"f", 0.0}, {"u", 18446744073709551615ULL}};
    EXPECT_EQ(textOf(r, "s"), "x");
    EXPECT_EQ(textOf(r, "n"), "5");
    EXPECT_EQ(textOf(r, "b"), "true");
    EXPECT_EQ(textOf(r, "none"), "");
    // A number counts as true when it isn't zero, while a text is false whatever it says.
    EXPECT_TRUE(flagMember(r, "n"));
    EXPECT_FALSE(flagMember(r, "f"));
    EXPECT_FALSE(flagMember(r, "s"));
    // The value is held at LLONG_MAX; a plain conversion to signed would turn it into -1.
    EXPECT_EQ(integerMember(r, "u"), LLONG_MAX);
    EXPECT_FALSE(integerMember(r, "s").has_value());
    EXPECT_EQ(recordOf(QString("{\"cmd\":19,\"arg\":{\"a\":1}}")), (ojson{{"a", 1}}));
    // The `arg` of a record has to be an object; a list is refused even though the reply is valid
    // JSON.
    EXPECT_FALSE(recordOf(QString("{\"cmd\":19,\"arg\":[1]}")).has_value());
    EXPECT_FALSE(recordOf(std::optional<QString>{}).has_value());
    // A reply nested beyond the reader's bound is no record.
    const std::string deep = "{\"arg\":" + std::string(200, '[') + std::string(200, ']') + "}";
    EXPECT_FALSE(recordOf(QString::fromStdString(deep)).has_value());
}

TEST(ActionRules, AStoppedActionSaysWhichStepGotWhatAndWhatToCheck) {
    // Starts with a blank because it is appended to a finished sentence.
    const QString check =
        QStringLiteral(" Check the network between this computer and the gateway.");
    struct Case {
        ActionStop stop;
        QString text;
    };
    // The advice follows a time-out and a refused connection, where the network may be the cause.
    // It is left out when the gateway did answer, if unusably, and also when the link was closed.
    // A command without a name of its own is called `the request`.
    const Case cases[] = {
        {{20, LinkFailure::TimeOut, false},
         "Save Config. failed: the plant write (command 20) got no reply (time-out)." + check},
        {{27, LinkFailure::ConnectionRefused, false},
         "Save Config. failed: the cloud write (command 27) got no reply (connection refused)." +
             check},
        {{19, LinkFailure::NotJson, false},
         "Save Config. failed: the plant record read (command 19) got a reply it cannot use "
         "(reply not JSON)."},
        {{35, LinkFailure::TooLarge, false},
         "Save Config. failed: the plant file export (command 35) got a reply it cannot use "
         "(reply larger than 4 MiB)."},
        {{14, LinkFailure::LinkClosed, false},
         "Save Config. failed: the clock write (command 14) got no reply (link closed)."},
        {{99, LinkFailure::TimeOut, false},
         "Save Config. failed: the request (command 99) got no reply (time-out)." + check},
    };
    for (const Case& c : cases)
        EXPECT_EQ(actionStopText(QStringLiteral("Save Config."), c.stop), c.text);
}

TEST(PlantRules, StatusLineOfAStepWithoutReplySaysSoAndKeepsTheCode) {
    std::optional<int> kept = -2;
    // `kept` is passed in to be updated as well as read. Without a reply the line says so, but the
    // last known code has to survive for later steps.
    const InternetStatus none = statusLineFor(Reply(LinkFailure::TimeOut), kept);
    EXPECT_EQ(none.text, "The gateway does not answer (time-out)");
    EXPECT_TRUE(none.red);
    EXPECT_EQ(kept, -2);
    // An unreadable reply is treated unlike a missing one: the line falls back on the kept code,
    // here -2, and shows its text.
    EXPECT_EQ(statusLineFor(Reply(QStringLiteral("garbage")), kept).text,
              "Ethernet cable not connected");
    // A readable code replaces the kept one, and the text follows from the new code.
    EXPECT_EQ(statusLineFor(Reply(QStringLiteral("{\"response\": 0}")), kept).text,
              "Internet Status: Connected to Zelvo");
    EXPECT_EQ(kept, 0);
}

TEST(RefreshRules, AListIsNotCurrentFromTheFirstFailureUntilAGoodRefresh) {
    const QDate day(2024, 3, 5);
    ListStaleness list;
    // A list that has had no refresh noted yet counts as current, so there is no text to show.
    EXPECT_EQ(staleListText(list), "");
    noteRefresh(list, QDateTime(day, QTime(9, 0, 5)),
                refreshFailureReason(Reply(QStringLiteral("x"))));
    noteRefresh(list, QDateTime(day, QTime(9, 0, 10)),
                refreshFailureReason(Reply(LinkFailure::TimeOut)));
    // The time is that of the first failure and the reason that of the latest: the failures came
    // at 09:00:05 and 09:00:10, and the text joins the earlier time with the later time-out.
    EXPECT_EQ(staleListText(list),
              "Not current: no usable list from the gateway since 09:00:05 (time-out).");
    // No reason means a good refresh. One is enough to clear the state, however many failures came
    // before, unlike the failure count above, which goes down by one.
    noteRefresh(list, QDateTime(day, QTime(9, 0, 15)), std::nullopt);
    EXPECT_FALSE(list.stale());
    EXPECT_EQ(staleListText(list), "");
}

} // namespace
} // namespace zelvo::settings
