/*
 * Pins the exact text of requests as they go out: JSON with a space after colon and comma, members
 * in insertion order, and nothing outside printable ASCII. Values are built with obj() or
 * makeCommand(), and the output of writeWire() and wireBytes() is compared with literals.
 * fixedRequest() is held to a compact form without spaces, and commandOf() is tested in the other
 * direction, reading the number back from request bytes.
 */
#include "zelvo/link/wire.h"

#include <gtest/gtest.h>

namespace zelvo {
namespace {

struct WireCase {
    const char* name;
    ojson value;
    const char* expected;
};

// Starts from an explicit object, so obj({}) gives {} and not null. A key given twice keeps its
// first place and takes the later value.
ojson obj(std::initializer_list<std::pair<const char*, ojson>> members) {
    ojson o = ojson::object();
    for (const auto& [key, value] : members) {
        o[key] = value;
    }
    return o;
}

TEST(Wire, BuiltRequestsAreWrittenExactly) {
    // The surrogate row traced: f0 9f 98 80 is U+1F600; less 0x10000 that is 0xF600, whose upper
    // ten bits 0x3D give d83d and lower ten 0x200 give de00. Refused bytes are replaced one by
    // one, hence three replacements for ed a0 80.
    const std::vector<WireCase> cases = {
        {"restart", makeCommand(31, obj({{"emulate_hard_reset", true}})),
         R"({"cmd": 31, "arg": {"emulate_hard_reset": true}})"},
        {"member order is kept, never sorted", obj({{"z", 1}, {"a", 2}, {"m", 3}}),
         R"({"z": 1, "a": 2, "m": 3})"},
        {"arrays and nesting",
         obj({{"dns", ojson::array({"8.8.8.8", "1.1.1.1"})},
              {"o", obj({})},
              {"e", ojson::array()}}),
         R"({"dns": ["8.8.8.8", "1.1.1.1"], "o": {}, "e": []})"},
        {"integers stay integers", obj({{"tcp_enable", 1}, {"neg", -42}, {"big", 4294967295U}}),
         R"({"tcp_enable": 1, "neg": -42, "big": 4294967295})"},
        {"false and null", obj({{"f", false}, {"n", nullptr}}), R"({"f": false, "n": null})"},
        {"short escapes, slash as is", "q\"b\\s/b\bf\fn\nr\rt\t", R"("q\"b\\s/b\bf\fn\nr\rt\t")"},
        {"other control characters", std::string("a\x01z\x1f", 4), R"("a\u0001z\u001f")"},
        {"delete is escaped, space and tilde are not", " ~\x7f", R"(" ~\u007f")"},
        {"e acute", "Caf\xc3\xa9", R"("Caf\u00e9")"},
        {"lower-case hex", "\xe2\x82\xac", R"("\u20ac")"},
        {"above U+FFFF as a surrogate pair", "\xf0\x9f\x98\x80", R"("\ud83d\ude00")"},
        {"a broken byte becomes the replacement character",
         "a\xff"
         "b",
         R"("a\ufffdb")"},
        {"truncated sequence", "a\xc3", R"("a\ufffd")"},
        {"encoded surrogate is refused", "\xed\xa0\x80", R"("\ufffd\ufffd\ufffd")"},
        {"overlong form is refused", "\xc0\xaf", R"("\ufffd\ufffd")"},
    };
    for (const WireCase& c : cases) {
        EXPECT_EQ(writeWire(c.value), c.expected) << c.name;
        // The byte form must carry the same text as the string form.
        EXPECT_EQ(wireBytes(c.value), QByteArray(c.expected)) << c.name;
    }
}

TEST(Wire, LoginWithQuoteAndAccentTravelsEscaped) {
    const ojson login =
        makeCommand(33, obj({{"login_name", "My \"Plant\" \xc3\xa9"}, {"login_password", ""}}));
    EXPECT_EQ(writeWire(login),
              R"({"cmd": 33, "arg": {"login_name": "My \"Plant\" \u00e9", "login_password": ""}})");
}

TEST(Wire, FixedRequestsAndSerialLines) {
    EXPECT_EQ(fixedRequest(13), QByteArray(R"({"cmd":13})"));
    EXPECT_EQ(fixedRequest(36), QByteArray(R"({"cmd":36})"));
    // A serial line is "js ", the request and a single carriage return, with no line feed.
    EXPECT_EQ(serialRequestLine(fixedRequest(13)), QByteArray("js {\"cmd\":13}\r"));
    EXPECT_FALSE(serialRequestLine(fixedRequest(11)).contains('\n'));
}

TEST(Wire, WrittenTextIsPureAscii) {
    std::string all;
    for (unsigned c = 1; c < 0x80; ++c) {
        all += static_cast<char>(c);
    }
    // Adds a two-, a three- and a four-byte UTF-8 character (U+00E9, U+4E2D, U+10000) to the ASCII
    // bytes 1 to 0x7F.
    all += "\xc3\xa9\xe4\xb8\xad\xf0\x90\x80\x80";
    for (char c : writeWire(ojson(all))) {
        // Where char is signed, a byte from 0x80 up would be negative, so the range is checked
        // unsigned.
        const auto b = static_cast<unsigned char>(c);
        EXPECT_TRUE(b >= 0x20 && b <= 0x7E) << int(b);
    }
}

TEST(Wire, TheCommandOfARequestIsReadFromItsStart) {
    const std::pair<QByteArray, int> cases[] = {
        {fixedRequest(13), 13},
        {wireBytes(makeCommand(37, obj({{"tcp_enable", 1}}))), 37},
        // A plant file upload is megabytes long: only its start is looked at.
        {wireBytes(makeCommand(34, obj({{"plant_file", std::string(1 << 20, 'A')}}))), 34},
        {" {\n\"cmd\" :\t12, \"arg\": {}}", 12},
        // Not a request of ours: the command is not its first member, or is no number.
        {R"({"arg": {}, "cmd": 20})", -1},
        {R"({"cmd": "20"})", -1},
        {R"({"cmd": -1})", -1},
        {"not json", -1},
        {"", -1},
    };
    for (const auto& [request, command] : cases) {
        // Cut to 40 bytes so that a failure on the megabyte upload stays readable.
        EXPECT_EQ(commandOf(request), command) << request.left(40).toStdString();
    }
}

} // namespace
} // namespace zelvo
