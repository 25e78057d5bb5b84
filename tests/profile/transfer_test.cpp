// Cutting tables into command 38 chunks.
#include "zelvo/profile/transfer.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

using namespace zelvo::profile;

namespace {

TEST(Chunks, SizesCountsAndChecksum) {
    struct Case {
        int bytes;
        std::vector<int> chunkBytes;
    };
    // Every chunk but the last holds 200 bytes, and an empty table gives no chunk at all. The last
    // case is 100 full chunks and the 86 bytes appended below: 100 * 200 + 86 = 20086.
    for (const Case& c : {Case{260, {200, 60}}, Case{400, {200, 200}}, Case{6, {6}}, Case{0, {}},
                          Case{20086, std::vector<int>(100, 200)}}) {
        // Bytes follow their position, so chunks in the wrong order are noticed: the second one
        // starts with 1400 mod 256 = 120, the first with 0.
        QByteArray table(c.bytes, '\0');
        for (int i = 0; i < c.bytes; ++i)
            table[i] = char(i * 7);
        auto args = chunkArgs(table, "Profile", "C:/work/profiles/pump.xlsx", 3);
        std::vector<int> expected = c.chunkBytes;
        if (c.bytes == 20086)
            expected.push_back(86);
        ASSERT_EQ(args.size(), expected.size()) << c.bytes;
        QByteArray joined;
        for (size_t i = 0; i < args.size(); ++i) {
            const auto& a = args[i];
            std::vector<std::string> keys;
            // Keys are collected as they are iterated and compared as a list, so their order
            // counts too.
            for (const auto& [k, v] : a.items())
                keys.push_back(k);
            EXPECT_EQ(keys, (std::vector<std::string>{"chunk_num", "chunk_index", "Dest", "name",
                                                      "device_addr", "data", "checksum"}));
            EXPECT_EQ(a["chunk_num"], int(expected.size()));
            // Indexes sent with the chunks start at 1.
            EXPECT_EQ(a["chunk_index"], int(i) + 1);
            EXPECT_EQ(a["Dest"], "Profile");
            EXPECT_EQ(a["name"], "pump.xlsx");
            EXPECT_EQ(a["device_addr"], 3);
            const QByteArray data = QByteArray::fromStdString(a["data"].get<std::string>());
            EXPECT_EQ(QByteArray::fromBase64(data).size(), expected[i]);
            joined += QByteArray::fromBase64(data);
            // The checksum covers the whole table and is repeated in each chunk. SHA-256 has 32
            // bytes, which make 44 Base64 characters.
            EXPECT_EQ(a["checksum"], QCryptographicHash::hash(table, QCryptographicHash::Sha256)
                                         .toBase64()
                                         .toStdString());
            EXPECT_EQ(a["checksum"].get<std::string>().size(), 44u);
        }
        EXPECT_EQ(joined, table);
    }
    // A full chunk is 268 Base64 characters; the 6-byte language header 8.
    EXPECT_EQ(
        chunkArgs(QByteArray(200, 'x'), "Language", "a", 1)[0]["data"].get<std::string>().size(),
        268u);
    EXPECT_EQ(
        chunkArgs(QByteArray(6, 'x'), "Language", "a", 1)[0]["data"].get<std::string>().size(), 8u);
}

// Slash and backslash both separate, even mixed in one path, and the last of either decides.
TEST(Chunks, FileNameFromEitherSeparator) {
    EXPECT_EQ(workbookFileName("C:/work/profiles/pump.xlsx"), "pump.xlsx");
    EXPECT_EQ(workbookFileName("C:\\work\\profiles\\pump.ods"), "pump.ods");
    EXPECT_EQ(workbookFileName("/home/u/a\\b.xlsx"), "b.xlsx");
    EXPECT_EQ(workbookFileName("pump.xlsx"), "pump.xlsx");
    EXPECT_EQ(chunkCount(0), 0);
    // A remainder takes a chunk of its own: 201 bytes are 200 and 1.
    EXPECT_EQ(chunkCount(201), 2);
}

} // namespace
