// Usage lines, usage errors and --help of the sub-commands, made from their groups' tables.
#include "commands.h"
#include "settings/fields/visible_text.h"

#include <algorithm>

namespace zelvo::cli {

namespace {

const QString kProgram = QStringLiteral("zelvo-cli");

// The words of a name, as separate words.
QStringList wordsOf(const QString& text) {
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

// Compares whole leading words, not characters: "config" finds "config get" and "config apply",
// "conf" finds nothing. Empty `words` match nothing, and a request longer than a verb's own words
// cannot match, because mid() then yields fewer words than wanted.
std::vector<Verb> verbsNamed(std::span<const Verb> verbs, const QString& words) {
    const QStringList wanted = wordsOf(words);
    std::vector<Verb> out;
    for (const Verb& v : verbs) {
        const QStringList own = wordsOf(QString::fromUtf8(v.words));
        if (!wanted.isEmpty() && own.mid(0, wanted.size()) == wanted)
            out.push_back(v);
    }
    return out;
}

// Only the very first line carries "usage: "; `lead` then becomes seven spaces, the same width,
// and stays so across the remaining verbs, which keeps the lines in one column.
void printUsage(std::ostream& os, std::span<const Verb> verbs) {
    const char* lead = "usage: ";
    for (const Verb& v : verbs) {
        for (const QString& line :
             QString::fromUtf8(v.usage).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            os << lead << "zelvo-cli " << line.toStdString() << "\n";
            lead = "       ";
        }
    }
}

void printError(std::ostream& err, const QString& message) {
    // Messages quote gateways, files and arguments: one line each, nothing that steers the
    // terminal.
    err << kProgram.toStdString() << ": "
        << settings::visibleText(message).toLocal8Bit().toStdString() << std::endl;
}

int usageError(Streams io, const QString& message, const Usage& usage) {
    printError(io.err, message);
    printUsage(io.err, usage.verbs);
    if (usage.notes)
        io.err << usage.notes;
    io.err.flush();
    return kExitUsage;
}

void printVerbHelp(std::ostream& os, std::span<const Verb> verbs) {
    std::vector<const char*> notes;
    for (size_t i = 0; i < verbs.size(); ++i) {
        if (i > 0)
            os << "\n";
        // One verb at a time, so each block starts with its own "usage: ".
        printUsage(os, verbs.subspan(i, 1));
        os << verbs[i].summary;
        // Notes are compared by pointer, not by text: verbs that share one constant, such as
        // kConnectionHelp, get it printed once, after the last verb.
        if (verbs[i].notes && std::find(notes.begin(), notes.end(), verbs[i].notes) == notes.end())
            notes.push_back(verbs[i].notes);
    }
    for (const char* n : notes)
        os << "\n" << n;
}

} // namespace zelvo::cli
