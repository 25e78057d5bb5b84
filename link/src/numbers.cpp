// The one reader of typed digits and the one dotted IPv4 reader and writer.
#include "zelvo/link/numbers.h"

namespace zelvo {

namespace {

// Eight digits hold any part with leading zeros an installer may type ("1.2.3.0004").
constexpr qsizetype kMostPartDigits = 8;

} // namespace

std::optional<qint64> decimalOf(QStringView text, qsizetype maxDigits) {
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

std::optional<quint32> ipv4Number(const QString& text) {
    quint32 number = 0;
    int parts = 0;
    for (const QStringView part : QStringView(text).tokenize(QLatin1Char('.'))) {
        const auto value = decimalOf(part, kMostPartDigits);
        if (++parts > 4 || !value || *value > 255)
            return std::nullopt;
        number = (number << 8) | static_cast<quint32>(*value);
    }
    if (parts != 4)
        return std::nullopt;
    return number;
}

std::optional<quint32> deviceIpv4(const QString& text) {
    const auto number = ipv4Number(text);
    if (!number || *number == 0)
        return std::nullopt;
    return number;
}

QString ipv4Text(quint32 number) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(number >> 24)
        .arg((number >> 16) & 0xFF)
        .arg((number >> 8) & 0xFF)
        .arg(number & 0xFF);
}

} // namespace zelvo
