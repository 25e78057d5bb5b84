// A group's members read from and written to the gateway's record and the settings file through
// its table, the checks before a write, and the file's members that no table describes.
#include "settings/fields/reading.h"

#include "settings/fields/time_zones.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>

namespace zelvo::settings {

namespace {

// The member a field reads in a record: `wireKey`, or its element.
const ojson* recordMember(const FieldInfo& f, const ojson& record) {
    // Null covers a field without a wireKey, a record that is not an object, an absent key and an
    // array without that element.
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

ojson fieldDocument(const FieldInfo& f, const FieldValue& value) {
    switch (f.form) {
    case FieldForm::Number:
        return std::get<long long>(value);
    case FieldForm::NoYes:
    case FieldForm::FalseTrue: {
        const long long v = std::get<long long>(value);
        // A code such as 2 has no boolean, so it becomes null, which documentRefusal reads as
        // keeping the held code.
        return v == 0 || v == 1 ? ojson(v == 1) : ojson(nullptr);
    }
    case FieldForm::Named: {
        const int i = namePosition(f, std::get<long long>(value));
        return i >= 0 ? ojson(f.names->at(i).toStdString()) : ojson(nullptr);
    }
    case FieldForm::Listed: {
        const long long v = std::get<long long>(value);
        if (!f.codes)
            return v;
        const int i = namePosition(f, v);
        // The file gets the number the name spells, not the code: with names "4800" and "9600" and
        // codes 1 and 2, a held 2 is written as 9600.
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
    switch (f.form) {
    case FieldForm::Number: {
        // 5.0 is a floating number in JSON, so it is refused though it is whole.
        if (!v.is_number_integer())
            return QCoreApplication::translate("settings_file", "must be a whole number");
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
        // The value must keep the type of the field's member, since Field::set takes it out with
        // std::get: a bool for Flag, a long long for the other two.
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
        // Names are compared as decimal text, so 9600 matches "9600" but not "09600". With codes,
        // the file's number and the held code are different things, so a number without a name is
        // refused even when it equals that code.
        const int i = f.names->indexOf(QString::number(n));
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
        // An offset outside the known labels can stay: a label minutesOfLabel does not know is
        // still accepted when the held offset is written with exactly that text.
        const auto held = std::get<std::optional<long long>>(value);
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
    if (auto why = documentRefusal(f, v, value))
        return refusal(fieldPath(f), *why);
    return std::nullopt;
}

// Stricter than reading the file, where the held number may stay outside the range. With a range
// of 1 to 65535, a held 0 can be read from a file but is refused here. Codes, flags and offsets
// pass unchecked.
std::optional<FieldRefusal> fieldRefusal(const FieldInfo& f, const FieldValue& value) {
    if (f.form == FieldForm::Number && !inRange(std::get<long long>(value), f.range))
        return refusal(fieldPath(f),
                       QCoreApplication::translate("settings_file", "must be from %1 to %2")
                           .arg(f.range.low)
                           .arg(f.range.high));
    if (f.form != FieldForm::Text)
        return std::nullopt;
    const QString& text = std::get<QString>(value);
    // `accepts` sees an empty text too, so it must take "" if an optional field may be left blank.
    // It runs before the required check, so its refusal is the one reported when both apply.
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
        // A floating offset is converted here and does not reach integerMember: 345.0 gives 345,
        // and a half is rounded away from zero.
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
    const long long n = integerMember(*object, key).value_or(0);
    // With codes 1 and 2, a missing member reads as 0, which no name stands for, so the field
    // takes 1. The list of codes must not be empty, as front() needs an entry.
    if (f.form == FieldForm::Listed && f.codes && namePosition(f, n) < 0)
        return f.codes->front();
    return n;
}

void fieldToRecord(const FieldInfo& f, const FieldValue& value, ojson& record) {
    ojson v;
    // The type held decides the JSON, not the form: a NoYes field goes into the record as the
    // number 0 or 1, where fieldDocument gives a boolean.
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
        // Null comes only from an Offset without a value; the member is then removed, so the
        // record does not carry a null.
        if (v.is_null())
            record.erase(f.wireKey);
        else
            record[f.wireKey] = std::move(v);
        return;
    }
    ojson& list = record[f.wireKey];
    if (!list.is_array())
        list = ojson::array();
    // Writing element 1 into an empty list gives "" and then the value; element 0 later replaces
    // the padding. Rows can therefore come in any order, and entries past the element are kept.
    while (list.size() <= static_cast<size_t>(f.element))
        list.push_back("");
    list[static_cast<size_t>(f.element)] = std::move(v);
}

ojson withExtras(const ojson& fields, const std::vector<RequestExtra>& extras) {
    // Built anew because an ojson object keeps its members in the order they were first set, so an
    // extra could not be slipped in before a member already there.
    ojson request = ojson::object();
    const auto placeBefore = [&](const char* key) {
        // With a key, this picks the extras that go before it; with null, those without a
        // `before`. An extra whose `before` is not among `fields` is left out, for example when it
        // names an Offset that fieldToRecord erased.
        for (const RequestExtra& extra : extras)
            if (key ? extra.before && std::string_view(extra.before) == key : !extra.before)
                request[extra.key] = extra.value;
    };
    for (const auto& [key, value] : fields.items()) {
        placeBefore(key.c_str());
        // If an extra placed earlier has the same key, the field's value replaces the extra's but
        // stays in the extra's place.
        request[key] = value;
    }
    placeBefore(nullptr);
    return request;
}

namespace detail {

std::optional<FieldRefusal> elementArrayRefusal(const FieldInfo& f, const ojson& section,
                                                size_t elements) {
    const ojson& list = section[f.fileKey];
    // The size must match exactly: with two rows for "dns", one or three entries are refused.
    // readSection relies on this when it indexes by `element`, so the rows must number their
    // elements from 0 without gaps.
    if (list.is_array() && list.size() == elements)
        return std::nullopt;
    return refusal(QString::fromLatin1(f.fileKey),
                   QCoreApplication::translate("settings_file", "must be an array of %1 values")
                       .arg(elements));
}

} // namespace detail

QString memberPath(const QString& path, const char* key) {
    return path.isEmpty() ? QString::fromLatin1(key) : path + QLatin1Char('.') + key;
}

std::optional<FieldRefusal> unknownMembers(const ojson& object, const QString& path,
                                           const std::vector<std::string>& keys) {
    // Checked first because items() on an array gives the indices as keys, and [5] would be
    // reported as an unknown member "0".
    if (!object.is_object())
        return refusal(path, QCoreApplication::translate("settings_file", "must be a JSON object"));
    for (const auto& item : object.items())
        if (std::find(keys.begin(), keys.end(), item.key()) == keys.end())
            return refusal(memberPath(path, item.key().c_str()),
                           QCoreApplication::translate("settings_file", "unknown member"));
    return std::nullopt;
}

Result<QString> documentText(const ojson& v, const QString& path) {
    if (!v.is_string())
        return refusal(path, QCoreApplication::translate("settings_file", "must be a text"));
    return QString::fromStdString(v.get<std::string>());
}

Result<bool> documentFlag(const ojson& v, const QString& path) {
    if (!v.is_boolean())
        return refusal(path, QCoreApplication::translate("settings_file", "must be true or false"));
    return v.get<bool>();
}

Result<long long> documentWhole(const ojson& v, const QString& path, long long low,
                                long long high) {
    if (!v.is_number_integer())
        return refusal(path,
                       QCoreApplication::translate("settings_file", "must be a whole number"));
    const long long value = wholeOf(v);
    // Both limits are allowed. wholeOf has cut an unsigned number above 2^62 to 2^62, so it is
    // still refused as long as `high` is below that.
    if (value < low || value > high)
        return refusal(path, QCoreApplication::translate("settings_file", "must be from %1 to %2")
                                 .arg(low)
                                 .arg(high));
    return value;
}

std::optional<FieldRefusal> infoRefusal(const ojson& section, const QString& path) {
    // contains is false for a section that is not an object, so such a section passes here and the
    // caller must check its kind. It also keeps operator[] from being used on an absent member of
    // a const section.
    if (section.contains("info") && !section["info"].is_object())
        return refusal(memberPath(path, "info"),
                       QCoreApplication::translate("settings_file", "must be a JSON object"));
    return std::nullopt;
}

} // namespace zelvo::settings
