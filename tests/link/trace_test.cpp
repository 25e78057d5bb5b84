// The support trace: secrets never reach the file, every other byte does.
#include "zelvo/link/secrets.h"
#include "zelvo/link/trace.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace zelvo;

// Masking works on the text itself, not on parsed JSON, so spacing, the "js " prefix and cut-off
// messages survive. The mask has eight stars whatever the length of the value, which keeps the
// length hidden too.
TEST(MaskSecrets, HidesTheValuesOfSecretMembersAndNothingElse) {
    struct Case {
        const char* name;
        const char* text;
        const char* masked;
    };
    // The escaped quote in s3cr\"et must not end the value, or "et" would be left readable. A
    // value cut off before its closing quote is masked up to the end of the text, and no quote is
    // added. Null and numbers stay as they are here, whereas maskSecretMembers replaces a number.
    const Case cases[] = {
        {"login", R"({"cmd":33,"arg":{"login_name":"Demo plant","login_password":"demo1234"}})",
         R"({"cmd":33,"arg":{"login_name":"Demo plant","login_password":"********"}})"},
        {"wire spacing and serial prefix",
         R"(js {"cmd": 22, "arg": {"wlan_psk": "s3cr\"et", "ip_addr": "10.0.0.2"}})",
         R"(js {"cmd": 22, "arg": {"wlan_psk": "********", "ip_addr": "10.0.0.2"}})"},
        {"empty stays empty", R"({"plant_password":"","plant_name":"A"})",
         R"({"plant_password":"","plant_name":"A"})"},
        {"a secret's name as a value is no secret", R"({"text":"plant_password","n":1})",
         R"({"text":"plant_password","n":1})"},
        {"not a text value", R"({"api_key":null,"x_key":12})", R"({"api_key":null,"x_key":12})"},
        {"cut short", R"({"cmd":20,"arg":{"plant_password":"abc)",
         R"({"cmd":20,"arg":{"plant_password":"********")"},
        {"not JSON", "fail", "fail"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(maskSecrets(c.text).toStdString(), c.masked) << c.name;
    }
}

TEST(TraceFile, OneJsonLinePerRecordWithTimeLinkDirectionAndMaskedBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath("trace.jsonl");
    Trace trace;
    // A fixed clock makes the time stamp predictable, so the first line can be compared in full.
    trace.now = [] { return QDateTime(QDate(2026, 12, 17), QTime(5, 20, 1, 123), Qt::UTC); };
    ASSERT_TRUE(trace.open(path));
    trace.record("websocket", TraceDirection::Out,
                 R"({"cmd":33,"arg":{"login_name":"P","login_password":"hunter2"}})");
    // The length is given explicitly: two raw bytes, a space and three letters make 6.
    trace.record("serial", TraceDirection::In, QByteArray("\xff\x01 raw", 6));

    // The trace is still open at this point, so a record has to reach the file without waiting for
    // a close.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray all = file.readAll();
    EXPECT_FALSE(all.contains("hunter2"));
    const QList<QByteArray> lines = all.split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the end
    // ordered_json keeps the members in file order, so comparing the dump also checks the order
    // time, link, direction, bytes.
    const auto first = nlohmann::ordered_json::parse(lines[0].toStdString());
    EXPECT_EQ(
        first.dump(),
        R"({"time":"2026-12-17T05:20:01.123Z","link":"websocket","direction":"out",)"
        R"("bytes":"{\"cmd\":33,\"arg\":{\"login_name\":\"P\",\"login_password\":\"********\"}}"})");
    const auto second = nlohmann::ordered_json::parse(lines[1].toStdString());
    EXPECT_EQ(second["direction"], "in");
    // The byte 0xFF is not valid UTF-8 and JSON text cannot hold it, so it is written as the
    // replacement character U+FFFD, the bytes EF BF BD. The control byte 0x01 comes back
    // unchanged.
    EXPECT_EQ(second["bytes"], "\xEF\xBF\xBD\x01 raw");
}

