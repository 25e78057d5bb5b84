// Reading an address range and checking it against the search limits, without listing the
// addresses of a range that is refused for its size.
#include "zelvo/link/address_range.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <optional>

namespace zelvo {

namespace {

struct Span {
    quint64 first = 0;
    quint64 last = 0; // inclusive
};

// The blocks a search may reach without --force: private, link-local and loopback. None of
// them touches another, so an address after the end of one lies outside all of them.
constexpr Span kOwnNetworks[] = {
    {0x0A000000u, 0x0AFFFFFFu}, // 10.0.0.0/8
    {0x7F000000u, 0x7FFFFFFFu}, // 127.0.0.0/8
    {0xA9FE0000u, 0xA9FEFFFFu}, // 169.254.0.0/16
    {0xAC100000u, 0xAC1FFFFFu}, // 172.16.0.0/12
    {0xC0A80000u, 0xC0A8FFFFu}, // 192.168.0.0/16
};

// One part of the list: a block, a span or one address.
std::optional<Span> readPart(const QString& part) {
    if (const qsizetype slash = part.indexOf(QLatin1Char('/')); slash >= 0) {
        const auto base = ipv4Number(part.left(slash));
        const auto prefix = decimalOf(QStringView(part).mid(slash + 1), 2);
        if (!base || !prefix || *prefix > 32) {
            return std::nullopt;
        }
        const quint64 hostMask = (quint64{1} << (32 - *prefix)) - 1;
        const quint64 network = *base & ~hostMask & 0xFFFFFFFFu;
        Span span{network, network | hostMask};
        // A /31 or /32 has no network or broadcast address to leave out.
        if (*prefix <= 30) {
            ++span.first;
            --span.last;
        }
        return span;
    }
    if (const qsizetype dash = part.indexOf(QLatin1Char('-')); dash >= 0) {
        const auto first = ipv4Number(part.left(dash));
        const auto last = ipv4Number(part.mid(dash + 1));
        // A span typed backwards is refused, not swapped. firstOutside, the merge and the size sum
        // all rely on first <= last.
        if (!first || !last || *first > *last) {
            return std::nullopt;
        }
        return Span{*first, *last};
    }
    if (const auto one = ipv4Number(part)) {
        return Span{*one, *one};
    }
    return std::nullopt;
}

// The first address of `span` outside the installer's own networks, if any.
std::optional<quint64> firstOutside(const Span& span) {
    quint64 at = span.first;
    for (const Span& own : kOwnNetworks) {
        if (at >= own.first && at <= own.last) {
            if (span.last <= own.last) {
                return std::nullopt;
            }
            return own.last + 1;
        }
    }
    // The start lies in none of the blocks, so it is itself the answer, even if the span enters a
    // block further on.
    return at;
}

QString count(quint64 n) {
    // The locale is fixed, so 65534 reads "65,534" whatever the system's language.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(static_cast<qulonglong>(n));
}

AddressRange malformed(const QString& part) {
    AddressRange range;
    range.refusal = RangeRefusal::Malformed;
    range.part = part;
    return range;
}

} // namespace

AddressRange parseAddressRange(const QString& text, RangeForce force) {
    std::vector<Span> spans;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        const std::optional<Span> span = readPart(part);
        if (!span) {
            return malformed(part.isEmpty() ? text.trimmed() : part);
        }
        spans.push_back(*span);
    }
    // Overlapping and touching parts become one span, so an address listed twice is
    // counted and probed once.
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.first < b.first; });
    std::vector<Span> merged;
    for (const Span& span : spans) {
        // The sort by first address lets each span be compared with the last merged one alone. The
        // + 1 joins neighbours: .1-.5 and .6-.9 become .1-.9. Taking the larger end keeps .1-.9
        // whole when .2-.3 follows.
        if (!merged.empty() && span.first <= merged.back().last + 1) {
            merged.back().last = std::max(merged.back().last, span.last);
        } else {
            merged.push_back(span);
        }
    }
    AddressRange range;
    for (const Span& span : merged) {
        range.size += span.last - span.first + 1;
    }
    // Checked before `force` is looked at, so forcing does not lift this limit. The size stays in
    // the result for refusalText to print.
    if (range.size > kRangeMost) {
        range.refusal = RangeRefusal::TooLarge;
        return range;
    }
    if (force == RangeForce::No) {
        for (const Span& span : merged) {
            // Comes before the size question, so a range that is both large and outside the own
            // networks is reported as outside.
            if (const auto outside = firstOutside(span)) {
                range.refusal = RangeRefusal::NotPrivate;
                range.part = ipv4Text(static_cast<quint32>(*outside));
                return range;
            }
        }
        if (range.size > kRangeAskedForAbove) {
            range.refusal = RangeRefusal::Large;
            return range;
        }
    }
    range.addresses.reserve(static_cast<std::size_t>(range.size));
    for (const Span& span : merged) {
        for (quint64 a = span.first; a <= span.last; ++a) {
            range.addresses.push_back(static_cast<quint32>(a));
        }
    }
    return range;
}

AddressRange parseRangeTarget(const QString& text, RangeForce force) {
    const QString trimmed = text.trimmed();
    const qsizetype colon = trimmed.lastIndexOf(QLatin1Char(':'));
    if (colon < 0) {
        return parseAddressRange(trimmed, force);
    }
    const auto port = decimalOf(QStringView(trimmed).mid(colon + 1), 5);
    if (!port || *port < 1 || *port > 65535) {
        return malformed(trimmed);
    }
    AddressRange range = parseAddressRange(trimmed.left(colon), force);
    // Set even when the range was refused, so callers have to look at the refusal, not at the
    // port.
    range.port = static_cast<int>(*port);
    return range;
}

bool isRangeText(const QString& text) {
    static const QRegularExpression rangeMarks(QStringLiteral("[,/-]"));
    // The marks alone do not decide: a host name like "my-gateway" has a dash but parses as
    // Malformed. Forcing skips the network and size questions, and a range that is TooLarge still
    // counts as range text.
    return text.contains(rangeMarks) &&
           parseRangeTarget(text, RangeForce::Yes).refusal != RangeRefusal::Malformed;
}

QString refusalText(const AddressRange& range) {
    switch (range.refusal) {
    case RangeRefusal::None:
        return {};
    case RangeRefusal::Malformed:
        return QStringLiteral("\"%1\" is not an address range: give a CIDR block "
                              "(192.168.1.0/24), a span (192.168.1.20-192.168.1.80) or a comma "
                              "list of those")
            .arg(range.part);
    case RangeRefusal::TooLarge:
        return QStringLiteral("the range holds %1 addresses; at most %2 are ever searched")
            .arg(count(range.size), count(kRangeMost));
    case RangeRefusal::Large:
        return QStringLiteral("the range holds %1 addresses, more than %2")
            .arg(count(range.size), count(kRangeAskedForAbove));
    case RangeRefusal::NotPrivate:
        return QStringLiteral("the range reaches %1, outside the private, link-local and "
                              "loopback ranges")
            .arg(range.part);
    }
    return {};
}

} // namespace zelvo
