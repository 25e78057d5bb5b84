// libFuzzer target: the wire writer. Any JSON value is written as printable ASCII that parses
// back to the same value.
#include "zelvo/link/wire.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const zelvo::ojson value = zelvo::ojson::parse(data, data + size, nullptr, false);
    if (value.is_discarded())
        return 0;
    const std::string text = zelvo::writeWire(value);
    for (unsigned char c : text)
        if (c < 0x20 || c > 0x7e)
            __builtin_trap();
    const zelvo::ojson back = zelvo::ojson::parse(text, nullptr, false);
    if (back.is_discarded() || back != value)
        __builtin_trap();
    return 0;
}
