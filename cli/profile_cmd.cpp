// zelvo-cli profile build: compiles a workbook into the profile table and the language table.
#include "profile_cmd.h"

#include "link_cmds.h"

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
                return usageError(io, QStringLiteral("%1 needs a file name").arg(a),
                                  {kProfileVerbs});
            (a == QLatin1String("-o") ? profileOut : languageOut) = args[++i];
        } else if (const auto why = takeWorkbook(a, workbook)) {
            return usageError(io, *why, {kProfileVerbs});
        }
    }
    if (workbook.isEmpty())
        return usageError(io, QStringLiteral("no workbook given"), {kProfileVerbs});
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
        return usageError(io, QStringLiteral("profile needs a sub-command"), {kProfileVerbs});
    if (args.first() == QLatin1String("build"))
        return build(args.mid(1), io);
    if (args.first() == QLatin1String("upload"))
        return usageError(io, QStringLiteral("profile upload needs a CONNECTION before it"),
                          {verbsNamed(connectionVerbs(), QStringLiteral("profile upload"))});
    return usageError(io, QStringLiteral("unknown profile sub-command \"%1\"").arg(args.first()),
                      {kProfileVerbs});
}

} // namespace zelvo::cli
