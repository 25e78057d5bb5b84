// Picks the window's language and installs its translations.
#include "wizard/kit/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace zelvo::wizard {

namespace {

QLocale g_windowLocale = QLocale::c();
// The translators installed last, replaced when another language is installed.
QTranslator* g_own = nullptr;
QTranslator* g_qt = nullptr;

void removeTranslators() {
    for (QTranslator** t : {&g_own, &g_qt}) {
        if (*t) {
            QCoreApplication::removeTranslator(*t);
            delete *t;
            *t = nullptr;
        }
    }
    g_windowLocale = QLocale::c();
}

// "it_IT", "it-IT" and "it" all name Italian.
QString baseCode(const QString& tag) {
    return tag.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

} // namespace

QStringList translatedLanguages() {
    return {QStringLiteral("it"), QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es")};
}

QString chooseLanguage(const QString& forced, const QStringList& uiLanguages) {
    if (!forced.isEmpty())
        return baseCode(forced);
    const QStringList known = translatedLanguages();
    for (const QString& tag : uiLanguages) {
        const QString code = baseCode(tag);
        // English is a language the window has too: a desktop that prefers it over a
        // translated one gets it.
        if (code == QLatin1String("en") || known.contains(code))
            return code;
    }
    return QStringLiteral("en");
}

QStringList translationFolders() {
    QStringList folders;
#ifdef ZELVO_BUILD_TRANSLATIONS_DIR
    folders << QStringLiteral(ZELVO_BUILD_TRANSLATIONS_DIR);
#endif
    folders << QStringLiteral("/usr/share/zelvo-setup/translations");
    return folders;
}

bool installLanguage(const QString& code, const QStringList& folders) {
    removeTranslators();
    if (code == QLatin1String("en") || !translatedLanguages().contains(code))
        return false;
    auto* own = new QTranslator(QCoreApplication::instance());
    bool loaded = false;
    for (const QString& folder : folders) {
        if (own->load(QStringLiteral("zelvo_") + code, folder)) {
            loaded = true;
            break;
        }
    }
    if (!loaded) {
        delete own;
        return false;
    }
    QCoreApplication::installTranslator(own);
    g_own = own;
    // Qt's own texts (standard buttons of the boxes); the window works without them.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(QStringLiteral("qtbase_") + code,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
        g_qt = qt;
    } else {
        delete qt;
    }
    g_windowLocale = QLocale(code);
    return true;
}

QLocale windowLocale() {
    return g_windowLocale;
}

QString clockText(const QDateTime& localTime) {
    return windowLocale().toString(localTime, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"));
}

} // namespace zelvo::wizard
