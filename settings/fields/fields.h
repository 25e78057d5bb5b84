#pragma once
// One description per setting: a group's table of fields (key in the settings file, caption in
// the review list, check, member of the gateway's record) and what reads, writes, checks and
// shows a group through its table.
#include "zelvo/link/record.h"
#include "zelvo/link/wire.h"
#include "settings/fields/result.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace zelvo::settings {

// Records are read through the link's accessors, one for each kind of member.
using zelvo::flagMember;
using zelvo::integerMember;
using zelvo::recordOf;
using zelvo::textOf;

// A whole decimal number as typed: digits only, blanks around them allowed; nothing else.
std::optional<long long> wholeNumber(const QString& text);
// A JSON integer as a long long; an unsigned one beyond any range reads as a huge number.
long long wholeOf(const ojson& v);

// The numbers [low, high] a Number field accepts.
struct Range {
    long long low, high;
};
bool inRange(long long value, const Range& range);

// How a setting is held and how it reads on the page, in the settings file and in the review.
enum class FieldForm {
    Number,    // a whole number within `range` (or the number already held)
    NoYes,     // 0 or 1: a boolean in the file, "No"/"Yes" on the page and in the review
    FalseTrue, // 0 or 1: a boolean in the file, "False"/"True" on the page and in the review
    Named,     // a code named by `names` (the name's position, or its entry of `codes`): the
               // name in the file, null for a code without a name (it then stays)
    Listed,    // a number that must be one of `names` (each standing for its entry of `codes`
               // when there are codes, else for itself) or the code already held
    Flag,      // a boolean: true/false in the file, "on"/"off" in the review
    Text,      // a text, accepted by `accepts` when it is set, never empty when `required`
    Offset,    // a time zone in minutes, when the gateway keeps one: "UTC+05:45"
};

// The value of one field, whatever the group's member type.
using FieldValue = std::variant<long long, bool, QString, std::optional<long long>>;

// Everything about a field but where its group keeps it.
struct FieldInfo {
    const char* fileKey = nullptr; // member of the group's section in the settings file
    const char* caption = nullptr; // the review's caption (also the page's, where it has one)
    const char* wireKey = nullptr; // member of the group's record as the gateway reports it
    FieldForm form = FieldForm::Number;
    Range range{0, 0};                             // Number: the accepted values
    const QStringList* names = nullptr;            // Named, Listed
    const std::vector<long long>* codes = nullptr; // Named, Listed: the code each name stands for
    const char* otherName = nullptr; // Named: how a code without a name reads ("%1": the code)
    bool (*accepts)(const QString&) = nullptr; // Text
    const char* refusal = nullptr;             // Text: what `accepts` asks for
    bool required = false;                     // Text: must not be empty
    int element = -1; // the field is this element of an array member ("dns": [first, second])
    // Never shown; in a settings file only when secrets are asked for. Set by the makers below
    // from the record's member name, by the link's one rule for secrets.
    bool secret = false;
};

template <class Values>
struct Field : FieldInfo {
    std::variant<long long Values::*, bool Values::*, QString Values::*,
                 std::optional<long long> Values::*>
        member;

    FieldValue get(const Values& values) const {
        return std::visit([&](auto m) -> FieldValue { return values.*m; }, member);
    }
    void set(Values& values, const FieldValue& value) const {
        std::visit(
            [&](auto m) {
                using T = std::remove_cvref_t<decltype(values.*m)>;
                values.*m = std::get<T>(value);
            },
            member);
    }
};
template <class Values>
using FieldTable = std::vector<Field<Values>>;

namespace detail {
// What every maker sets; a field is secret when its record member is (isSecretMember).
void describe(FieldInfo& f, const char* fileKey, const char* caption, const char* wireKey,
              FieldForm form);
} // namespace detail

// Table rows, one maker per form.
template <class V>
Field<V> numberField(const char* fileKey, const char* caption, const char* wireKey, Range range,
                     long long V::*member) {
    Field<V> f;
    detail::describe(f, fileKey, caption, wireKey, FieldForm::Number);
    f.range = range, f.member = member;
    return f;
}
template <class V>
Field<V> codeField(FieldForm form, const char* fileKey, const char* caption, const char* wireKey,
                   long long V::*member, const QStringList* names = nullptr,
                   const std::vector<long long>* codes = nullptr) {
    Field<V> f;
    detail::describe(f, fileKey, caption, wireKey, form);
    f.names = names, f.codes = codes, f.member = member;
    return f;
}
template <class V>
Field<V> flagField(const char* fileKey, const char* caption, const char* wireKey,
                   bool V::*member) {
    Field<V> f;
    detail::describe(f, fileKey, caption, wireKey, FieldForm::Flag);
    f.member = member;
    return f;
}
template <class V>
Field<V> textField(const char* fileKey, const char* caption, const char* wireKey,
                   QString V::*member, bool (*accepts)(const QString&) = nullptr,
                   const char* refusal = nullptr) {
    Field<V> f;
    detail::describe(f, fileKey, caption, wireKey, FieldForm::Text);
    f.accepts = accepts, f.refusal = refusal, f.member = member;
    return f;
}
// A text that must not be empty (besides what `accepts` asks).
template <class V>
Field<V> requiredTextField(const char* fileKey, const char* caption, const char* wireKey,
                           QString V::*member, bool (*accepts)(const QString&) = nullptr,
                           const char* refusal = nullptr) {
    Field<V> f = textField<V>(fileKey, caption, wireKey, member, accepts, refusal);
    f.required = true;
    return f;
}
template <class V>
Field<V> offsetField(const char* fileKey, const char* caption, const char* wireKey,
                     std::optional<long long> V::*member) {
    Field<V> f;
    detail::describe(f, fileKey, caption, wireKey, FieldForm::Offset);
    f.member = member;
    return f;
}

