// Member checks, clock text and Base64 shared by the simulated gateway's commands.
#include "command_values.h"

#include <QDate>
#include <QTime>

namespace zelvo::sim::detail {

namespace {
// The quoted T is literal text to Qt.
constexpr const char* kClockPattern = "yyyy-MM-dd'T'HH:mm:ss";
} // namespace

QDateTime parseClock(const std::string& text) {
    const QString t = QString::fromStdString(text);
    // The size test comes first so that t[10] is in range; it also leaves exactly 8 characters for
    // the time.
    if (t.size() != 19 || t[10] != QLatin1Char('T')) {
        return {};
    }
    const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid()) {
        return {};
    }
    return QDateTime(date, time, Qt::UTC);
}

std::string formatClock(const QDateTime& value) {
    // An invalid value comes out as an empty string.
    return value.toString(QString::fromLatin1(kClockPattern)).toStdString();
}

ojson recordReply(int cmd, const ojson& arg) {
    // ojson keeps insertion order, so `arg` stays last; cmd11Chunks counts on this for chunks
    // ending in "}}".
    return ojson{{"cmd", cmd}, {"arg", arg}};
}

bool isInt(const ojson& o, const char* key) {
    // `contains` must come first: a const lookup of an absent key is undefined. It is also false
    // for non-objects. 5 passes, 5.0 does not.
    return o.contains(key) && o[key].is_number_integer();
}
bool isString(const ojson& o, const char* key) {
    return o.contains(key) && o[key].is_string();
}
bool isBool(const ojson& o, const char* key) {
    return o.contains(key) && o[key].is_boolean();
}

std::optional<QByteArray> strictBase64(const ojson& v) {
    if (!v.is_string()) {
        return std::nullopt;
    }
    // Without the abort option Qt skips bad characters. An empty string gives empty bytes, not
    // nullopt.
    auto result = QByteArray::fromBase64Encoding(QByteArray::fromStdString(v.get<std::string>()),
                                                 QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        return std::nullopt;
    }
    return *result;
}

} // namespace zelvo::sim::detail
