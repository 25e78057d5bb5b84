// What one field of a setting group's table reads, writes, checks and shows.
#include "settings/fields/fields.h"

#include "zelvo/link/controllers.h"
#include "zelvo/link/secrets.h"
#include "settings/groups/time_zones.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace zelvo::settings {

namespace {

// The position of `code` among the field's names; -1 when none stands for it.
int positionOf(const FieldInfo& f, long long code) {
    if (!f.names)
        return -1;
    // An entry's code comes from `codes` if the field has them, else from the listed number
    // itself, else from the position. Without codes, a Listed entry "9600" stands for 9600 and the
    // third entry of a Named field for 2. `codes` needs a value for each name.
    for (int i = 0; i < f.names->size(); ++i) {
        const long long named = f.codes ? f.codes->at(static_cast<size_t>(i))
                                : f.form == FieldForm::Listed ? f.names->at(i).toLongLong()
                                                              : i;
        if (named == code)
            return i;
    }
    return -1;
}

// The inverse of positionOf(), with the same three sources of a code. `position` must be a valid
// index; the callers pass what indexOf() found after ruling out -1.
long long codeAt(const FieldInfo& f, int position) {
    if (f.codes)
        return f.codes->at(static_cast<size_t>(position));
    return f.form == FieldForm::Listed ? f.names->at(position).toLongLong() : position;
}

QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// The member a field reads in a record: `wireKey`, or its element.
const ojson* recordMember(const FieldInfo& f, const ojson& record) {
    // Null covers every way the value can be absent: a field without a wire key, a record that is
    // not an object, a missing member, or an array too short for the element. The pointer leads
    // into `record` and is good only as long as that is.
    if (!f.wireKey || !record.is_object())
        return nullptr;
    const auto it = record.find(f.wireKey);
    if (it == record.end())
        return nullptr;
    if (f.element < 0)
        return &*it;
    if (!it->is_array() || it->size() <= static_cast<size_t>(f.element))
        return nullptr;
    return &(*it)[static_cast<size_t>(f.element)];
}

} // namespace

std::optional<long long> wholeNumber(const QString& text) {
    return decimalOf(QStringView(text).trimmed(), 18);
}

// Needs an integer; the callers test is_number_integer() first. A plain cast would turn a huge
// unsigned number negative (18446744073709551615 into -1), which could then pass for another
// value. Capping at 2^62, or 4611686018427387904, keeps it large and positive.
long long wholeOf(const ojson& v) {
    return v.is_number_unsigned() ? static_cast<long long>(std::min<unsigned long long>(
                                        v.get<unsigned long long>(), 1ULL << 62))
                                  : v.get<long long>();
}

namespace detail {

void describe(FieldInfo& f, const char* fileKey, const char* caption, const char* wireKey,
              FieldForm form) {
    f.fileKey = fileKey, f.caption = caption, f.wireKey = wireKey, f.form = form;
    // Secrecy follows from the wire key, not from a flag in the table; a field without a wire key
    // is never secret. reviewLine() relies on this to keep values off the screen.
    f.secret = wireKey && isSecretMember(wireKey);
}

} // namespace detail

bool inRange(long long value, const Range& range) {
    return value >= range.low && value <= range.high;
}

// The text is looked up at run time, so it has to be marked for translation in the same context
// elsewhere. Any wording but Shown gives the source text unchanged.
QString say(Wording wording, const char* context, const char* text) {
    return wording == Wording::Shown ? QCoreApplication::translate(context, text)
                                     : QString::fromUtf8(text);
}

QString menuWord(const QString& word, Wording wording) {
    return say(wording, "menus", word.toUtf8().constData());
}

QString fieldCaption(const FieldInfo& f, Wording wording) {
    // The tables mark their captions for translation in this context.
    return say(wording, "fields", f.caption);
}

