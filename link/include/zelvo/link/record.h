#pragma once
// Reading members of the gateway's records: one accessor each for a record reply's `arg`, a
// member as text, a flag and an integer, used alike by the link, the settings and the pages.
#include "zelvo/link/failure.h"
#include "zelvo/link/wire.h"

#include <QString>
#include <optional>

namespace zelvo {

// The `arg` object of a record reply (read through the bounded reader); nothing for no reply,
// text that is not JSON, or a reply without an `arg` object.
std::optional<ojson> recordOf(const QString& replyText);
std::optional<ojson> recordOf(const std::optional<QString>& reply);
std::optional<ojson> recordOf(const Reply& reply);

// A member as text: strings as they are, numbers and booleans as written, anything else
// (missing, null, arrays) as empty text.
QString textOf(const ojson& record, const char* key);

// A boolean member; a number counts as true when not 0; anything else is false.
bool flagMember(const ojson& record, const char* key);

// An integer member (unsigned values beyond the signed range are clamped).
std::optional<long long> integerMember(const ojson& record, const char* key);

// The `response` member of a status reply (a JSON object that has one), whatever its type; the
// one reading of a status reply's verdict, which each exchange then judges by its own rule.
std::optional<ojson> responseMember(const std::optional<QString>& reply);
std::optional<ojson> responseMember(const Reply& reply);
// The `response` code of a status reply, when the reply is one.
std::optional<long long> responseCode(const std::optional<QString>& reply);
std::optional<long long> responseCode(const Reply& reply);

} // namespace zelvo
