#pragma once
// An address range to search for gateways (CIDR blocks, spans and comma lists of them) and the
// limits that keep a search on the installer's own network unless asked otherwise.
#include "zelvo/link/numbers.h"

#include <QString>
#include <QtGlobal>
#include <vector>

namespace zelvo {

// A search above this many addresses must be asked for on purpose (--force).
inline constexpr quint64 kRangeAskedForAbove = 1024;
// No search covers more addresses than this, forced or not.
inline constexpr quint64 kRangeMost = 65536;

enum class RangeRefusal {
    None,
    Malformed,  // not a CIDR block, a span A-B or a comma list of those (or a bad :PORT)
    TooLarge,   // above kRangeMost addresses: never searched
    Large,      // above kRangeAskedForAbove addresses: searched only when forced
    NotPrivate, // reaches outside the private, link-local and loopback ranges: only when forced
};

// Whether the limits that need --force are lifted.
enum class RangeForce { No, Yes };

struct AddressRange {
    // The IPv4 addresses to probe, ascending, each once; empty when refused. A CIDR block's
    // network and broadcast addresses are left out (except in /31 and /32).
    std::vector<quint32> addresses;
    RangeRefusal refusal = RangeRefusal::None;
    quint64 size = 0; // how many addresses the text names (0 when Malformed)
    // Malformed: the part not understood; NotPrivate: the first address outside.
    QString part;
    // The port given after the range (parseRangeTarget only); 80 when none.
    int port = 80;

    bool refused() const { return refusal != RangeRefusal::None; }
};

// "192.168.1.0/24", "192.168.1.20-192.168.1.80", "10.0.0.5", or a comma list of those.
AddressRange parseAddressRange(const QString& text, RangeForce force);
// The same with an optional ":PORT" at the end ("192.168.1.0/24:8080"), as the device
// selection page's address field takes it.
AddressRange parseRangeTarget(const QString& text, RangeForce force);

// True when `text` is a range rather than one gateway's address: a block, a span or a list
// (with or without ":PORT"), whether its limits allow it or not. A span such as
// "10.0.0.1-10.0.0.9" would also pass for a host name; it is taken as a range.
bool isRangeText(const QString& text);

// Why a range is refused, for the window and the command line alike, without what to do about
// it (that differs between the two), e.g. "the range holds 4,094 addresses, more than 1,024".
// Empty when it is not refused.
QString refusalText(const AddressRange& range);

} // namespace zelvo