// Keeping the plant file lifts the mask from plant_file alone; plant_password is hidden in both
// modes. The name must match as a whole, so plant_file_size is untouched.
TEST(MaskSecrets, ThePlantFileIsMaskedUnlessKept) {
    struct Case {
        const char* name;
        const char* text;
        const char* masked; // by default
        const char* kept;   // with the plant file kept
    };
    const Case cases[] = {
        {"upload request",
         R"(js {"cmd": 34, "arg": {"plant_name": "A", "plant_password": "pw", "plant_file": "QUJD"}})",
         R"(js {"cmd": 34, "arg": {"plant_name": "A", "plant_password": "********", "plant_file": "********"}})",
         R"(js {"cmd": 34, "arg": {"plant_name": "A", "plant_password": "********", "plant_file": "QUJD"}})"},
        {"export reply", R"({"cmd":35,"arg":{"plant_file":"QUJDRA=="}})",
         R"({"cmd":35,"arg":{"plant_file":"********"}})",
         R"({"cmd":35,"arg":{"plant_file":"QUJDRA=="}})"},
        {"reply cut in the file", R"({"cmd":35,"arg":{"plant_file":"QUJD)",
         R"({"cmd":35,"arg":{"plant_file":"********")", R"({"cmd":35,"arg":{"plant_file":"QUJD)"},
        {"no file: empty stays empty", R"({"plant_file":""})", R"({"plant_file":""})",
         R"({"plant_file":""})"},
        {"only that name", R"({"plant_file_size":"12"})", R"({"plant_file_size":"12"})",
         R"({"plant_file_size":"12"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(maskSecrets(c.text).toStdString(), c.masked) << c.name;
        EXPECT_EQ(maskSecrets(c.text, PlantFileInTrace::Kept).toStdString(), c.kept) << c.name;
    }
    // The plant file alone is no password or key.
    EXPECT_FALSE(carriesSecret(R"({"cmd":35,"arg":{"plant_file":"QUJD"}})"));
    EXPECT_TRUE(carriesSecret(R"({"cmd":20,"arg":{"plant_password":"x"}})"));
    // An empty password counts as no secret, in line with the masking, which leaves empty values
    // empty.
    EXPECT_FALSE(carriesSecret(R"({"cmd":20,"arg":{"plant_password":""}})"));
}

// The choice is made when the Trace is constructed and holds for its records. Each mode writes to
// its own file, so the second round cannot find text left by the first.
TEST(TraceFile, KeepsThePlantFileOnlyWhenAskedTo) {
    QTemporaryDir dir;
    for (const PlantFileInTrace plantFile : {PlantFileInTrace::Masked, PlantFileInTrace::Kept}) {
        const QString path = dir.filePath(plantFile == PlantFileInTrace::Kept ? "kept" : "masked");
        Trace trace(plantFile);
        ASSERT_TRUE(trace.open(path));
        trace.record("websocket", TraceDirection::In,
                     R"({"cmd":35,"arg":{"plant_file":"UExBTlQ="}})");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll().contains("UExBTlQ="), plantFile == PlantFileInTrace::Kept);
    }
}

// The folder does not exist, so the file cannot be created. A caller may go on recording after a
// failed open without checking isOpen() first.
TEST(TraceFile, AnUnwritablePathIsRefusedWithAReason) {
    Trace trace;
    const Expected<Done, QString> opened = trace.open("/nonexistent-folder/trace.jsonl");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(opened.error().isEmpty());
    EXPECT_FALSE(trace.isOpen());
    trace.record("serial", TraceDirection::Out, "x"); // no file: nothing happens
}

// The snapshot printouts mask by the same rule as the trace: by the member's name, a set value
// of any kind, only at the top of the record.
TEST(MaskSecretMembers, SetSecretsMaskedEmptyOnesAndNestedMembersKept) {
    // Names are compared without regard to case, so WLAN_PSK is masked, and its number 42 becomes
    // the text of eight stars. The empty api_key stays empty, which still tells a reader that no
    // key is set.
    nlohmann::ordered_json record = {
        {"plant_password", "demo1234"},
        {"WLAN_PSK", 42},
        {"api_key", ""},
        {"plant_name", "Demo plant"},
        {"nested", {{"login_password", "x"}}},
    };
    maskSecretMembers(record);
    EXPECT_EQ(record.dump(), R"({"plant_password":"********","WLAN_PSK":"********","api_key":"",)"
                             R"("plant_name":"Demo plant","nested":{"login_password":"x"}})");
    EXPECT_TRUE(isSecretMember("Login_Password"));
    // plant_file is not a secret name in itself; the trace hides it through its separate
    // PlantFileInTrace setting.
    EXPECT_FALSE(isSecretMember("plant_file"));
}
