// The commissioning report of one gateway, written as PDF or HTML.
#include "report_cmd.h"

#include "link_cmds.h"
#include "zelvo/report/render.h"

#include <QDateTime>
#include <QGuiApplication>

namespace zelvo::cli {

namespace {

// Whether the command line runs a report: its first word after the CONNECTION options.
bool isReportCommand(QStringList args) {
    // The size check keeps args[1] in range when "fleet" stands alone.
    if (args.size() >= 2 && args[0] == QLatin1String("fleet"))
        return args[1] == QLatin1String("report");
    if (args.isEmpty() || !isConnectionOption(args.first()))
        return false;
    // args is a copy, so words can be dropped from it without touching the caller's list.
    args.removeAll(QStringLiteral("--trace-plant-file"));
    ConnectionOptions ignored;
    // A connection that does not parse only means that the plain application is made; nothing is
    // reported from here.
    if (takeConnection(args, ignored))
        return false;
    return !args.isEmpty() && args.first() == QLatin1String("report");
}

} // namespace

// argc and argv must outlive the returned object: Qt keeps a reference to argc and uses both for
// as long as the application lives.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv) {
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    // Help is printed from the tables alone: it needs no platform, and says nothing else.
    const bool help =
        args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
    if (help || !isReportCommand(args))
        return std::make_unique<QCoreApplication>(argc, argv);
    // This must come before the constructor below, which loads the platform plugin. A variable
    // that is set but empty counts as not set; QT_QPA_PLATFORM=xcb is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The words, the format and the application object are checked in that order before connectLink,
// so a wrong argument is refused before the gateway is contacted.
int runReport(const QStringList& argsIn, const ConnectionOptions& connection, Streams io) {
    const Usage usage{verbsNamed(connectionVerbs(), QStringLiteral("report"))};
    QStringList args = argsIn;
    QString output;
    if (const auto error = takeOutputFile(args, output))
        return usageError(io, *error, usage);
    std::optional<QString> formatWord;
    // The search ends at the first --format. Words left in args after it, of whatever kind, end in
    // the unknown argument error below.
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString error;
        if (takeValue(args, i, QStringLiteral("--format"), formatWord, error)) {
            if (!error.isEmpty())
                return usageError(io, QStringLiteral("report: ") + error, usage);
            break;
        }
    }
    if (!args.isEmpty())
        return usageError(io, QStringLiteral("report: unknown argument \"%1\"").arg(args.first()),
                          usage);
    if (output.isEmpty())
        return usageError(io, QStringLiteral("report needs -o FILE.pdf or -o FILE.html"), usage);
    // Stays empty when only the file name gives the format, and is passed on empty. "-o site.pdf"
    // passes alone, "-o site.txt" needs --format, and "-o site.html --format pdf" is accepted
    // because the ending is not looked at once --format is given.
    std::optional<report::ReportFormat> format;
    if (formatWord) {
        format = report::formatNamed(*formatWord);
        if (!format)
            return usageError(
                io, QStringLiteral("report: --format is pdf or html, not \"%1\"").arg(*formatWord),
                usage);
    } else if (!report::formatOf(output)) {
        return usageError(
            io,
            QStringLiteral(
                "report: \"%1\" is neither .pdf nor .html: name the format with --format")
                .arg(output),
            usage);
    }
    // makeApplication() supplies this object for report commands. Testing it here spares the
    // connection when the text could not be laid out anyway.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        printError(io.err, QStringLiteral("report: text cannot be laid out without a "
                                          "QGuiApplication"));
        return kExitFailure;
    }

    auto [link, status] = connectLink(connection, io, usage, true);
    if (!link)
        return status;
    const settings::ReportDocument document =
        settings::gatewayReport(*link, QDateTime::currentDateTime());
    if (const auto error = report::writeReport(document, output, format)) {
        printError(io.err, *error);
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace zelvo::cli
