// The settings document of `config get` / `config apply`, and both sub-commands.
#include "config_cmd.h"

#include "settings/documents/restore.h"
#include "settings/documents/settings_file.h"

namespace zelvo::cli {

namespace {

using namespace zelvo::settings;

int usage(Streams io, const QString& message) {
    printError(io.err, message);
    io.err << "usage: zelvo-cli CONNECTION config get [--include-secrets] [-o FILE]\n"
              "       zelvo-cli CONNECTION config apply FILE [--dry-run]\n";
    return kExitUsage;
}

} // namespace

int runConfig(const QStringList& argsIn, const ConnectionOptions& connection, Streams io) {
    QStringList args = argsIn;
    if (args.isEmpty())
        return usage(io, QStringLiteral("config needs get or apply"));
    const QString command = args.takeFirst();
    bool dryRun = false;
    bool secrets = false;
    QString file;
    QString output;
    ojson fileDoc;
    if (command == QLatin1String("get")) {
        secrets = args.removeAll(QStringLiteral("--include-secrets")) > 0;
        if (const auto error = takeOutputFile(args, output))
            return usage(io, *error);
        if (!args.isEmpty())
            return usage(io,
                         QStringLiteral("config get: unknown argument \"%1\"").arg(args.first()));
        if (secrets && output.isEmpty())
            return usage(io, QStringLiteral("--include-secrets needs -o FILE: secrets are not "
                                            "printed"));
    } else if (command == QLatin1String("apply")) {
        dryRun = args.removeAll(QStringLiteral("--dry-run")) > 0;
        if (args.size() != 1)
            return usage(io, QStringLiteral("config apply takes one FILE"));
        file = args.first();
        // The file is read before the gateway is reached: a bad file sends nothing at all.
        Result<ojson> read = readSettingsFile(file);
        if (!read) {
            printError(io.err, read.error().toText());
            return kExitFailure;
        }
        fileDoc = std::move(*read);
    } else {
        return usage(io, QStringLiteral("unknown config sub-command \"%1\"").arg(command));
    }

    auto [link, status] = connectLink(connection, io, &usage, true);
    if (!link)
        return status;
    if (command == QLatin1String("get")) {
        // Nothing is printed or written without every part of the document.
        const Result<ojson> doc = gatewayDocument(*link, secrets);
        if (!doc) {
            printError(io.err, doc.error().toText());
            return kExitFailure;
        }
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
        for (const QString& line : lines)
            io.out << line.toStdString() << "\n";
        io.out << std::flush;
    };
    const SettingsApplyResult result = applySettingsFile(*link, fileDoc, dryRun, hooks);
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
    if (result.applied->end == ApplyEnd::Stopped) {
        printError(io.err, result.applied->line());
        return kExitFailure;
    }
    io.out << result.applied->message().toStdString() << "\n" << std::flush;
    return kExitOk;
}

} // namespace zelvo::cli
