#pragma once
// The window's language: which translation to load, loading it, and the locale dates follow.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace zelvo::wizard {

// The languages the window is translated into, as two-letter codes (English is the source).
QStringList translatedLanguages();

// The language to show: `forced` (from --lang) when given, else the first of the desktop's
// languages (`uiLanguages`, most preferred first) that has a translation; "en" otherwise.
QString chooseLanguage(const QString& forced, const QStringList& uiLanguages);

// The folders searched for zelvo_XX.qm, in order: the build tree's (the window run
// uninstalled), then the installed one.
QStringList translationFolders();

// Installs the window's and Qt's own translations for `code` on the running application and
// makes dates follow it, replacing any language installed before. English, or a code without a
// translation, leaves the window in English and returns false.
bool installLanguage(const QString& code, const QStringList& folders = translationFolders());

// The locale the window writes dates in: the C locale (English names) unless another
// language was installed.
QLocale windowLocale();
// A moment as the window writes it, in the window's locale: "Tue, 05 Mar 2024 14:07:09" in
// English (whatever the desktop's language), "Mo., 04 März 2024 09:05:07" in German.
QString clockText(const QDateTime& localTime);

} // namespace zelvo::wizard