QString fieldText(const FieldInfo& f, const FieldValue& value, Wording wording) {
    const auto word = [wording](const char* text) {
        return menuWord(QString::fromLatin1(text), wording);
    };
    // A case that finds no word breaks out to the last line, which shows the bare number. Flag,
    // Text and Offset must return within their own case: they do not hold a long long, and
    // std::get would throw there.
    switch (f.form) {
    case FieldForm::Number:
        break;
    case FieldForm::NoYes:
    case FieldForm::FalseTrue: {
        const long long v = std::get<long long>(value);
        if (v == 0 || v == 1)
            return f.form == FieldForm::NoYes
                       ? word(v == 1 ? QT_TRANSLATE_NOOP("menus", "Yes")
                                     : QT_TRANSLATE_NOOP("menus", "No"))
                       : word(v == 1 ? QT_TRANSLATE_NOOP("menus", "True")
                                     : QT_TRANSLATE_NOOP("menus", "False"));
        break;
    }
    case FieldForm::Named:
    case FieldForm::Listed: {
        const long long v = std::get<long long>(value);
        if (const int i = positionOf(f, v); i >= 0)
            return menuWord(f.names->at(i), wording);
        // `otherName` is a pattern with a place for the number, so a code outside the list can
        // still be shown with a word around it.
        if (f.otherName)
            return word(f.otherName).arg(v);
        break;
    }
    case FieldForm::Flag:
        return word(std::get<bool>(value) ? QT_TRANSLATE_NOOP("menus", "on")
                                          : QT_TRANSLATE_NOOP("menus", "off"));
    case FieldForm::Text:
        return quoted(std::get<QString>(value));
    case FieldForm::Offset: {
        const auto minutes = std::get<std::optional<long long>>(value);
        return minutes ? offsetText(*minutes) : word(QT_TRANSLATE_NOOP("menus", "none"));
    }
    }
    return QString::number(std::get<long long>(value));
}

// For a secret field neither the old nor the new value is put into the line, only that it changed.
QString reviewLine(const FieldInfo& f, const FieldValue& was, const FieldValue& now) {
    return fieldCaption(f, Wording::Shown) + QStringLiteral(": ") +
           (f.secret ? QCoreApplication::translate("review", "changed")
                     : fieldText(f, was, Wording::Shown) + QStringLiteral(" → ") +
                           fieldText(f, now, Wording::Shown));
}

// Null stands for a code the document has no word for. A Yes/No field holding 2 is written as
// null, and documentRefusal() takes null there as "leave it", so the 2 survives a backup and
// restore. Names are written untranslated, which keeps files independent of the window's language.
ojson fieldDocument(const FieldInfo& f, const FieldValue& value) {
    switch (f.form) {
    case FieldForm::Number:
        return std::get<long long>(value);
    case FieldForm::NoYes:
    case FieldForm::FalseTrue: {
        const long long v = std::get<long long>(value);
        return v == 0 || v == 1 ? ojson(v == 1) : ojson(nullptr);
    }
    case FieldForm::Named: {
        const int i = positionOf(f, std::get<long long>(value));
        return i >= 0 ? ojson(f.names->at(i).toStdString()) : ojson(nullptr);
    }
    case FieldForm::Listed: {
        const long long v = std::get<long long>(value);
        // Without codes the value is the number itself, so even one outside the list can be
        // written; documentRefusal() lets it back in while the gateway still holds it.
        if (!f.codes)
            return v;
        const int i = positionOf(f, v);
        return i >= 0 ? ojson(f.names->at(i).toLongLong()) : ojson(nullptr);
    }
    case FieldForm::Flag:
        return std::get<bool>(value);
    case FieldForm::Text:
        return std::get<QString>(value).toStdString();
    case FieldForm::Offset: {
        const auto minutes = std::get<std::optional<long long>>(value);
        return minutes ? ojson(offsetText(*minutes).toStdString()) : ojson(nullptr);
    }
    }
    return nullptr;
}

