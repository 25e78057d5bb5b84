#pragma once
// The command envelope and the exact request text the gateway receives.
#include <QByteArray>
#include <nlohmann/json.hpp>
#include <string>

namespace zelvo {

using ojson = nlohmann::ordered_json;

// The compact fixed request `{"cmd":N}` (no blank at all).
QByteArray fixedRequest(int cmd);

// An envelope {"cmd": cmd, "arg": arg} with members in that order.
ojson makeCommand(int cmd, ojson arg);

// Writes a built request: members in insertion order, ", " and ": " separators,
// ASCII only (\uXXXX lower-case hex outside space..tilde, surrogate pairs above U+FFFF),
// short escapes for \" \\ \b \f \n \r \t, slash unescaped. Strings must be UTF-8.
std::string writeWire(const ojson& value);
QByteArray wireBytes(const ojson& value);

// The command number a request of ours names as its first member ({"cmd": N, ...}); -1 when
// it names none. Read from the start only: a plant file upload is megabytes long.
int commandOf(const QByteArray& request);

// The serial request line: "js " + json + "\r".
QByteArray serialRequestLine(const QByteArray& json);

} // namespace zelvo
