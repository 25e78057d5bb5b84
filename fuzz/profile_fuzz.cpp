// libFuzzer target: the profile compiler on top of both readers. The first byte picks the format
// (odd: .ods); a table that compiles is checked for its shape.
#include "input.h"

#include "zelvo/profile/load_my_profile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const bool ods = data[0] & 1;
    zelvo::LoadMyProfile compiler;
    auto profile = compiler.compileData(zelvo::fuzz::workbookBytes(data + 1, size - 1),
                                        ods ? QStringLiteral("f.ods") : QStringLiteral("f.xlsx"));
    if (!profile) {
        if (profile.error().text.isEmpty() || profile.error().detail.isEmpty())
            __builtin_trap(); // every failure says what and where
        return 0;
    }
    if (profile->bytes.size() % zelvo::profile::kRowBytes != 0)
        __builtin_trap();
    auto language = compiler.compileLanguage();
    if (language && (language->bytes.size() - 6) % zelvo::profile::LenString != 0)
        __builtin_trap();
    return 0;
}
