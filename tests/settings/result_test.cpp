// The settings layer's one failure: a link failure said by its exchange, a refusal by its
// member and file, and the file reader and writer failing through it.
#include "settings/documents/document_writer.h"
#include "settings/documents/settings_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvo::settings {
namespace {

// Checks the text a SettingsError gives for link failures and for refusals, then provokes real
// failures of the settings file reader and writer in a temporary folder and checks that they
// arrive as the same kind of error. A last write and read shows that a good document passes
// through both.
TEST(SettingsError, OneTextForEveryKind) {
    SettingsError restated = noReply(LinkFailure::TimeOut, 35);
    // A reason set by hand replaces the generated sentence in full, command number included, but
    // leaves `link` as it was.
    restated.reason = QStringLiteral("the gateway's plant file (command 35) could not be read");
    const std::pair<SettingsError, const char*> cases[] = {
        {noReply(LinkFailure::TimeOut, 36),
         "the Modbus record read (command 36) got no reply (time-out)"},
        {noReply(LinkFailure::NotJson, 20),
         "the plant write (command 20) got a reply it cannot use (reply not JSON)"},
        {restated, "the gateway's plant file (command 35) could not be read"},
        {refusal(QStringLiteral("network.dns[1]"), QStringLiteral("must be a text")),
         "network.dns[1]: must be a text"},
        {refusal(QStringLiteral("plant_file"), QStringLiteral("needs the plant section"))
             .inFile(QStringLiteral("a.json")),
         "a.json: plant_file: needs the plant section"},
    };
    for (const auto& [error, text] : cases)
        EXPECT_EQ(error.toText().toStdString(), text);
    // A restated link failure still says what the link saw.
    EXPECT_EQ(restated.link, LinkFailure::TimeOut);
    // A refusal comes from a value and not from an exchange, so it carries no link failure.
    EXPECT_FALSE(refusal({}, QStringLiteral("x")).link.has_value());
}

TEST(SettingsFiles, ReadAndWriteFailuresNameTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath(QStringLiteral("none.json"));
    const Result<ojson> unread = readSettingsFile(missing);
    ASSERT_FALSE(unread);
    // The system's own words for the error follow the path.
    EXPECT_EQ(unread.error().toText(),
              QStringLiteral("cannot read %1: No such file or directory").arg(missing));

    const QString garbled = dir.filePath(QStringLiteral("garbled.json"));
    QFile f(garbled);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The text stops after a key's colon, so the file opens and reads well and fails in the
    // parser.
    f.write("{\"plant\": ");
    f.close();
    const Result<ojson> notJson = readSettingsFile(garbled);
    ASSERT_FALSE(notJson);
    EXPECT_TRUE(notJson.error().toText().startsWith(garbled + QStringLiteral(": not JSON")))
        << notJson.error().toText().toStdString();

    // The writer doesn't make missing folders; it reports them.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/x.json"));
    const Result<Done> unwritten = writeSettingsDocument(nowhere, "{}\n", false);
    ASSERT_FALSE(unwritten);
    EXPECT_EQ(unwritten.error().toText(),
              QStringLiteral("cannot write %1: No such file or directory").arg(nowhere));

    const QString written = dir.filePath(QStringLiteral("ok.json"));
    ASSERT_TRUE(writeSettingsDocument(written, "{\"clock\": {}}\n", true));
    const Result<ojson> back = readSettingsFile(written);
    ASSERT_TRUE(back);
    // The compact dump differs in spacing from the text written, so this compares the parsed
    // content and not the bytes.
    EXPECT_EQ(back->dump(), R"({"clock":{}})");
}

} // namespace
} // namespace zelvo::settings
