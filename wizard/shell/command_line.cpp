// Reading the window's command line.
#include "wizard/shell/command_line.h"

#include <array>

namespace zelvo::wizard {

namespace {

// Options the toolkit itself reads from the command line, taking a value or not. Written with
// one dash or two, a value after a blank or after "=".
constexpr std::array kQtValueOptions = {"platform", "platformpluginpath", "platformtheme",
                                        "plugin",   "qwindowgeometry",    "qwindowicon",
                                        "qwindowtitle", "display",        "geometry",
                                        "style",    "stylesheet",         "session"};
// These match only as whole words: "--sync=1" is not recognised and ends as an unknown option.
constexpr std::array kQtFlags = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// How many words a toolkit option takes (itself and its value), 0 when `word` is none.
int qtOptionWords(const QString& word) {
    QString name = word;
    // Two dashes are tested first, because such a word also starts with one dash and "--style"
    // would otherwise be cut to "-style".
    if (name.startsWith(QLatin1String("--"))) {
        name.remove(0, 2);
    } else if (name.startsWith(QLatin1Char('-'))) {
        name.remove(0, 1);
    } else {
        return 0;
    }
    for (const char* option : kQtFlags) {
        if (name == QLatin1String(option)) {
            return 1;
        }
    }
    for (const char* option : kQtValueOptions) {
        if (name == QLatin1String(option)) {
            return 2;
        }
        // The "=" is part of the prefix, so "platformtheme=x" is not mistaken for "platform" with
        // a value. Option and value are one word here, hence 1, while "-style fusion" counts 2.
        if (name.startsWith(QLatin1String(option) + QLatin1Char('='))) {
            return 1;
        }
    }
    return 0;
}

// Starts from a fresh CommandLine, so options read before the error are not carried into the
// result.
CommandLine usageError(const QString& error) {
    CommandLine out;
    out.action = CommandLine::Action::Usage;
    out.error = error;
    return out;
}

} // namespace

// Reads the words once from left to right, and the first help, version or faulty word decides:
// "--help --bogus" gives Help, "--bogus --help" gives Usage. No words at all give Run with the
// defaults. An option given twice keeps its last value.
CommandLine parseCommandLine(const QStringList& args, bool withSimulatedGateway) {
    CommandLine out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& word = args[i];
        if (word == QLatin1String("--help") || word == QLatin1String("-h")) {
            out.action = CommandLine::Action::Help;
            return out;
        }
        if (word == QLatin1String("--version")) {
            out.action = CommandLine::Action::Version;
            return out;
        }
        bool valueTaken = false;
        // Each name is paired with the address of the field in `out` that it fills, so the three
        // options share the same value handling.
        for (const auto& [name, slot] : {std::pair{QStringLiteral("--serial"), &out.serialPath},
                                         std::pair{QStringLiteral("--trace"), &out.tracePath},
                                         std::pair{QStringLiteral("--lang"), &out.language}}) {
            QString value;
            if (word == name) {
                if (i + 1 >= args.size()) {
                    return usageError(name + QStringLiteral(" needs a value"));
                }
                // The next word is taken whatever it looks like: "--serial --trace" sets the path
                // to "--trace". Advancing `i` keeps the outer loop from reading the value as an
                // option.
                value = args[++i];
            } else if (word.startsWith(name + QLatin1Char('='))) {
                // For "--lang=de" the name has 6 characters, so the value starts at index 7 and is
                // "de". Any later "=" stays in the value.
                value = word.mid(name.size() + 1);
            } else {
                continue;
            }
            // Catches "--lang=" as well as an empty next word. An empty field in the result
            // therefore means that the option was not given, which the check on tracePath below
            // relies on.
            if (value.isEmpty()) {
                return usageError(name + QStringLiteral(" needs a value"));
            }
            *slot = value;
            valueTaken = true;
            break;
        }
        // The break above leaves only the inner loop; without this the option just handled would
        // go on to be reported as unknown.
        if (valueTaken) {
            continue;
        }
        // When withSimulatedGateway is false, the two demo options match nothing below and end as
        // unknown options.
        if (word == QLatin1String("--trace-plant-file")) {
            out.tracePlantFile = true;
        } else if (withSimulatedGateway && word == QLatin1String("--simulated-gateway")) {
            out.simulatedGateway = true;
        } else if (withSimulatedGateway && word == QLatin1String("--simulated-network-gateway")) {
            out.simulatedNetworkGateway = true;
        } else if (const int words = qtOptionWords(word); words > 0) {
            // The loop's own step covers the option word, so only its value is skipped here:
            // "-style" at index 2 moves `i` to 3 and the loop goes on at 4. If the value is
            // missing, the loop simply ends without an error.
            i += words - 1;
        } else if (word.startsWith(QLatin1Char('-'))) {
            return usageError(QStringLiteral("unknown option \"%1\"").arg(word));
        } else {
            return usageError(QStringLiteral("unexpected argument \"%1\"").arg(word));
        }
    }
    // Checked after all words are read, so --trace-plant-file may come before --trace.
    if (out.tracePlantFile && out.tracePath.isEmpty()) {
        return usageError(QStringLiteral("--trace-plant-file goes with --trace"));
    }
    if (out.simulatedGateway && out.simulatedNetworkGateway) {
        return usageError(QStringLiteral(
            "give either --simulated-gateway or --simulated-network-gateway, not both"));
    }
    return out;
}

QString usageText(bool withSimulatedGateway) {
    QString text = QStringLiteral(
        "usage: zelvo [--serial PATH] [--trace FILE [--trace-plant-file]] [--lang CODE]%1\n"
        "       zelvo --help | --version\n"
        "\n"
        "  --serial PATH        open this serial port instead of looking for the gateway's\n"
        "  --trace FILE         append every request and reply to FILE, one JSON line each,\n"
        "                       passwords and keys masked (for support)\n"
        "  --trace-plant-file   the trace keeps the plant file, which it otherwise masks\n"
        "  --lang CODE          show the window in this language (en, it, de, fr, es)\n"
        "                       instead of the desktop's\n");
    // The %1 in the first usage line must be filled in both cases, with an empty string when there
    // are no demo options, or it would be printed as it stands.
    if (withSimulatedGateway) {
        text = text.arg(QStringLiteral(
                   "\n             [--simulated-gateway | --simulated-network-gateway]")) +
               QStringLiteral(
                   "  --simulated-gateway  run against a simulated gateway on USB (a demo)\n"
                   "  --simulated-network-gateway\n"
                   "                       a simulated gateway on 127.0.0.1, listed on the device\n"
                   "                       selection page (a demo)\n");
    } else {
        text = text.arg(QString());
    }
    // Appended last so that help and version close the list, after the demo options if those are
    // present.
    return text + QStringLiteral("  --help               print this help and exit\n"
                                 "  --version            print the version and exit\n");
}

} // namespace zelvo::wizard
