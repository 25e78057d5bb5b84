#pragma once
// The kinds of field a setting group's table is made of: how a setting is held (its form, its
// range, its names), where its group keeps it, and one maker per form for the table's rows.
#include "zelvo/link/wire.h"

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

template <class Values> struct Field : FieldInfo {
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
template <class Values> using FieldTable = std::vector<Field<Values>>;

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
Field<V> flagField(const char* fileKey, const char* caption, const char* wireKey, bool V::*member) {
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

// The field with file key `fileKey` (an array's first element); a key the table does not have is
// a fault of the caller's.
template <class V> const Field<V>& fieldOf(const FieldTable<V>& table, std::string_view fileKey) {
    for (const Field<V>& f : table)
        if (fileKey == f.fileKey)
            return f;
    throw std::logic_error("no such setting: " + std::string(fileKey));
}

// The file keys of a table, for the section's list of known members.
template <class V> std::vector<std::string> fileKeys(const FieldTable<V>& table) {
    std::vector<std::string> keys;
    for (const Field<V>& f : table)
        if (keys.empty() || keys.back() != f.fileKey)
            keys.push_back(f.fileKey);
    return keys;
}

// The position of `code` among a Named or Listed field's names; -1 when no name stands for it.
int namePosition(const FieldInfo& field, long long code);
// The code the name at `position` stands for.
long long codeAt(const FieldInfo& field, int position);

// The field's member as a settings file names it: "ip_addr", "dns[1]".
QString fieldPath(const FieldInfo& field);

} // namespace zelvo::settings