namespace {

// Why the file's member `v` cannot be taken into `value`; nothing when it was.
std::optional<QString> documentRefusal(const FieldInfo& f, const ojson& v, FieldValue& value) {
    const auto oneOf = [&] {
        return QCoreApplication::translate("settings_file", "must be one of %1")
            .arg(f.names->join(QStringLiteral(", ")));
    };
    // `value` comes in with what is held now and is changed only when the member is accepted. It
    // must already hold the alternative that belongs to the form, because the comparisons with the
    // held value use std::get, which throws on another one.
    switch (f.form) {
    case FieldForm::Number: {
        if (!v.is_number_integer())
            return QCoreApplication::translate("settings_file", "must be a whole number");
        // With a range of 1 to 10 and 0 held, a file's 0 is accepted and its 11 refused.
        const long long n = wholeOf(v);
        // The number the gateway holds may stay even outside the range: a backup of a gateway
        // with a port never set up must restore.
        if (!inRange(n, f.range) && n != std::get<long long>(value))
            return QCoreApplication::translate("settings_file", "must be from %1 to %2")
                .arg(f.range.low)
                .arg(f.range.high);
        value = n;
        return std::nullopt;
    }
    case FieldForm::NoYes:
    case FieldForm::FalseTrue:
    case FieldForm::Flag:
        if (v.is_null() && f.form != FieldForm::Flag)
            return std::nullopt; // a code other than 0 or 1: the gateway's own stays
        if (!v.is_boolean())
            return QCoreApplication::translate("settings_file", "must be true or false");
        // A Flag is held as bool and the other two forms as long long. The 1LL and 0LL select that
        // alternative, which fieldText() and fieldDocument() later ask for.
        if (f.form == FieldForm::Flag)
            value = v.get<bool>();
        else
            value = v.get<bool>() ? 1LL : 0LL;
        return std::nullopt;
    case FieldForm::Named: {
        if (v.is_null())
            return std::nullopt; // a code without a name stays
        if (!v.is_string())
            return QCoreApplication::translate("settings_file", "must be a text");
        // The match is exact, including upper and lower case, against the untranslated names that
        // fieldDocument() writes.
        const int i = f.names->indexOf(QString::fromStdString(v.get<std::string>()));
        if (i < 0)
            return oneOf();
        value = codeAt(f, i);
        return std::nullopt;
    }
    case FieldForm::Listed: {
        if (!v.is_number_integer())
            return QCoreApplication::translate("settings_file", "must be a whole number");
        const long long n = wholeOf(v);
        // Numbers are compared as text, so list entries must be plain decimals: 9600 finds "9600"
        // but would not find "09600".
        const int i = f.names->indexOf(QString::number(n));
        // Without codes, a held 1234 that is not in the list may be repeated by the file, while
        // 1235 is refused. With codes there is no such exception, as the number has no code to
        // become.
        if (i >= 0)
            value = codeAt(f, i);
        else if (f.codes || n != std::get<long long>(value))
            return oneOf(); // without codes, the number held already may stay
        return std::nullopt;
    }
    case FieldForm::Text:
        if (!v.is_string())
            return QCoreApplication::translate("settings_file", "must be a text");
        value = QString::fromStdString(v.get<std::string>());
        return std::nullopt;
    case FieldForm::Offset: {
        if (!v.is_string())
            return QCoreApplication::translate("settings_file", "must be a text");
        const QString label = QString::fromStdString(v.get<std::string>());
        const auto held = std::get<std::optional<long long>>(value);
        // A label outside the known zones passes only if it is exactly how the held offset is
        // written; the held value then stays. The explicit optional selects the variant's optional
        // alternative, not its plain number.
        if (const auto minutes = minutesOfLabel(label))
            value = std::optional<long long>(*minutes);
        else if (!held || label != offsetText(*held))
            return QCoreApplication::translate(
                "settings_file", "must be one of the time zones UTC-12:00 to UTC+13:00");
        return std::nullopt;
    }
    }
    return QCoreApplication::translate("settings_file", "cannot be read");
}

} // namespace

std::optional<FieldRefusal> fieldFromDocument(const FieldInfo& f, const ojson& v,
                                              FieldValue& value) {
    // documentRefusal() gives only the reason; the field's path is added here, in one place for
    // all forms.
    if (auto why = documentRefusal(f, v, value))
        return refusal(fieldPath(f), *why);
    return std::nullopt;
}

std::optional<FieldRefusal> fieldRefusal(const FieldInfo& f, const FieldValue& value) {
    // Judges the value alone, with no exception for a number already held, so a value that
    // fieldFromDocument() let through can still be refused here. Only Number and Text are checked;
    // other forms pass.
    if (f.form == FieldForm::Number && !inRange(std::get<long long>(value), f.range))
        return refusal(fieldPath(f),
                       QCoreApplication::translate("settings_file", "must be from %1 to %2")
                           .arg(f.range.low)
                           .arg(f.range.high));
    if (f.form != FieldForm::Text)
        return std::nullopt;
    const QString& text = std::get<QString>(value);
    // Runs before the test for an empty text, so if `accepts` turns down an empty text, its
    // refusal is the one given.
    if (f.accepts && !f.accepts(text))
        return refusal(fieldPath(f), QString::fromUtf8(f.refusal ? f.refusal : "not accepted"));
    if (f.required && text.isEmpty())
        return refusal(fieldPath(f),
                       QCoreApplication::translate("settings_file", "must not be empty"));
    return std::nullopt;
}

