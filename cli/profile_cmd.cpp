// zelvo-cli profile build: compiles a workbook into the profile table and the language table.
#include "profile_cmd.h"

#include "link_cmds.h"
#include "zelvo/link/file_out.h"

#include <QDir>
#include <QFileInfo>

namespace zelvo::cli {

// Prints "TITLE: TEXT" and the detail on a second line, indented by two spaces. An empty title or
// detail drops its part, while the text line is written in either case.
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
     "(default: <workbook name>.language.bin), both in the current folder. \"-\" writes a\n"
     "table to standard output (the summary then goes to standard error); -o and -l\n"
     "may not name the same file.\n"},
};

} // namespace

std::span<const Verb> profileVerbs() {
    return kProfileVerbs;
}

// Returns the message when the word is refused and nothing when it was taken. `workbook` must
// start empty, because a filled one is how a second name is noticed; it is left unchanged on
// refusal. A lone "-" passes as a name, while "-x" is an unknown option.
std::optional<QString> takeWorkbook(const QString& word, QString& workbook) {
    if (word.startsWith('-') && word.size() > 1)
        return QStringLiteral("unknown option \"%1\"").arg(word);
    if (!workbook.isEmpty())
        return QStringLiteral("more than one workbook given");
    workbook = word;
    return std::nullopt;
}

namespace {

// Reports its own failure, so callers only return the exit code. The flush first sends out text
// still buffered in io.out, which keeps it ahead of the table when `path` is "-".
bool writeTable(const QString& path, const QByteArray& bytes, Streams io) {
    io.out << std::flush;
    if (const auto written = writeFileOut(path, bytes, FileAccess::Shared); !written) {
        printError(io.err, QStringLiteral("cannot write \"%1\": %2").arg(path, written.error()));
        return false;
    }
    return true;
}

// Settles both file names and checks them against each other before compiling, so a usage error
// leaves no file behind. The tables are then compiled and written one after the other, profile
// first.
int build(const QStringList& args, Streams io) {
    QString workbook, profileOut, languageOut;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("-o") || a == QLatin1String("-l")) {
            // The word after -o or -l is taken whatever it looks like, which is what lets "-o -"
            // work; "-o -l" names a file "-l". When an option is repeated, the last name counts.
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
    // Drops the folder and only the last suffix: "in/boiler.v2.xlsx" gives "boiler.v2", hence
    // boiler.v2.profile.bin in the current folder, not in "in".
    const QString stem = QFileInfo(workbook).completeBaseName();
    if (profileOut.isEmpty())
        profileOut = QDir::current().filePath(stem + QStringLiteral(".profile.bin"));
    if (languageOut.isEmpty())
        languageOut = QDir::current().filePath(stem + QStringLiteral(".language.bin"));
    // The second table would replace the first, or mix with it on standard output.
    if (outputsClash(profileOut, languageOut))
        return usageError(io,
                          QStringLiteral("-o and -l name the same file \"%1\"").arg(languageOut),
                          {kProfileVerbs});

    // One object serves both steps. compileLanguage() is given no workbook and works from what
    // compile() read, so it must come second and on this same compiler; the row, language and text
    // counts come from it too.
    LoadMyProfile compiler;
    const auto compiled = compiler.compile(workbook);
    if (!compiled) {
        printProfileError(compiled.error(), io.err);
        return kExitFailure; // nothing is written
    }
    const CompiledTable& profile = compiled.value();
    // Written before the language table is compiled, so a failure further down leaves this table
    // in place.
    if (!writeTable(profileOut, profile.bytes, io))
        return kExitFailure;
    const auto languageCompiled = compiler.compileLanguage();
    if (!languageCompiled) {
        // The reason comes first, then a line saying which table was already written, so the user
        // knows that the profile file is new although the command failed.
        printProfileError(languageCompiled.error(), io.err);
        io.err << "zelvo-cli: wrote the profile table " << profileOut.toStdString() << " ("
               << profile.bytes.size() << " bytes, " << compiler.profileRows()
               << " rows) but no language table\n";
        return kExitFailure;
    }
    const CompiledTable& language = languageCompiled.value();
    if (!writeTable(languageOut, language.bytes, io))
        return kExitFailure;
    // A table on standard output is all that goes there: the summary goes with the messages.
    const bool tableOnStdout = outputsClash(profileOut, QStringLiteral("-")) ||
                               outputsClash(languageOut, QStringLiteral("-"));
    std::ostream& summary = tableOnStdout ? io.err : io.out;
    summary << "profile " << profileOut.toStdString() << ": " << profile.bytes.size() << " bytes, "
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
    // main chooses by the first word, so "profile upload" typed first lands here even when --ws
    // follows later. The usage shown comes from the connection table, since this file's own table
    // has no such verb.
    if (args.first() == QLatin1String("upload"))
        return usageError(io, QStringLiteral("profile upload needs a CONNECTION before it"),
                          {verbsNamed(connectionVerbs(), QStringLiteral("profile upload"))});
    return usageError(io, QStringLiteral("unknown profile sub-command \"%1\"").arg(args.first()),
                      {kProfileVerbs});
}

} // namespace zelvo::cli
