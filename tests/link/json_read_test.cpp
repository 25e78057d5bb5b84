// Reading replies as JSON: member order, repeated names, nesting limit and hostile sizes, also
// through the snapshot and controller list decoders.
#include "zelvo/link/json_read.h"
#include "zelvo/link/snapshot.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <string>

namespace zelvo {
namespace {

// `levels` arrays (or objects with member "a") inside each other around a 0.
std::string nested(int levels, bool objects = false) {
    std::string text;
    text.reserve(static_cast<size_t>(levels) * 6 + 1);
    for (int i = 0; i < levels; ++i) {
        text += objects ? "{\"a\":" : "[";
    }
    text += "0";
    for (int i = 0; i < levels; ++i) {
        text += objects ? "}" : "]";
    }
    return text;
}

// "m" and the number: the names of the many-members test. (Appended: GCC 12 at -O2 and above
// warns of a false overlap, -Wrestrict, in a literal + a temporary string.)
std::string memberName(int i) {
    std::string name = "m";
    name += std::to_string(i);
    return name;
}

// An array holding `count` values in all, itself included.
std::string values(size_t count) {
    std::string text = "[";
    for (size_t i = 1; i < count; ++i) {
        text += i > 1 ? ",{}" : "{}";
    }
    return text + "]";
}

TEST(ReadJson, KeepsOrderAndRefusesWhatIsNotJson) {
    struct Case {
        const char* what;
        std::string text;
        JsonFault fault;
        const char* dump; // compact form of the value read, for JsonFault::None
    };
    const std::vector<Case> cases = {
        {"members in the text's order", R"({"b":1,"a":{"z":true,"y":null}})", JsonFault::None,
         R"({"b":1,"a":{"z":true,"y":null}})"},
        {"white space and a line end around", " {\"x\": [1, 2.5, \"s\", -3]}\r\n", JsonFault::None,
         R"({"x":[1,2.5,"s",-3]})"},
        {"a repeated name: last value, first place", R"({"a":1,"b":2,"a":3})", JsonFault::None,
         R"({"a":3,"b":2})"},
        {"64 levels", nested(64), JsonFault::None, nullptr},
        {"65 levels of arrays", nested(65), JsonFault::TooDeep, nullptr},
        {"65 levels of objects", nested(65, true), JsonFault::TooDeep, nullptr},
        {"missing value", R"({"a":})", JsonFault::Syntax, nullptr},
        {"trailing content", "{} {}", JsonFault::Syntax, nullptr},
        {"invalid UTF-8 in a string", "{\"a\":\"\xff\"}", JsonFault::Syntax, nullptr},
        {"unclosed", "[[[", JsonFault::Syntax, nullptr},
        {"empty text", "", JsonFault::Syntax, nullptr},
        {"as many values as allowed", values(kMaxJsonValues), JsonFault::None, nullptr},
        {"one value more", values(kMaxJsonValues + 1), JsonFault::TooMany, nullptr},
    };
    for (const Case& c : cases) {
        const JsonRead read = readJson(c.text);
        EXPECT_EQ(read.fault, c.fault) << c.what << ": " << toText(read.fault);
        EXPECT_EQ(read.value.has_value(), c.fault == JsonFault::None) << c.what;
        if (read.value && c.dump != nullptr) {
            EXPECT_EQ(read.value->dump(), c.dump) << c.what;
        }
    }
    EXPECT_EQ(readJson(std::string(R"({"a":})")).offset, 6U);
}

// The order-keeping type looks a name up by walking its members; reading must not, or a reply
// of many members takes quadratic time.
TEST(ReadJson, ManyMembersKeepOrderAndRepeatedNames) {
    constexpr int kMembers = 50000;
    std::string text = "{";
    for (int i = 0; i < kMembers; ++i) {
        text += '"' + memberName(i) + "\":";
        text += std::to_string(i) + ",";
    }
    // Repeated names, both among the first members and far into the indexed ones.
    text += R"("m0":"first again","m40000":"late again"})";
    const JsonRead read = readJson(text);
    ASSERT_EQ(read.fault, JsonFault::None);
    const ojson& value = *read.value;
    ASSERT_EQ(value.size(), static_cast<size_t>(kMembers));
    int i = 0;
    for (const auto& item : value.items()) {
        ASSERT_EQ(item.key(), memberName(i)) << "member order";
        ++i;
    }
    EXPECT_EQ(value.at("m0"), "first again");
    EXPECT_EQ(value.at("m40000"), "late again");
    EXPECT_EQ(value.at("m49999"), 49999);
}

// A reply of about 80,000 levels (160 KB) once overflowed the stack; it is refused before
// anything deep exists.
TEST(ReadJson, DeepReplyIsRefusedEverywhereItCanArrive) {
    const std::string deep = nested(80000);
    EXPECT_EQ(readJson(deep).fault, JsonFault::TooDeep);
    EXPECT_EQ(readJson(nested(80000, true)).fault, JsonFault::TooDeep);

    const QString record = QStringLiteral(R"({"cmd": 19, "arg": {"plant_name": %1}})")
                               .arg(QString::fromStdString(deep));
    const QString controllers =
        QStringLiteral(
            R"({"cmd": 11, "arg": {"chunk_num": 1, "controllers": [{"com_port": 1, "x": %1}]}})")
            .arg(QString::fromStdString(deep));

    QStringList console;
    EXPECT_FALSE(JsonDecodeChunk(controllers, [&](const QString& l) { console << l; }));
    ASSERT_EQ(console.size(), 1);
    EXPECT_LT(console.front().size(), 1200) << "the hostile chunk is shown cut short";
    EXPECT_TRUE(console.front().startsWith(controllers.left(100)));

    qint64 delta = 0;
    EXPECT_FALSE(ReadTime(QString(record).replace("19", "13"), delta));

    DeviceSnapshot snap;
    snap.Jcmd19Ln = record;
    snap.Jcmd10Ln = snap.Jcmd21Ln = snap.Jcmd26Ln = QStringLiteral(R"({"arg": {}})");
    EXPECT_EQ(parseSnapshot(snap, [](const QString&) {}), ParseOutcome::Undecodable);
}

TEST(JsonDecodeChunk, RefusesMoreControllersThanAGatewayCarries) {
    const QString one = QStringLiteral(
        R"({"cmd":11,"arg":{"chunk_num":9,"controllers":[{"unit_name":"c","com_port":1}]}})");
    QStringList console;
    const auto sink = [&](const QString& l) { console << l; };

    const auto full = JsonDecodeChunk(one.repeated(kMaxControllers), sink);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->entries.size(), kMaxControllers);
    EXPECT_TRUE(console.isEmpty());

    EXPECT_FALSE(JsonDecodeChunk(one.repeated(kMaxControllers + 1), sink));
    EXPECT_EQ(console, QStringList{QStringLiteral(
                           "controller list of 4097 chunks refused: more than 4096")});
}

} // namespace
} // namespace zelvo
