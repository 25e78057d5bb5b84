#pragma once
// The one small interface both transports offer to the dispatch: a command out, its reply
// back, and the chunked controller list. Transports run on the link thread only.
#include "zelvo/link/failure.h"
#include "zelvo/link/link.h"

#include <QByteArray>
#include <QString>

namespace zelvo::detail {

// The outcome of one exchange on a transport.
struct Exchange {
    Reply reply;                             // nullopt: no reply
    LinkFailure failure = LinkFailure::None; // why there is none
    QString fatal;                           // non-empty: a fault that ends the tool
};

class Transport {
public:
    virtual ~Transport() = default;

    // One command envelope (its JSON text) out, one reply text back.
    virtual Exchange exchange(const QByteArray& json) = 0;
    // The controller list (command 11): every chunk, joined with nothing between.
    virtual Exchange readControllers() = 0;
};

} // namespace zelvo::detail
