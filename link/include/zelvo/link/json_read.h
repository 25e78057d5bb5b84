#pragma once
// Reading a gateway's reply text as JSON: member order kept, nesting bounded before anything
// deep is built, time and memory linear in the text's size.
#include "zelvo/link/wire.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <string_view>

namespace zelvo {

// Deepest nesting of arrays and objects a reply may have. The gateway's records are a few
// levels deep; anything near this limit is hostile or broken.
constexpr int kMaxJsonDepth = 64;

// Most values (containers, members' values, elements) a reply may hold. A value costs far
// more memory than its few bytes of text; this keeps any reply's tree to a few tens of MB,
// while the gateway's records hold a few dozen values and the controller list is read one
// chunk at a time.
constexpr std::size_t kMaxJsonValues = 250000;

enum class JsonFault {
    None,
    Syntax,  // not JSON (also: invalid UTF-8, trailing content)
    TooDeep, // nested deeper than kMaxJsonDepth
    TooMany, // more than kMaxJsonValues values
};

const char* toText(JsonFault fault);

struct JsonRead {
    std::optional<ojson> value; // set exactly when fault is None
    JsonFault fault = JsonFault::None;
    std::size_t offset = 0; // for a Syntax fault: the byte where reading stopped
};

// Reads one JSON value from UTF-8 `text`; white space around it is ignored. Members keep
// the order of the text; of a member given twice, the last value counts, at the place of
// the first.
JsonRead readJson(std::string_view text);
JsonRead readJson(const QString& text);

} // namespace zelvo
