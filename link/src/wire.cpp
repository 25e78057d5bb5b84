// The command envelope and the exact request text: member order kept, non-ASCII escaped.
#include "zelvo/link/wire.h"

#include <QByteArrayView>
#include <cstdint>
#include <string_view>

namespace zelvo {

namespace {

// Turns ordered JSON values into the request text put on the wire and reads a command number back
// out of a request. writeWire hands one output string to write, which recurses through objects and
// arrays and sends strings and object keys through writeString. That decodes the UTF-8 one code
// point at a time and escapes what is not printable ASCII. fixedRequest bypasses this path and
// builds its compact text directly.
constexpr char kHex[] = "0123456789abcdef";

void appendUnit(std::string& out, std::uint32_t unit) {
    out += "\\u";
    out += kHex[(unit >> 12) & 0xF];
    out += kHex[(unit >> 8) & 0xF];
    out += kHex[(unit >> 4) & 0xF];
    out += kHex[unit & 0xF];
}

// Decodes one UTF-8 sequence at `i`; a malformed one yields U+FFFD and consumes one byte.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    int extra = 0;
    std::uint32_t cp = 0;
    // Smallest code point that needs this sequence length; the check at the end uses it to refuse
    // overlong forms such as C0 80.
    std::uint32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        min = 0x10000;
    } else {
        // A stray continuation byte (0x80 to 0xBF) or a lead of 0xF8 and above ends up here.
        ++i;
        return 0xFFFD;
    }
    // The last continuation byte would be at i + extra. For E2 82 at the end of the text that is
    // index 2 of size 2, so E2 and then 82 each yield U+FFFD.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 3, and (3 << 6) | 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += extra + 1;
    return cp;
}

void writeString(std::string& out, std::string_view s) {
    out += '"';
    // No increment here: nextCodePoint moves i on by at least one byte, which is what ends the
    // loop.
    for (std::size_t i = 0; i < s.size();) {
        const std::uint32_t cp = nextCodePoint(s, i);
        switch (cp) {
        case '"':
            out += "\\\"";
            continue;
        case '\\':
            out += "\\\\";
            continue;
        case '\b':
            out += "\\b";
            continue;
        case '\f':
            out += "\\f";
            continue;
        case '\n':
            out += "\\n";
            continue;
        case '\r':
            out += "\\r";
            continue;
        case '\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        if (cp >= 0x20 && cp <= 0x7E) {
            out += static_cast<char>(cp);
        } else if (cp <= 0xFFFF) {
            appendUnit(out, cp);
        } else {
            const std::uint32_t v = cp - 0x10000;
            appendUnit(out, 0xD800 + (v >> 10));
            appendUnit(out, 0xDC00 + (v & 0x3FF));
        }
    }
    out += '"';
}

void write(std::string& out, const ojson& value) {
    switch (value.type()) {
    case ojson::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) {
                out += ", ";
            }
            first = false;
            writeString(out, it.key());
            out += ": ";
            write(out, it.value());
        }
        out += '}';
        break;
    }
    case ojson::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) {
                out += ", ";
            }
            first = false;
            write(out, element);
        }
        out += ']';
        break;
    }
    case ojson::value_t::string:
        writeString(out, value.get_ref<const std::string&>());
        break;
    case ojson::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case ojson::value_t::number_integer:
        out += std::to_string(value.get<std::int64_t>());
        break;
    // Kept apart from the signed case so that values above the int64 maximum keep their digits.
    case ojson::value_t::number_unsigned:
        out += std::to_string(value.get<std::uint64_t>());
        break;
    case ojson::value_t::number_float:
        // The library's shortest round-trip form; plain ASCII.
        out += value.dump();
        break;
    case ojson::value_t::null:
    case ojson::value_t::discarded:
    case ojson::value_t::binary:
        out += "null";
        break;
    }
}

} // namespace

QByteArray fixedRequest(int cmd) {
    return QByteArray("{\"cmd\":") + QByteArray::number(cmd) + '}';
}

ojson makeCommand(int cmd, ojson arg) {
    ojson envelope = ojson::object();
    // The insertion order is the order on the wire, so cmd has to be set before arg; commandOf
    // finds the number only as the first member.
    envelope["cmd"] = cmd;
    envelope["arg"] = std::move(arg);
    return envelope;
}

std::string writeWire(const ojson& value) {
    std::string out;
    write(out, value);
    return out;
}

QByteArray wireBytes(const ojson& value) {
    const std::string text = writeWire(value);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The carriage return ends the line. Text from writeWire holds no raw one, because writeString
// escapes it.
QByteArray serialRequestLine(const QByteArray& json) {
    return QByteArray("js ") + json + '\r';
}

int commandOf(const QByteArray& request) {
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < request.size() && (request[i] == ' ' || request[i] == '\n' ||
                                      request[i] == '\r' || request[i] == '\t')) {
            ++i;
        }
    };
    const auto take = [&](const char* text) {
        skipBlanks();
        const QByteArrayView want(text);
        // i never passes request.size(), which sliced requires; at the end the slice is empty and
        // the match fails.
        if (request.sliced(i).startsWith(want)) {
            i += want.size();
            return true;
        }
        return false;
    };
    if (!take("{") || !take("\"cmd\"") || !take(":")) {
        return -1;
    }
    skipBlanks();
    int command = 0;
    int digits = 0;
    // Nine digits at most, so the largest result, 999999999, still fits an int.
    for (; i < request.size() && request[i] >= '0' && request[i] <= '9' && digits < 9;
         ++i, ++digits) {
        command = command * 10 + (request[i] - '0');
    }
    return digits > 0 ? command : -1;
}

} // namespace zelvo
