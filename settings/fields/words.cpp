// The layer's words: captions, menu words and values in the window's language or in English,
// the review's lines, the greyed-out field's sentence and the commands' names.
#include "settings/fields/words.h"

#include "settings/fields/time_zones.h"

#include <QCoreApplication>

namespace zelvo::settings {

namespace {

// Turns fields, values and commands into words. Captions and menu words pass through one function
// that either asks the installed translation or keeps the English source text. The text of a value
// depends on the field's form and falls back to the bare number when no word fits. The review line
// and the greyed-out sentence are built from these pieces and follow the window's language.
QString quoted(const QString& text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString say(Wording wording, const char* context, const char* text) {
    // The translation is found by context and source text together, so both must match what was
    // marked in the tables.
    return wording == Wording::Shown ? QCoreApplication::translate(context, text)
                                     : QString::fromUtf8(text);
}

QString menuWord(const QString& word, Wording wording) {
    // The temporary byte array lives until the full call is over, so the pointer stays valid while
    // say() uses it.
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
    // A case that finds no word breaks out to the number at the end. The value must hold the type
    // its form expects, because std::get throws on any other.
    switch (f.form) {
    case FieldForm::Number:
        break;
    case FieldForm::NoYes:
    case FieldForm::FalseTrue: {
        const long long v = std::get<long long>(value);
        // Any other number is shown as it is: 2 gives "2", not "Yes".
        if (v == 0 || v == 1)
            return f.form == FieldForm::NoYes ? word(v == 1 ? QT_TRANSLATE_NOOP("menus", "Yes")
                                                            : QT_TRANSLATE_NOOP("menus", "No"))
                                              : word(v == 1 ? QT_TRANSLATE_NOOP("menus", "True")
                                                            : QT_TRANSLATE_NOOP("menus", "False"));
        break;
    }
    case FieldForm::Named:
    case FieldForm::Listed: {
        const long long v = std::get<long long>(value);
        // A negative position means that the list has no name for this value.
        if (const int i = namePosition(f, v); i >= 0)
            return menuWord(f.names->at(i), wording);
        // otherName is a pattern whose marker takes the number, and it is translated before the
        // number goes in.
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
        // Both outcomes return here, since the number line below would throw on an optional.
        const auto minutes = std::get<std::optional<long long>>(value);
        return minutes ? offsetText(*minutes) : word(QT_TRANSLATE_NOOP("menus", "none"));
    }
    }
    // Reached by Number fields and by coded values without a word, which hold a long long.
    return QString::number(std::get<long long>(value));
}

QString reviewLine(const FieldInfo& f, const FieldValue& was, const FieldValue& now) {
    // For a secret field the values are not even turned into text, so neither the old nor the new
    // one can reach the review.
    return fieldCaption(f, Wording::Shown) + QStringLiteral(": ") +
           (f.secret ? QCoreApplication::translate("review", "changed")
                     : fieldText(f, was, Wording::Shown) + QStringLiteral(" → ") +
                           fieldText(f, now, Wording::Shown));
}

QString greyedRefusal(const FieldInfo& field, const std::vector<FieldChoice>& unlock) {
    QStringList choices;
    // The caption is looked up in the translation here, while the entry is inserted just as the
    // caller gives it.
    for (const FieldChoice& c : unlock)
        choices << QCoreApplication::translate("greyed_field", "\"%1\" to \"%2\"")
                       .arg(say(Wording::Shown, "fields", c.caption), c.entry);
    // Each arg() fills the lowest marker left, so the calls must keep this order. The choices go
    // in last, so that no later call can fill a marker inside an entry's text.
    return QCoreApplication::translate("greyed_field",
                                       "\"%1\" must be a whole number from %2 to %3. It is greyed "
                                       "out: set %4 to change it.")
        .arg(fieldCaption(field, Wording::Shown))
        .arg(field.range.low)
        .arg(field.range.high)
        .arg(choices.join(QCoreApplication::translate("greyed_field", " and ")));
}

// Each case passes its own literal to translate(), which lets Qt's tools collect the texts for
// translation. A new command needs a case here, or messages about it will say "request".
QString commandWords(int command) {
    switch (command) {
    case 10:
        return QCoreApplication::translate("action", "system information read");
    case 11:
        return QCoreApplication::translate("action", "controller list read");
    case 12:
        return QCoreApplication::translate("action", "controller write");
    case 13:
        return QCoreApplication::translate("action", "clock read");
    case 14:
        return QCoreApplication::translate("action", "clock write");
    case 19:
        return QCoreApplication::translate("action", "plant record read");
    case 20:
        return QCoreApplication::translate("action", "plant write");
    case 21:
        return QCoreApplication::translate("action", "network settings read");
    case 22:
        return QCoreApplication::translate("action", "network write");
    case 26:
        return QCoreApplication::translate("action", "cloud settings read");
    case 27:
        return QCoreApplication::translate("action", "cloud write");
    case 30:
        return QCoreApplication::translate("action", "internet status read");
    case 31:
        return QCoreApplication::translate("action", "restart");
    case 33:
        return QCoreApplication::translate("action", "login");
    case 34:
        return QCoreApplication::translate("action", "plant file upload");
    case 35:
        return QCoreApplication::translate("action", "plant file export");
    case 36:
        return QCoreApplication::translate("action", "Modbus record read");
    case 37:
        return QCoreApplication::translate("action", "Modbus write");
    case 38:
        return QCoreApplication::translate("action", "profile chunk write");
    default:
        return QCoreApplication::translate("action", "request");
    }
}

// toText() of a link failure uses this name, so an unnamed command can still be told by its
// number: 99 gives "request (command 99)".
QString commandName(int command) {
    return QCoreApplication::translate("action", "%1 (command %2)")
        .arg(commandWords(command))
        .arg(command);
}

} // namespace zelvo::settings
