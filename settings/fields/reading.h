#pragma once
// Reading and writing through a group's table: its members in the gateway's record and in its
// write request, its section of the settings file, and the checks a value must pass before it is
// written. Also the readers of a settings file's members that no table describes.
#include "settings/fields/kinds.h"
#include "settings/fields/result.h"
#include "zelvo/link/record.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace zelvo::settings {

// Records are read through the link's accessors, one for each kind of member.
using zelvo::flagMember;
using zelvo::integerMember;
using zelvo::recordOf;
using zelvo::textOf;

// --- one field ---

// A refused member of a section: the member's path below the section ("dns[1]") and why.
using FieldRefusal = SettingsError;

// The value in the settings file (null where a file cannot name it).
ojson fieldDocument(const FieldInfo& field, const FieldValue& value);

// Takes the file's member `v` into `value`; the refusal, if any (the value is then unchanged).
std::optional<FieldRefusal> fieldFromDocument(const FieldInfo& field, const ojson& v,
                                              FieldValue& value);
// Why the value cannot be written (out of range, an empty required text, a text `accepts`
// refuses); nothing when it can.
std::optional<FieldRefusal> fieldRefusal(const FieldInfo& field, const FieldValue& value);
// The value as the gateway's record holds it under `wireKey` (0, false or empty when missing; a
// Listed code the field does not name reads as its first code).
FieldValue fieldFromRecord(const FieldInfo& field, const ojson& record);
// Sets the record's member `wireKey` to the value.
void fieldToRecord(const FieldInfo& field, const FieldValue& value, ojson& record);

// --- a group ---

template <class V> void readRecord(const FieldTable<V>& table, const ojson& record, V& values) {
    for (const Field<V>& f : table)
        f.set(values, fieldFromRecord(f, record));
}

template <class V> void writeRecord(const FieldTable<V>& table, const V& values, ojson& record) {
    for (const Field<V>& f : table)
        fieldToRecord(f, f.get(values), record);
}

// A member of a write request that no table row describes: a constant, or a copy of the
// record's member. It goes before the table's member `before` (at the end when null).
struct RequestExtra {
    const char* key;
    ojson value;
    const char* before = nullptr;
};
// `fields` (a group's members as writeRecord gives them) with the extras in their places.
ojson withExtras(const ojson& fields, const std::vector<RequestExtra>& extras);

// A group's write request: its table's members in table order, and the extras.
template <class V>
ojson writeRequest(const FieldTable<V>& table, const V& values,
                   const std::vector<RequestExtra>& extras = {}) {
    ojson fields = ojson::object();
    writeRecord(table, values, fields);
    return withExtras(fields, extras);
}

// The group's section of a settings file, in table order; secret fields only with `secrets`.
template <class V>
ojson sectionDocument(const FieldTable<V>& table, const V& values, bool secrets) {
    ojson section = ojson::object();
    for (const Field<V>& f : table) {
        if (f.secret && !secrets)
            continue;
        ojson v = fieldDocument(f, f.get(values));
        if (f.element < 0) {
            section[f.fileKey] = std::move(v);
            continue;
        }
        ojson& list = section[f.fileKey];
        if (!list.is_array())
            list = ojson::array();
        while (list.size() <= static_cast<size_t>(f.element))
            list.push_back(nullptr);
        list[static_cast<size_t>(f.element)] = std::move(v);
    }
    return section;
}

namespace detail {
// How many fields of the table share `key` as elements of one array.
template <class V> size_t elementsOf(const FieldTable<V>& table, const char* key) {
    size_t n = 0;
    for (const Field<V>& f : table)
        n += f.element >= 0 && std::string_view(f.fileKey) == key;
    return n;
}
std::optional<FieldRefusal> elementArrayRefusal(const FieldInfo& field, const ojson& section,
                                                size_t elements);
} // namespace detail

// Takes the members of a file's section that the table knows into `values`; members the file
// does not hold stay. Other members are the caller's to allow or refuse.
template <class V>
std::optional<FieldRefusal> readSection(const FieldTable<V>& table, const ojson& section,
                                        V& values) {
    for (const Field<V>& f : table) {
        if (!section.contains(f.fileKey))
            continue;
        const ojson* v = &section[f.fileKey];
        if (f.element >= 0) {
            if (auto refused =
                    detail::elementArrayRefusal(f, section, detail::elementsOf(table, f.fileKey)))
                return refused;
            v = &(*v)[static_cast<size_t>(f.element)];
        }
        FieldValue value = f.get(values);
        if (auto refused = fieldFromDocument(f, *v, value))
            return refused;
        f.set(values, value);
    }
    return std::nullopt;
}

// The first field whose value cannot be written.
template <class V>
std::optional<FieldRefusal> firstRefusal(const FieldTable<V>& table, const V& values) {
    for (const Field<V>& f : table)
        if (auto refused = fieldRefusal(f, f.get(values)))
            return refused;
    return std::nullopt;
}

// The paths of every field whose value cannot be written, in table order.
template <class V> QStringList refusedFields(const FieldTable<V>& table, const V& values) {
    QStringList refused;
    for (const Field<V>& f : table)
        if (fieldRefusal(f, f.get(values)))
            refused << fieldPath(f);
    return refused;
}

// Whether every required field holds something.
template <class V> bool requiredFilled(const FieldTable<V>& table, const V& values) {
    for (const Field<V>& f : table)
        if (f.required && std::get<QString>(f.get(values)).isEmpty())
            return false;
    return true;
}

// --- members no table describes ---

// A member's path below `path` as a settings file names it: "plant.info", "controllers[2].port"
// ("info" alone below an empty path).
QString memberPath(const QString& path, const char* key);
// Refuses `object` (the member at `path`) unless it is a JSON object holding none but `keys`.
std::optional<FieldRefusal> unknownMembers(const ojson& object, const QString& path,
                                           const std::vector<std::string>& keys);
// A file's member `v` at `path` as a text, a boolean, or a whole number from `low` to `high`;
// the refusal names `path`.
Result<QString> documentText(const ojson& v, const QString& path);
Result<bool> documentFlag(const ojson& v, const QString& path);
Result<long long> documentWhole(const ojson& v, const QString& path, long long low, long long high);
// What the tool cannot write travels in a section under "info" and is never looked into; but
// it must be a JSON object.
std::optional<FieldRefusal> infoRefusal(const ojson& section, const QString& path);

} // namespace zelvo::settings
