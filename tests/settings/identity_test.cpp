// The members of a settings document that are one gateway's or one plant's own, and the MAC
// check that keeps a backup on the gateway it was taken from.
#include "settings/documents/identity.h"

#include <gtest/gtest.h>

namespace zelvo::settings {
namespace {

// The text goes through ojson::parse, which throws on malformed JSON, so a typing mistake in a
// case ends the test with an exception instead of passing as a document with no members to name.
QStringList members(const char* document) {
    return identityMembers(ojson::parse(document));
}

// The expected strings are paths into the document. The number in controllers[1] is the zero-based
// place in the array, not the entry's "position" member: the serial number of the second com1
// entry, at position 2, is reported as controllers[1]. A controller's name and anything under
// "info" go unnamed, although plant.name is named. The last two cases put an array or a text where
// an object belongs and expect an empty list, so the walk has to check types before it descends.
TEST(IdentityMembers, EachOwnMemberIsNamedAndSharedOnesAreNot) {
    struct Case {
        const char* document;
        QStringList named;
    };
    const Case cases[] = {
        {R"({"plant": {"name": "Dairy"}})", {"plant.name"}},
        {R"({"plant": {"password": "x7-Lq2"}})", {"plant.password"}},
        {R"({"plant": {"device_name": "Boiler room"}})", {"plant.device_name"}},
        {R"({"plant": {"serial_code": "SN-0001"}})", {"plant.serial_code"}},
        {R"({"plant_file": "WlBMRgEA"})", {"plant_file"}},
        {R"({"controllers": [{"group": "com1", "position": 1, "name": "Pump A"},
                             {"group": "com1", "position": 2, "serial_number": "PB-2"}]})",
         {"controllers[1].serial_number"}},
        {R"({"controllers": [{"group": "devices", "position": 3, "port": "192.168.1.10"}]})",
         {"controllers[0].port"}},
        // The static address: unless the document itself turns DHCP on.
        {R"({"network": {"dhcp": false, "ip_addr": "192.168.1.60"}})", {"network.ip_addr"}},
        {R"({"network": {"ip_addr": "192.168.1.60"}})", {"network.ip_addr"}},
        {R"({"network": {"dhcp": true, "ip_addr": "0.0.0.0"}})", {}},
        // Shared by many gateways as they are.
        {R"({"plant": {"category": "Dairy", "info": {"mac_address": "3C:71:BF:12:34:56"}}})", {}},
        {R"({"cloud": {"default_broker": false, "custom_broker": "mqtt.example"}})", {}},
        {R"({"controllers": [{"group": "internal", "position": 1,
                              "info": {"name": "Int", "serial_number": "S1"}},
                             {"group": "devices", "position": 1, "name": "Tank", "virtual": true,
                              "custom": true, "address": 17}]})",
         {}},
        {R"({"network": {"dhcp": false, "subnet_mask": "255.255.255.0", "gateway": "10.0.0.1",
                         "dns": ["10.0.0.1", "9.9.9.9"], "current_ip_addr": "10.0.0.7"}})",
         {}},
        {R"({"modbus": {"tcp_enable": true, "tcp": {"port": 502}},
             "clock": {"daylight_saving": "Eu"}})",
         {}},
        {R"([{"plant": {"name": "Dairy"}}])", {}},
        {R"({"plant": "Dairy", "controllers": {"serial_number": "S"}, "network": []})", {}},
    };
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the document is
    // printed because the cases carry no title.
    for (const Case& c : cases)
        EXPECT_EQ(members(c.document), c.named) << c.document;
}

