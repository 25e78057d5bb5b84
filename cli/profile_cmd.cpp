// zelvo-cli profile build: compiles a workbook into the profile table and the language table.
#include "commands.h"

#include "zelvo/profile/load_my_profile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace zelvo::cli {

const char* const kProfileUsage = "profile build WORKBOOK [-o PROFILE] [-l LANGUAGE]";

namespace {

// The chooser answers with the workbook named on the command line; boxes go to stderr.
class CliDialogs final : public ProfileDialogs {
public:
    CliDialogs(QString path, std::ostream& err) : m_path(std::move(path)), m_err(err) {}
    QString chooseWorkbook(const QString&, const QString&, const QString&,
                           const QString&) override {
        return m_path;
    }
    void showWarning(const QString& title, const QString& text, const QString& detail) override {
        print(title, text, detail);
    }
    void showError(const QString& title, const QString& text, const QString& detail) override {
        print(title, text, detail);
    }

private:
    void print(const QString& title, const QString& text, const QString& detail) {
        if (!title.isEmpty())
            m_err << title.toStdString() << ": ";
        m_err << text.toStdString() << "\n";
        if (!detail.isEmpty())
            m_err << "  " << detail.toStdString() << "\n";
    }
    QString m_path;
    std::ostream& m_err;
};

int usage(Streams io, const QString& why) {
    io.err << "zelvo-cli: " << why.toStdString() << "\n"
           << "usage: zelvo-cli " << kProfileUsage << "\n";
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
        } else if (a == QLatin1String("-h") || a == QLatin1String("--help")) {
            io.out << "usage: zelvo-cli " << kProfileUsage << "\n"
                   << "Compiles WORKBOOK (.xlsx, or .ods) into the profile table PROFILE\n"
                   << "(default: <workbook name>.profile.bin) and the language table LANGUAGE\n"
                   << "(default: <workbook name>.language.bin), both in the current folder.\n";
            return kExitOk;
        } else if (a.startsWith('-') && a.size() > 1) {
            return usage(io, QStringLiteral("unknown option \"%1\"").arg(a));
        } else if (workbook.isEmpty()) {
            workbook = a;
        } else {
            return usage(io, QStringLiteral("more than one workbook given"));
        }
    }
    if (workbook.isEmpty())
        return usage(io, QStringLiteral("no workbook given"));
    const QString stem = QFileInfo(workbook).completeBaseName();
    if (profileOut.isEmpty())
        profileOut = QDir::current().filePath(stem + QStringLiteral(".profile.bin"));
    if (languageOut.isEmpty())
        languageOut = QDir::current().filePath(stem + QStringLiteral(".language.bin"));

    CliDialogs dialogs(workbook, io.err);
    LoadMyProfile compiler(dialogs);
    const CompiledTable profile = compiler.Load();
    if (profile.isEmpty())
        return kExitFailure; // the failure was printed; nothing is written
    if (!writeFile(profileOut, profile.bytes, io))
        return kExitFailure;
    const CompiledTable language = compiler.LoadLanguage();
    if (language.isEmpty()) {
        io.err << "zelvo-cli: wrote the profile table " << profileOut.toStdString() << " ("
               << profile.bytes.size() << " bytes, " << compiler.profileRows()
               << " rows) but no language table\n";
        return kExitFailure;
    }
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
    return usage(io, QStringLiteral("unknown profile sub-command \"%1\"").arg(args.first()));
}

} // namespace zelvo::cli
