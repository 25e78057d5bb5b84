// One accessor for each way a gateway record's members are read.
#include "zelvo/link/record.h"

#include "zelvo/link/json_read.h"

#include <climits>

namespace zelvo {

// Gives the object under "arg", or nothing when the text does not parse, is not an object, or has
// no "arg" object. The member is moved out of the local parse result, which spares a copy of the
// record.
std::optional<ojson> recordOf(const QString& replyText) {
    std::optional<ojson> reply = readJson(replyText).value;
    if (!reply || !reply->is_object())
        return std::nullopt;
    const auto arg = reply->find("arg");
    if (arg == reply->end() || !arg->is_object())
        return std::nullopt;
    return std::move(*arg);
}

// The dereferenced text is a plain QString and picks the overload above, so this does not call
// itself.
std::optional<ojson> recordOf(const std::optional<QString>& reply) {
    return reply ? recordOf(*reply) : std::nullopt;
}

std::optional<ojson> recordOf(const Reply& reply) {
    return reply ? recordOf(*reply) : std::nullopt;
}

// Numbers and booleans come back as their JSON text: 5 as "5", true as "true". Null, arrays,
// objects and a missing member all give an empty string, the same as a member that is an empty
// string.
QString textOf(const ojson& record, const char* key) {
    if (!record.is_object())
        return {};
    const auto it = record.find(key);
    if (it == record.end())
        return {};
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    if (it->is_number() || it->is_boolean())
        return QString::fromStdString(it->dump());
    return {};
}

// A number counts as set when it is not zero. A string never does, so "true" or "1" in quotes
// reads as false.
bool flagMember(const ojson& record, const char* key) {
    if (!record.is_object())
        return false;
    const auto it = record.find(key);
    if (it == record.end())
        return false;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number())
        return it->get<double>() != 0.0;
    return false;
}

std::optional<long long> integerMember(const ojson& record, const char* key) {
    if (!record.is_object())
        return std::nullopt;
    const auto it = record.find(key);
    // Only whole-number JSON values pass: 5 does, 5.0 and "5" do not.
    if (it == record.end() || !it->is_number_integer())
        return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto value = it->get<unsigned long long>();
        // Too large a value is held at LLONG_MAX; a bare cast of 9223372036854775808 would come
        // out negative.
        return value > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX
                                                                  : static_cast<long long>(value);
    }
    return it->get<long long>();
}

std::optional<long long> responseCode(const Reply& reply) {
    return reply ? responseCode(std::optional<QString>(*reply)) : std::nullopt;
}

std::optional<ojson> responseMember(const Reply& reply) {
    return reply ? responseMember(std::optional<QString>(*reply)) : std::nullopt;
}

// Reads "response" from the top level of the reply, not from inside "arg". Its value may be of any
// JSON type, so a null member is still returned as a value, unlike a missing one.
std::optional<ojson> responseMember(const std::optional<QString>& reply) {
    if (!reply)
        return std::nullopt;
    const std::optional<ojson> value = readJson(*reply).value;
    if (!value || !value->is_object())
        return std::nullopt;
    const auto it = value->find("response");
    if (it == value->end())
        return std::nullopt;
    return *it;
}

std::optional<long long> responseCode(const std::optional<QString>& reply) {
    const std::optional<ojson> response = responseMember(reply);
    if (!response)
        return std::nullopt;
    // Wrapped in an object of one member so that integerMember's type check and upper limit apply
    // here too.
    return integerMember(ojson{{"response", *response}}, "response");
}

} // namespace zelvo