// --- one field ---

// Who reads a text. `Shown` texts follow the window's language (the command line installs no
// translation, so there they are English); `Written` texts go into documents (the report) and
// keep their English words whatever language the window shows.
enum class Wording { Written, Shown };
// `text` of the translation context `context` (marked with QT_TRANSLATE_NOOP) in `wording`.
QString say(Wording wording, const char* context, const char* text);
// A menu entry or value word ("Yes", "on", "Cloud") in `wording`.
QString menuWord(const QString& word, Wording wording);
// The field's caption as the table names it, in `wording`.
QString fieldCaption(const FieldInfo& field, Wording wording);
// The value in the review's words ("Yes", "on", "Cloud", a quoted text, the number).
QString fieldText(const FieldInfo& field, const FieldValue& value,
                  Wording wording = Wording::Written);
// The value in the settings file (null where a file cannot name it).
ojson fieldDocument(const FieldInfo& field, const FieldValue& value);
// A refused member of a section: the member's path below the section ("dns[1]") and why.
using FieldRefusal = SettingsError;

// Takes the file's member `v` into `value`; the refusal, if any (the value is then unchanged).
std::optional<FieldRefusal> fieldFromDocument(const FieldInfo& field, const ojson& v,
                                              FieldValue& value);
// Why the value cannot be written (out of range, an empty required text, a text `accepts`
// refuses); nothing when it can.
std::optional<FieldRefusal> fieldRefusal(const FieldInfo& field, const FieldValue& value);
// A choice on a page that greys fields out: the menu's caption and the entry to pick.
struct FieldChoice {
    const char* caption;
    QString entry;
};
// The one sentence for a Number field refused while greyed out: its caption, its range and the
// choices that make it editable again.
QString greyedRefusal(const FieldInfo& field, const std::vector<FieldChoice>& unlock);
// The value as the gateway's record holds it under `wireKey` (0, false or empty when missing; a
// Listed code the field does not name reads as its first code).
FieldValue fieldFromRecord(const FieldInfo& field, const ojson& record);
// Sets the record's member `wireKey` to the value.
void fieldToRecord(const FieldInfo& field, const FieldValue& value, ojson& record);

// --- a group ---

// The field with file key `fileKey` (an array's first element); a key the table does not have is
// a fault of the caller's.
template <class V>
const Field<V>& fieldOf(const FieldTable<V>& table, std::string_view fileKey) {
    for (const Field<V>& f : table)
        if (fileKey == f.fileKey)
            return f;
    throw std::logic_error("no such setting: " + std::string(fileKey));
}

// The file keys of a table, for the section's list of known members.
template <class V>
std::vector<std::string> fileKeys(const FieldTable<V>& table) {
    std::vector<std::string> keys;
    for (const Field<V>& f : table)
        if (keys.empty() || keys.back() != f.fileKey)
            keys.push_back(f.fileKey);
    return keys;
}

template <class V>
void readRecord(const FieldTable<V>& table, const ojson& record, V& values) {
    for (const Field<V>& f : table)
        f.set(values, fieldFromRecord(f, record));
}

template <class V>
void writeRecord(const FieldTable<V>& table, const V& values, ojson& record) {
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

// The field's member as a settings file names it: "ip_addr", "dns[1]".
QString fieldPath(const FieldInfo& field);

namespace detail {
// How many fields of the table share `key` as elements of one array.
template <class V>
size_t elementsOf(const FieldTable<V>& table, const char* key) {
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

// "CAPTION: BEFORE → AFTER" for one field in the window's words; a secret says only that it
// changes.
QString reviewLine(const FieldInfo& field, const FieldValue& was, const FieldValue& now);

// "CAPTION: BEFORE → AFTER" for every field that changes, `prefix` before each caption; a secret
// field says only that it changes.
template <class V>
void reviewFields(const FieldTable<V>& table, const V& before, const V& after,
                  const QString& prefix, QStringList& out) {
    for (const Field<V>& f : table) {
        const FieldValue was = f.get(before), now = f.get(after);
        if (was == now)
            continue;
        out << prefix + reviewLine(f, was, now);
    }
}

} // namespace zelvo::settings
