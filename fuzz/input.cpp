// Fuzz inputs turned into text, fields and workbook archives.
#include "input.h"

#include "workbook_writer.h"

namespace zelvo::fuzz {

namespace {
// 8 << 20 is 8,388,608 bytes. This bounds the output, while kMaxRepeat bounds the count of a
// single repeat.
constexpr qsizetype kMaxExpanded = 8 << 20;
constexpr qsizetype kMaxRepeat = 200000;
} // namespace

// Copies plain text and writes out each repeat in one pass from left to right. The budget belongs
// to the caller and shrinks by what is written: "a", then a repeat of "bc" with count 3, then "d"
// gives "abcbcbcd" and costs 8. Repeats do not nest, as the first closing mark ends one.
QByteArray expandRepeats(const QByteArray& in, qsizetype& budget) {
    QByteArray out;
    auto add = [&](const QByteArray& piece, qsizetype times) {
        // Only whole copies are written: with 10 bytes left, a 4-byte piece goes in twice and
        // leaves 2. A piece larger than the budget is dropped, not cut. The empty test also avoids
        // dividing by zero.
        const qsizetype n = piece.isEmpty() ? 0 : std::min(times, budget / piece.size());
        if (n <= 0)
            return;
        // Grows geometrically: appends after an exact reservation would copy everything again.
        if (out.capacity() < out.size() + n * piece.size())
            out.reserve(std::max(2 * out.capacity(), out.size() + n * piece.size()));
        for (qsizetype k = 0; k < n; ++k)
            out += piece;
        budget -= n * piece.size();
    };
    qsizetype i = 0;
    while (i < in.size() && budget > 0) {
        const qsizetype open = in.indexOf('\x02', i);
        const qsizetype mid = open < 0 ? -1 : in.indexOf('\x03', open + 1);
        const qsizetype close = mid < 0 ? -1 : in.indexOf('\x04', mid + 1);
        // With one of the three marks missing, the rest is copied as it stands, marks included.
        if (close < 0) {
            add(in.mid(i), 1);
            break;
        }
        add(in.mid(i, open - i), 1);
        bool ok = false;
        const qsizetype count = in.mid(open + 1, mid - open - 1).toLongLong(&ok);
        // A count that is no number, zero or negative drops the repeat together with its text.
        if (ok && count > 0)
            add(in.mid(mid + 1, close - mid - 1), std::min(count, kMaxRepeat));
        i = close + 1;
    }
    return out;
}

QByteArray expandRepeats(const QByteArray& in) {
    qsizetype budget = kMaxExpanded;
    return expandRepeats(in, budget);
}

std::vector<std::pair<QString, QByteArray>> splitEntries(const QByteArray& in) {
    std::vector<std::pair<QString, QByteArray>> entries;
    qsizetype budget = kMaxExpanded; // for all entries together
    // Without a marker line this is -1 and the result is empty.
    qsizetype at = in.startsWith("@@ ") ? 0 : in.indexOf("\n@@ ");
    if (at > 0)
        ++at;
    while (at >= 0 && at < in.size()) {
        const qsizetype nameEnd = in.indexOf('\n', at);
        if (nameEnd < 0)
            break;
        // The 3 skips "@@ ". For "@@ a\nxy\n@@ b\nz" the first round has nameEnd 4 and next 7,
        // giving name "a" and body "xy"; the newline before a marker belongs to neither entry.
        const QString name = QString::fromUtf8(in.mid(at + 3, nameEnd - at - 3));
        qsizetype next = in.indexOf("\n@@ ", nameEnd);
        const QByteArray body = in.mid(nameEnd + 1, next < 0 ? -1 : next - nameEnd - 1);
        if (!name.isEmpty())
            entries.emplace_back(name, expandRepeats(body, budget));
        at = next < 0 ? -1 : next + 1;
    }
    return entries;
}

QByteArray workbookBytes(const std::uint8_t* data, std::size_t size) {
    const QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    if (in.startsWith("PK"))
        return in;
    return testing::zipEntries(splitEntries(in), false);
}

// Two separators in a row give an empty field, so later fields keep their positions, which
// snapshot_fuzz.cpp relies on.
std::vector<QByteArray> splitFields(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\x1e');
    return std::vector<QByteArray>(parts.begin(), parts.end());
}

} // namespace zelvo::fuzz
