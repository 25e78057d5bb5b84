// libFuzzer target: the controller list decoder (command 11 chunks) and the write request built
// from each entry it gives. Repeats in the input (see input.h) reach deep nesting and long lists.
#include "input.h"

#include "zelvo/link/snapshot.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString text = QString::fromUtf8(zelvo::fuzz::expandRepeats(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))));
    const auto list = zelvo::JsonDecodeChunk(text, [](const QString&) {});
    if (!list)
        return 0;
    std::size_t grouped = 0;
    for (const auto& group : list->groups)
        grouped += group.size();
    if (grouped != list->entries.size())
        __builtin_trap();
    for (int i = 0; i < static_cast<int>(list->entries.size()) && i < 8; ++i)
        (void)zelvo::writeWire(zelvo::UpdateDevice(*list, i, zelvo::kEraseNone, 0));
    return 0;
}