// QStringList equality depends on order, so this checks the sequence as well as the set:
// plant_file has to come between the plant members and the controllers, and a controller's serial
// number before its port.
TEST(IdentityMembers, AWholeBackupNamesEveryOneInDocumentOrder) {
    const QStringList named = members(R"({
        "plant": {"name": "Dairy", "password": "p", "category": "C", "device_name": "D",
                  "serial_code": "S", "info": {"mac_address": "3C:71:BF:12:34:56"}},
        "plant_file": "WlBMRgEA",
        "cloud": {"default_broker": true},
        "controllers": [{"group": "internal", "position": 1, "info": {"serial_number": "I"}},
                        {"group": "com1", "position": 1, "name": "A", "serial_number": "A-1"},
                        {"group": "devices", "position": 1, "name": "B", "serial_number": "B-1",
                         "custom": false, "address": 0, "port": "0"}],
        "network": {"dhcp": false, "ip_addr": "192.168.1.50", "subnet_mask": "255.255.255.0"}})");
    // The internal controller at index 0 keeps its serial number under "info", so the controller
    // paths start at 1. The port "0" of the last controller is still named: a port counts by being
    // there, not by its value, while its "address" of 0 is left out.
    EXPECT_EQ(named, (QStringList{"plant.name", "plant.password", "plant.device_name",
                                  "plant.serial_code", "plant_file", "controllers[1].serial_number",
                                  "controllers[2].serial_number", "controllers[2].port",
                                  "network.ip_addr"}));
}

// The two addresses are compared without regard to letter case, as the 0A and 0a pair shows. A
// missing "info", an empty address and an "info" that is a text all end in the same refusal. A
// gateway that reports an empty address refuses even a file that has one, so two unknowns can't
// count as a match.
TEST(BackupOwner, OnlyTheGatewayWithTheFilesMacAddress) {
    struct Case {
        const char* gateway; // the gateway's MAC address
        const char* document;
        const char* refusal; // empty: accepted
    };
    const Case cases[] = {
        {"3C:71:BF:00:00:01", R"({"plant": {"info": {"mac_address": "3C:71:BF:00:00:01"}}})", ""},
        {"3C:71:BF:00:00:0A", R"({"plant": {"info": {"mac_address": "3c:71:bf:00:00:0a"}}})", ""},
        {"3C:71:BF:00:00:01", R"({"plant": {"info": {"mac_address": "3C:71:BF:00:00:02"}}})",
         "backup.json: plant.info.mac_address: is 3C:71:BF:00:00:02, the gateway's is "
         "3C:71:BF:00:00:01: the file is another gateway's backup"},
        {"3C:71:BF:00:00:01", R"({"plant": {"name": "Dairy"}})",
         "backup.json: plant.info.mac_address: missing: the file cannot be matched to a gateway"},
        {"3C:71:BF:00:00:01", R"({"plant": {"info": {"mac_address": ""}}})",
         "backup.json: plant.info.mac_address: missing: the file cannot be matched to a gateway"},
        {"3C:71:BF:00:00:01", R"({"plant": {"info": "3C:71:BF:00:00:01"}})",
         "backup.json: plant.info.mac_address: missing: the file cannot be matched to a gateway"},
        {"", R"({"plant": {"info": {"mac_address": "3C:71:BF:00:00:01"}}})",
         "backup.json: plant.info.mac_address: is 3C:71:BF:00:00:01, but the gateway reports no "
         "MAC address"},
    };
    for (const Case& c : cases) {
        DeviceSnapshot snapshot;
        // The gateway's own address is read from wlan_bssid in this record. The nested braces
        // build a JSON object, because each inner pair starts with a text.
        snapshot.Jcmd21 = {{"wlan_bssid", c.gateway}, {"ip_addr", "192.168.1.50"}};
        const auto refused = backupOwnerRefusal(snapshot, ojson::parse(c.document));
        // Acceptance comes back as no refusal and is turned into a null QString, which compares
        // equal to the empty text of an accepted case. inFile() supplies the "backup.json: " that
        // starts the expected messages.
        EXPECT_EQ(refused ? refused->inFile(QStringLiteral("backup.json")).toText() : QString(),
                  QString::fromUtf8(c.refusal))
            << c.gateway << " " << c.document;
    }
}

} // namespace
} // namespace zelvo::settings
