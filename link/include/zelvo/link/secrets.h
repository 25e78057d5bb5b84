#pragma once
// Which members of a request, a reply or a record are secrets: the one rule that the support
// trace, the command-line client's printouts and the settings tables all follow.
#include "zelvo/link/wire.h"

#include <string_view>

namespace zelvo {

// What is shown in place of a secret that is set.
inline constexpr const char* kSecretMask = "********";

// A member whose name holds "password", "psk" or "key", in any case, carries a secret.
bool isSecretMember(std::string_view name);

// Every secret member of the object that is set (anything but an empty text) shown as
// kSecretMask; an empty one stays empty, so it still shows that none was set. Members below
// the top level are left as they are.
void maskSecretMembers(ojson& record);

} // namespace zelvo