FieldValue fieldFromRecord(const FieldInfo& f, const ojson& record) {
    // An array element is read as the only member of an object of its own, so that every form
    // goes through the record's one accessor for its kind.
    const ojson* object = &record;
    const char* key = f.wireKey;
    ojson holder = ojson::object();
    if (f.element >= 0) {
        // If the element is missing, `holder` stays empty and the accessors below see an absent
        // member, just as for a field that is not an element.
        if (const ojson* e = recordMember(f, record))
            holder["v"] = *e;
        object = &holder;
        key = "v";
    }
    switch (f.form) {
    case FieldForm::Flag:
        return flagMember(*object, key);
    case FieldForm::Text:
        return textOf(*object, key);
    case FieldForm::Offset: {
        const ojson* v = recordMember(f, record);
        // An offset may arrive as a JSON number with a fraction part, which is rounded to whole
        // minutes: 330.0 gives 330 and 59.6 gives 60.
        if (v && v->is_number_float())
            return std::optional<long long>(std::llround(v->get<double>()));
        return integerMember(*object, key);
    }
    case FieldForm::Number:
    case FieldForm::NoYes:
    case FieldForm::FalseTrue:
    case FieldForm::Named:
    case FieldForm::Listed:
        break;
    }
    // A missing or unusable member reads as 0, so these forms always have a number.
    const long long n = integerMember(*object, key).value_or(0);
    // A field with codes cannot hold one that is not in its list: the first code takes its place,
    // and later lookups then find a position.
    if (f.form == FieldForm::Listed && f.codes && positionOf(f, n) < 0)
        return f.codes->front();
    return n;
}

void fieldToRecord(const FieldInfo& f, const FieldValue& value, ojson& record) {
    ojson v;
    // The optional needs its own branch because an empty one has to become null, which the code
    // below treats as "no member".
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, QString>)
                v = x.toStdString();
            else if constexpr (std::is_same_v<T, std::optional<long long>>)
                v = x ? ojson(*x) : ojson(nullptr);
            else
                v = x;
        },
        value);
    if (f.element < 0) {
        // Null removes the member from the record instead of being sent as a null value.
        if (v.is_null())
            record.erase(f.wireKey);
        else
            record[f.wireKey] = std::move(v);
        return;
    }
    // Other elements of an existing array are kept. A member that is missing or not an array
    // starts as an empty one and is padded with empty texts up to the element: writing x to
    // element 1 of a missing member gives ["", x].
    ojson& list = record[f.wireKey];
    if (!list.is_array())
        list = ojson::array();
    while (list.size() <= static_cast<size_t>(f.element))
        list.push_back("");
    list[static_cast<size_t>(f.element)] = std::move(v);
}

QString greyedRefusal(const FieldInfo& field, const std::vector<FieldChoice>& unlock) {
    // Each choice becomes one `"caption" to "entry"` piece, and the pieces are joined with "and",
    // since all of them have to be set before the field can be changed.
    QStringList choices;
    for (const FieldChoice& c : unlock)
        choices << QCoreApplication::translate("greyed_field", "\"%1\" to \"%2\"")
                       .arg(say(Wording::Shown, "fields", c.caption), c.entry);
    return QCoreApplication::translate("greyed_field",
                                       "\"%1\" must be a whole number from %2 to %3. It is greyed "
                                       "out: set %4 to change it.")
        .arg(fieldCaption(field, Wording::Shown))
        .arg(field.range.low)
        .arg(field.range.high)
        .arg(choices.join(QCoreApplication::translate("greyed_field", " and ")));
}

QString fieldPath(const FieldInfo& f) {
    // An element is named with its index from 0, so element 1 of a member `a` is "a[1]".
    return f.element < 0 ? QString::fromLatin1(f.fileKey)
                         : QStringLiteral("%1[%2]").arg(QString::fromLatin1(f.fileKey)).arg(f.element);
}

ojson withExtras(const ojson& fields, const std::vector<RequestExtra>& extras) {
    ojson request = ojson::object();
    // Called with a key, it adds the extras that belong before that key; called with null, those
    // that name no key. With fields a and b, an extra x before b and an extra y without a place,
    // the members go in as a, x, b, y. An extra whose `before` matches no field is not added.
    const auto placeBefore = [&](const char* key) {
        for (const RequestExtra& extra : extras)
            if (key ? extra.before && std::string_view(extra.before) == key : !extra.before)
                request[extra.key] = extra.value;
    };
    for (const auto& [key, value] : fields.items()) {
        placeBefore(key.c_str());
        request[key] = value;
    }
    placeBefore(nullptr);
    return request;
}

namespace detail {

std::optional<FieldRefusal> elementArrayRefusal(const FieldInfo& f, const ojson& section,
                                                size_t elements) {
    // `section` is const, so this lookup does not create a missing member: the caller must make
    // sure the key is there.
    const ojson& list = section[f.fileKey];
    // The size must match exactly, so a file cannot set one element and leave the others out: with
    // two elements, an array of one value or of three is refused.
    if (list.is_array() && list.size() == elements)
        return std::nullopt;
    return refusal(QString::fromLatin1(f.fileKey),
                   QCoreApplication::translate("settings_file", "must be an array of %1 values")
                       .arg(elements));
}

} // namespace detail

} // namespace zelvo::settings
