// Fuzz inputs turned into text, fields and workbook archives.
#include "input.h"

#include "workbook_writer.h"

namespace zelvo::fuzz {

namespace {
constexpr qsizetype kMaxExpanded = 8 << 20;
constexpr qsizetype kMaxRepeat = 200000;
} // namespace

QByteArray expandRepeats(const QByteArray& in) {
    QByteArray out;
    qsizetype i = 0;
    while (i < in.size()) {
        const qsizetype open = in.indexOf('\x02', i);
        if (open < 0) {
            out += in.mid(i);
            break;
        }
        out += in.mid(i, open - i);
        const qsizetype mid = in.indexOf('\x03', open + 1);
        const qsizetype close = mid < 0 ? -1 : in.indexOf('\x04', mid + 1);
        if (close < 0) {
            out += in.mid(open);
            break;
        }
        bool ok = false;
        const qsizetype count = in.mid(open + 1, mid - open - 1).toLongLong(&ok);
        const QByteArray piece = in.mid(mid + 1, close - mid - 1);
        if (ok && count > 0 && !piece.isEmpty()) {
            const qsizetype room = (kMaxExpanded - out.size()) / piece.size();
            const qsizetype n = std::min({count, kMaxRepeat, std::max<qsizetype>(room, 0)});
            out.reserve(out.size() + n * piece.size());
            for (qsizetype k = 0; k < n; ++k)
                out += piece;
        }
        i = close + 1;
        if (out.size() >= kMaxExpanded)
            break;
    }
    if (out.size() > kMaxExpanded)
        out.truncate(kMaxExpanded);
    return out;
}

std::vector<std::pair<QString, QByteArray>> splitEntries(const QByteArray& in) {
    std::vector<std::pair<QString, QByteArray>> entries;
    qsizetype at = in.startsWith("@@ ") ? 0 : in.indexOf("\n@@ ");
    if (at > 0)
        ++at;
    while (at >= 0 && at < in.size()) {
        const qsizetype nameEnd = in.indexOf('\n', at);
        if (nameEnd < 0)
            break;
        const QString name = QString::fromUtf8(in.mid(at + 3, nameEnd - at - 3));
        qsizetype next = in.indexOf("\n@@ ", nameEnd);
        const QByteArray body = in.mid(nameEnd + 1, next < 0 ? -1 : next - nameEnd - 1);
        if (!name.isEmpty())
            entries.emplace_back(name, expandRepeats(body));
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

std::vector<QByteArray> splitFields(const std::uint8_t* data, std::size_t size) {
    const QList<QByteArray> parts =
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\x1e');
    return std::vector<QByteArray>(parts.begin(), parts.end());
}

} // namespace zelvo::fuzz
