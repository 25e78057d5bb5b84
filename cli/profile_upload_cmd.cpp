// zelvo-cli CONNECTION profile upload WORKBOOK --row N: compiles a workbook and sends its
// profile table, then its language table, to one controller, as a custom row's "Load" does.
#include "link_cmds.h"
#include "profile_cmd.h"

#include "settings/fields/visible_text.h"
#include "settings/groups/values.h"
#include "settings/sequences/profile_upload.h"
#include "zelvo/link/controllers.h"
#include "zelvo/profile/transfer.h"

#include <QRegularExpression>
#include <string>
#include <unistd.h>

namespace zelvo::cli {

const char* const kProfileUploadUsage = "CONNECTION profile upload WORKBOOK --row N";

namespace {

// What N stands for, beneath the usage line.
constexpr const char* kRowNote =
    "  N: the controller's running ordinal, as \"zelvo-cli CONNECTION controllers\" lists it\n";

// One line on a terminal, rewritten in place after every acknowledged chunk. Nothing when
// standard error goes to a file or a pipe: a log gets only the outcome.
class Progress {
public:
    Progress(std::ostream& err, bool terminal) : m_err(err), m_terminal(terminal) {}

    void show(const settings::ChunkAck& at) {
        if (!m_terminal)
            return;
        const std::string line = at.dest.toStdString() + ": chunk " + std::to_string(at.index) +
                                 " of " + std::to_string(at.count) + ", " +
                                 std::to_string(at.bytesSent) + " of " +
                                 std::to_string(at.tableBytes) + " bytes";
        // Blanks over whatever the longer line before left behind.
        const size_t pad = m_width > line.size() ? m_width - line.size() : 0;
        m_err << '\r' << line << std::string(pad, ' ') << std::flush;
        m_width = line.size();
    }
    // Ends the line, so that the next table or an error starts on a line of its own.
    void end() {
        if (m_width > 0)
            m_err << '\n' << std::flush;
        m_width = 0;
    }

private:
    std::ostream& m_err;
    bool m_terminal;
    size_t m_width = 0;
};

// A gateway's reply for one line of stderr: at most 200 characters, made visible.
QString shown(const Reply& reply) {
    if (!reply)
        return QStringLiteral("none");
    QString text = reply->trimmed();
    if (text.size() > 200)
        text = text.left(200) + QStringLiteral("...");
    return settings::visibleText(text);
}

// Where an upload stopped and the gateway's reply, beneath the box's text.
void printStop(const settings::UploadResult& result, qsizetype tableBytes, Streams io) {
    printError(io.err, result.message());
    io.err << "  " << settings::visibleText(result.dest).toStdString() << " table, chunk "
           << result.table.acknowledged + 1 << " of " << profile::chunkCount(tableBytes)
           << ", reply: " << shown(result.table.lastReply).toLocal8Bit().toStdString() << "\n";
}

} // namespace

int runProfileUpload(const QStringList& argsIn, const ConnectionOptions& connection, Streams io) {
    const Usage usage{verbsNamed(connectionVerbs(), QStringLiteral("profile upload")), kRowNote};
    QStringList args = argsIn;
    if (args.isEmpty() || args.first() != QLatin1String("upload"))
        return usageError(io,
                          args.isEmpty() ? QStringLiteral("profile needs upload")
                                         : QStringLiteral("unknown profile sub-command \"%1\" "
                                                          "(with a CONNECTION: upload)")
                                               .arg(args.first()),
                          usage);
    args.removeFirst();
    QString workbook;
    std::optional<QString> rowText;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--row")) {
            if (i + 1 >= args.size())
                return usageError(io, QStringLiteral("--row needs a number"), usage);
            rowText = args[++i];
        } else if (a.startsWith(QLatin1String("--row="))) {
            rowText = a.mid(6);
        } else if (const auto why = takeWorkbook(a, workbook)) {
            return usageError(io, *why, usage);
        }
    }
    if (workbook.isEmpty())
        return usageError(io, QStringLiteral("no workbook given"), usage);
    if (!rowText)
        return usageError(io, QStringLiteral("no --row given"), usage);
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const int row = digits.match(*rowText).hasMatch() ? rowText->toInt() : 0;
    if (row < 1)
        return usageError(
            io, QStringLiteral("--row must be a whole number from 1, not \"%1\"").arg(*rowText),
            usage);

    // The profile compiles before the gateway is reached: a broken workbook sends nothing.
    auto workbookCompiled = settings::compileWorkbook(workbook);
    if (!workbookCompiled) {
        printProfileError(workbookCompiled.error(), io.err);
        return kExitFailure;
    }
    settings::CompiledWorkbook& compiled = *workbookCompiled;

    auto [link, openStatus] = connectLink(connection, io, usage);
    if (!link)
        return openStatus;

    // Only a controller the window offers "Load" on: any other row number would send a
    // profile the gateway has nowhere to put.
    const std::optional<ControllerList> list = readControllerList(*link, io.err);
    if (!list)
        return kExitLink;
    const ojson* entry = nullptr;
    int group = -1;
    for (const PlacedController& at : placeControllers(*list))
        if (at.ordinal == row) {
            entry = &list->entries[size_t(at.index)];
            group = at.group;
        }
    if (entry == nullptr) {
        printError(io.err, QStringLiteral("no controller %1: the gateway lists %2 (see "
                                          "\"zelvo-cli CONNECTION controllers\")")
                               .arg(row)
                               .arg(list->entries.size()));
        return kExitFailure;
    }
    if (!settings::takesProfile(group, settings::virtualState(*entry))) {
        const auto name = entry->find("unit_name");
        printError(io.err, QStringLiteral("controller %1 (%2) cannot be a custom device: it takes "
                                          "no profile")
                               .arg(row)
                               .arg(name != entry->end() && name->is_string()
                                        ? QString::fromStdString(name->get<std::string>())
                                        : QString()));
        return kExitFailure;
    }

    Progress progress(io.err, ::isatty(STDERR_FILENO) == 1);
    settings::UploadHooks hooks;
    hooks.table.starting = [&](const QString& d, int count, qsizetype bytes) {
        progress.show({d, 0, count, 0, bytes});
    };
    hooks.table.acknowledged = [&](const settings::ChunkAck& at) { progress.show(at); };
    hooks.tableEnded = [&](const QString&, const settings::TableResult&) { progress.end(); };
    hooks.workbookFault = [&](const ProfileError& e) { printProfileError(e, io.err); };
    const settings::UploadResult result =
        settings::uploadProfile(*link, compiled, row, link->timing().chunkPause, hooks);
    switch (result.end) {
    case settings::UploadEnd::Done:
        io.out << "profile " << result.profileBytes << " bytes, language " << result.languageBytes
               << " bytes to controller " << row << "\n"
               << result.message().toStdString() << "\n"
               << std::flush;
        return kExitOk;
    case settings::UploadEnd::ProfileFault: // compiled above; kept honest
        return kExitFailure;
    case settings::UploadEnd::LanguageFault:
        printError(io.err, QStringLiteral("the profile table was sent, no language table"));
        return kExitFailure;
    case settings::UploadEnd::ProfileSend:
    case settings::UploadEnd::LanguageSend:
        break;
    }
    printStop(result,
              result.end == settings::UploadEnd::ProfileSend ? result.profileBytes
                                                             : result.languageBytes,
              io);
    // No readable reply is a link fault; a refusal is the gateway's answer.
    return result.table.end == settings::TableEnd::NoReply ? kExitLink : kExitFailure;
}

} // namespace zelvo::cli
