#pragma once
// How much a gateway may send in one reply. A peer that sends more is broken or hostile; the
// exchange fails instead of the tool's memory growing with what the peer sends.
#include <QtGlobal>

namespace zelvo {

// One reply: a serial line, one WebSocket message, and also the joined chunks of the
// controller list. The largest real reply, a plant file export, is far smaller.
constexpr qsizetype kMaxReplyBytes = 4 * 1024 * 1024;

} // namespace zelvo
