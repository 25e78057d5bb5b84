#pragma once
// The window icon: a 16 x 16 icon file whose every pixel is masked, so every window of the
// tool shows an empty icon instead of the desktop's default one.
#include <QByteArray>
#include <QIcon>

namespace zelvo::wizard {

inline constexpr int kIconFileSize = 1406;

// The 1,406 bytes of the icon file (one 8-bit 16 x 16 image, zero palette, all-ones mask).
QByteArray iconBytes();

// The icon decoded from those bytes in memory.
QIcon transparentIcon();

} // namespace zelvo::wizard
