/*
 * Checks the text form of a fault scenario in both directions. A table gives parseScenario texts
 * with the Scenario each must yield, or none where the text must be refused, and a second test
 * takes texts through parseScenario and toText and back again. The form is a fault name, then
 * optionally `:` with an argument, `@` with a number and `x` with a count.
 */
#include "zelvo/sim/gateway.h"

#include <gtest/gtest.h>

namespace zelvo::sim {
namespace {

struct ParseCase {
    const char* text;
    std::optional<Scenario> expected;
};

TEST(ScenarioParse, Table) {
    // The expected values go by position: in `response:-3@30x2` the `@` part gives 30, the `:`
    // part -3 and the `x` part 2. A part left out reads as -1, but `slow` without a number means
    // 1000.
    const ParseCase cases[] = {
        {"silent", Scenario{Fault::Silent}},
        {"short-reply", Scenario{Fault::ShortReply}},
        {"bad-utf8", Scenario{Fault::BadUtf8}},
        {"not-json@19", Scenario{Fault::NotJson, 19}},
        {"response:-1@37", Scenario{Fault::ResponseCode, 37, -1}},
        {"response:-3@30x2", Scenario{Fault::ResponseCode, 30, -3, 2}},
        {"response", Scenario{Fault::ResponseCode, -1, -1}},
        {"response:1", Scenario{Fault::ResponseCode, -1, 1}},
        {"refuse-login", Scenario{Fault::RefuseLogin}},
        {"drop-connection@36", Scenario{Fault::DropConnection, 36}},
        {"slow:200", Scenario{Fault::SlowReply, -1, -1, -1, 200}},
        {"slow", Scenario{Fault::SlowReply, -1, -1, -1, 1000}},
        {"no-status@38x1", Scenario{Fault::NoStatus, 38, -1, 1}},
        {"short-reply@13x1", Scenario{Fault::ShortReply, 13, -1, 1}},
        {"silentx3", Scenario{Fault::Silent, -1, -1, 3}},
        {"  Silent @ 11 x 2 ", Scenario{Fault::Silent, 11, -1, 2}},
        {"none", Scenario{Fault::None}},
        {"keep-old:dns@22", Scenario{Fault::KeepOld, 22, -1, -1, 0, QStringLiteral("dns")}},
        {"keep-old:baud_rate@37x1",
         Scenario{Fault::KeepOld, 37, -1, 1, 0, QStringLiteral("baud_rate")}},
        // refused
        {"", std::nullopt},
        {"loud", std::nullopt},
        {"silent:5", std::nullopt},
        {"slow:-5", std::nullopt},
        {"short-reply@", std::nullopt},
        {"short-reply@13x0", std::nullopt},
        {"response:abc", std::nullopt},
        {"response:99999999999", std::nullopt},
        {"silent@13@14", std::nullopt},
        {"keep-old", std::nullopt},
        {"keep-old:5@22", std::nullopt},
        {"silent:dns", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseScenario(QString::fromUtf8(c.text)), c.expected) << c.text;
    }
}

TEST(ScenarioParse, TextReadsBack) {
    // Blanks and capitals cannot be tried here: `  Silent @ 11 x 2 ` parses, but the Scenario no
    // longer holds its spelling, and the output is compared character by character.
    for (const char* text :
         {"silent", "short-reply@13x1", "response:-2@37", "slow:250@11x4", "refuse-login",
          "drop-connection", "bad-utf8@10", "not-json", "keep-old:unit_name@20"}) {
        const auto s = parseScenario(QString::fromLatin1(text));
        // Has to end the test, because *s below is undefined on an empty optional.
        ASSERT_TRUE(s) << text;
        EXPECT_EQ(toText(*s), QString::fromLatin1(text));
        EXPECT_EQ(parseScenario(toText(*s)), s);
    }
}

} // namespace
} // namespace zelvo::sim
