// The one rule for secret members, and masking them in a record.
#include "zelvo/link/secrets.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace zelvo {

// Judges a member by its name alone: "password", "psk" or "key" anywhere in it, in any case, makes
// it secret, so "monkey" counts too. maskSecretMembers applies this to a record's direct members
// and does not descend into nested objects.
bool isSecretMember(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* word : {"password", "psk", "key"})
        if (lower.find(word) != std::string::npos)
            return true;
    return false;
}

void maskSecretMembers(ojson& record) {
    if (!record.is_object())
        return;
    // An empty string stays empty, so an unset secret can still be told from a set one.
    for (auto& [name, value] : record.items())
        if (isSecretMember(name) &&
            !(value.is_string() && value.get_ref<const std::string&>().empty()))
            value = kSecretMask;
}

} // namespace zelvo
