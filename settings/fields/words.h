#pragma once
// The settings layer's words: who reads a text (the window in its language, or a document in
// English), a field's caption and value in words, the review's line for a field that changes,
// the sentence for a greyed-out field, and what each command does.
#include "settings/fields/kinds.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace zelvo::settings {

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

// A choice on a page that greys fields out: the menu's caption and the entry to pick.
struct FieldChoice {
    const char* caption;
    QString entry;
};
// The one sentence for a Number field refused while greyed out: its caption, its range and the
// choices that make it editable again.
QString greyedRefusal(const FieldInfo& field, const std::vector<FieldChoice>& unlock);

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

// What a command does, in words: "plant write"; "request" for one not named.
QString commandWords(int command);
// The same with its number: "plant write (command 20)"; "request (command N)".
QString commandName(int command);

} // namespace zelvo::settings
