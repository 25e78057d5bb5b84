// The settings document of `config get` / `config apply`, and both sub-commands.
#include "config_cmd.h"

#include "connection.h"
#include "link_cmds.h"
#include "settings/documents/document_writer.h"
#include "settings/documents/restore.h"
#include "settings/documents/settings_file.h"
#include "settings/documents/settings_reader.h"
#include "settings/fields/visible_text.h"
#include "settings/sequences/config_apply.h"

namespace zelvo::cli {

namespace {

using namespace zelvo::settings;

} // namespace

// All words are checked before the connection is opened, so a usage error never touches the
// gateway. After that, `get` returns from its own block and what follows it is `apply` alone.
// Usage errors return kExitUsage, a failed connection returns the status from connectLink, and
// later failures return kExitFailure.
int runConfig(const QStringList& argsIn, const ConnectionOptions& connection, Streams io) {
    const Usage usage{verbsNamed(connectionVerbs(), QStringLiteral("config"))};
    QStringList args = argsIn;
    if (args.isEmpty())
        return usageError(io, QStringLiteral("config needs get or apply"), usage);
    const QString command = args.takeFirst();
    bool dryRun = false;
    bool secrets = false;
    QString file;
    QString output;
    ojson fileDoc;
    if (command == QLatin1String("get")) {
        // The flag is taken out first, wherever it stands and however often, so it cannot be
        // mistaken for a file name: "-o --include-secrets" ends as an -o without its FILE.
        secrets = args.removeAll(QStringLiteral("--include-secrets")) > 0;
        if (const auto error = takeOutputFile(args, output))
            return usageError(io, *error, usage);
        // Only the first -o pair has been removed, so a second one is reported here as an unknown
        // argument.
        if (!args.isEmpty())
            return usageError(
                io, QStringLiteral("config get: unknown argument \"%1\"").arg(args.first()), usage);
        // "-o -" is standard output, as without -o.
        if (output == QLatin1String("-"))
            output.clear();
        // This test comes after "-" was turned into an empty name, so "-o - --include-secrets" is
        // refused as well.
        if (secrets && output.isEmpty())
            return usageError(io,
                              QStringLiteral("--include-secrets needs -o FILE: secrets are not "
                                             "printed"),
                              usage);
    } else if (command == QLatin1String("apply")) {
        dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
        // A misspelt option beside the file is caught by the count: "apply a.json --dryrun" leaves
        // two words and is refused, where ignoring it would have led to a real write.
        if (args.size() != 1)
            return usageError(io, QStringLiteral("config apply takes one FILE"), usage);
        file = args.first();
        // The file is read before the gateway is reached: a bad file sends nothing at all.
        Result<ojson> read = readSettingsFile(file);
        if (!read) {
            printError(io.err, read.error().toText());
            return kExitFailure;
        }
        fileDoc = std::move(*read);
    } else {
        return usageError(io, QStringLiteral("unknown config sub-command \"%1\"").arg(command),
                          usage);
    }

    // The last argument asks for the snapshot to be read while connecting. A null link means the
    // error has already been printed, and `status` is the exit code to pass on.
    auto [link, status] = connectLink(connection, io, usage, true);
    if (!link)
        return status;
    if (command == QLatin1String("get")) {
        // Nothing is printed or written without every part of the document.
        const Result<ojson> doc = gatewayDocument(*link, secrets);
        if (!doc) {
            printError(io.err, doc.error().toText());
            return kExitFailure;
        }
        // The same bytes go to standard output or to the file, so both forms of `get` give an
        // identical document.
        const QByteArray text = settingsFileText(*doc);
        if (output.isEmpty()) {
            io.out << text.toStdString() << std::flush;
            return kExitOk;
        }
        if (const Result<Done> written = writeSettingsDocument(output, text, secrets); !written) {
            printError(io.err, written.error().toText());
            return kExitFailure;
        }
        return kExitOk;
    }

    SettingsApplyHooks hooks;
    hooks.reviewed = [&io](const QStringList& lines) {
        for (const QString& line : visibleLines(lines))
            io.out << line.toStdString() << "\n";
        io.out << std::flush;
    };
    // The hooks refer to `link` and `io` in this frame, so they may only be called while
    // applySettingsFile runs.
    hooks.beforeFirstWrite = [&link, &io](const ModbusRecord& modbus) {
        keepAsFound(*link, warnOn(io.err), modbus);
    };
    const SettingsApplyResult result = applySettingsFile(*link, fileDoc, dryRun, hooks);
    // The order of these tests matters: `applied` is also unset after a failed read or a refusal,
    // so both must be ruled out before its absence can be taken as a dry run.
    if (!result.notRead.isEmpty()) {
        printError(io.err, result.notRead + QStringLiteral("; nothing was written"));
        return kExitFailure;
    }
    if (result.refused) {
        printError(io.err, result.refused->inFile(file).toText());
        return kExitFailure;
    }
    if (!result.applied) {
        io.out << dryRunLine().toStdString() << "\n" << std::flush;
        return kExitOk;
    }
    // A stopped sequence is a failure even though some steps may have been carried out, so its
    // line goes to the error stream and the exit code is not 0.
    if (result.applied->end == ApplyEnd::Stopped) {
        printError(io.err, result.applied->line());
        return kExitFailure;
    }
    io.out << visibleText(result.applied->message()).toStdString() << "\n" << std::flush;
    return kExitOk;
}

} // namespace zelvo::cli
