// The numbers a field takes, what every row maker sets, and a field's name in the settings file.
#include "settings/fields/kinds.h"

#include "zelvo/link/numbers.h"
#include "zelvo/link/secrets.h"

#include <algorithm>

namespace zelvo::settings {

// Turns typed and JSON numbers into long long, and links a table field's codes with its names.
// namePosition finds a code by asking codeAt for each name in turn, so both directions share one
// rule. Without names, no code has a position.
std::optional<long long> wholeNumber(const QString& text) {
    return decimalOf(QStringView(text).trimmed(), 18);
}

long long wholeOf(const ojson& v) {
    // The cap at 2^62 keeps an unsigned value above the signed maximum from turning negative in
    // the cast.
    return v.is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                        v.get<unsigned long long>(), 1ULL << 62))
                                  : v.get<long long>();
}

bool inRange(long long value, const Range& range) {
    return value >= range.low && value <= range.high;
}

namespace detail {

void describe(FieldInfo& f, const char* fileKey, const char* caption, const char* wireKey,
              FieldForm form) {
    f.fileKey = fileKey, f.caption = caption, f.wireKey = wireKey, f.form = form;
    f.secret = wireKey && isSecretMember(wireKey);
}

} // namespace detail

int namePosition(const FieldInfo& f, long long code) {
    if (!f.names)
        return -1;
    for (int i = 0; i < f.names->size(); ++i)
        if (codeAt(f, i) == code)
            return i;
    return -1;
}

long long codeAt(const FieldInfo& f, int position) {
    if (f.codes)
        return f.codes->at(static_cast<size_t>(position));
    // Without codes, a Listed name "60" stands for 60, while a Named one stands for its position.
    return f.form == FieldForm::Listed ? f.names->at(position).toLongLong() : position;
}

QString fieldPath(const FieldInfo& f) {
    return f.element < 0
               ? QString::fromLatin1(f.fileKey)
               : QStringLiteral("%1[%2]").arg(QString::fromLatin1(f.fileKey)).arg(f.element);
}

} // namespace zelvo::settings
