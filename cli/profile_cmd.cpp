// zelvo-cli profile build: compiles a workbook into the profile table and the language table.
#include "profile_cmd.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace zelvo::cli {

void printProfileError(const ProfileError& e, std::ostream& err) {
    if (!e.title.isEmpty())
        err << e.title.toStdString() << ": ";
    err << e.text.toStdString() << "\n";
    if (!e.detail.isEmpty())
        err << "  " << e.detail.toStdString() << "\n";
}

namespace {

const Verb kProfileVerbs[] = {
    {"profile build", "profile build WORKBOOK [-o PROFILE] [-l LANGUAGE]",
     "Compiles WORKBOOK (.xlsx, or .ods) into the profile table PROFILE\n"
     "(default: <workbook name>.profile.bin) and the language table LANGUAGE\n"
     "(default: <workbook name>.language.bin), both in the current folder.\n"},
};

} // namespace

std::span<const Verb> profileVerbs() {
    return kProfileVerbs;
}

std::optional<QString> takeWorkbook(const QString& word, QString& workbook) {
    if (word.startsWith('-') && word.size() > 1)
        return QStringLiteral("unknown option \"%1\"").arg(word);
    if (!workbook.isEmpty())
        return QStringLiteral("more than one workbook given");
    workbook = word;
    return std::nullopt;
}

namespace {

int usage(Streams io, const QString& why) {
    io.err << "zelvo-cli: " << why.toStdString() << "\n";
    printUsage(io.err, kProfileVerbs);
    return kExitUsage;
}

bool writeFile(const QString& path, const QByteArray& bytes, Streams io) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        io.err << "zelvo-cli: cannot write \"" << path.toStdString()
               << "\": " << f.errorString().toStdString() << "\n";
        return false;
    }
    return true;
}

int build(const QStringList& args, Streams io) {
    QString workbook, profileOut, languageOut;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-o") || a == QLatin1String("-l")) {
            if (i + 1 >= args.size())
                return usage(io, QStringLiteral("%1 needs a file name").arg(a));
            (a == QLatin1String("-o") ? profileOut : languageOut) = args[++i];
        } else if (const auto why = takeWorkbook(a, workbook)) {
            return usage(io, *why);
        }
    }
    if (workbook.isEmpty())
        return usage(io, QStringLiteral("no workbook given"));
    const QString stem = QFileInfo(workbook).completeBaseName();
    if (profileOut.isEmpty())
        profileOut = QDir::current().filePath(stem + QStringLiteral(".profile.bin"));
    if (languageOut.isEmpty())
        languageOut = QDir::current().filePath(stem + QStringLiteral(".language.bin"));

    LoadMyProfile compiler;
    const auto compiled = compiler.compile(workbook);
    if (!compiled) {
        printProfileError(compiled.error(), io.err);
        return kExitFailure; // nothing is written
    }
    const CompiledTable& profile = compiled.value();
    if (!writeFile(profileOut, profile.bytes, io))
        return kExitFailure;
    const auto languageCompiled = compiler.compileLanguage();
    if (!languageCompiled) {
        printProfileError(languageCompiled.error(), io.err);
        io.err << "zelvo-cli: wrote the profile table " << profileOut.toStdString() << " ("
               << profile.bytes.size() << " bytes, " << compiler.profileRows()
               << " rows) but no language table\n";
        return kExitFailure;
    }
    const CompiledTable& language = languageCompiled.value();
    if (!writeFile(languageOut, language.bytes, io))
        return kExitFailure;
    io.out << "profile " << profileOut.toStdString() << ": " << profile.bytes.size() << " bytes, "
           << compiler.profileRows() << " rows; language " << languageOut.toStdString() << ": "
           << language.bytes.size() << " bytes, " << compiler.languages() << " languages x "
           << compiler.texts() << " texts\n";
    return kExitOk;
}

} // namespace

int runProfile(const QStringList& args, Streams io) {
    if (args.isEmpty())
        return usage(io, QStringLiteral("profile needs a sub-command"));
    if (args.first() == QLatin1String("build"))
        return build(args.mid(1), io);
    if (args.first() == QLatin1String("upload")) {
        io.err << "zelvo-cli: profile upload needs a CONNECTION before it\n"
               << "usage: zelvo-cli " << kProfileUploadUsage << "\n";
        return kExitUsage;
    }
    return usage(io, QStringLiteral("unknown profile sub-command \"%1\"").arg(args.first()));
}

} // namespace zelvo::cli
