// zelvo-cli fleet: the report of a run, one line (or one JSON object) per gateway in target
// order, and the summary of what was written.
#include "connection.h"
#include "fleet.h"
#include "settings/fields/visible_text.h"

#include <algorithm>

namespace zelvo::cli::fleet {

// Turns the outcomes of a run into its report on io.out, and puts interruptions and the tally of
// incomplete writes on io.err. The outcome at index i belongs to the target at index i, so both
// vectors must have the same length and order. Both formats take the same outcomes: JSON as one
// array of objects, text in two passes, the first measuring column widths and the second padding
// and printing. Apply and Restore count as writing actions here, which adds the written state to
// the output and the tally at the end.
bool writes(Action action) {
    return action == Action::Apply || action == Action::Restore;
}

void printReport(const std::vector<Target>& targets, std::vector<Outcome>& outcomes, const Job& job,
                 bool json, Streams io) {
    const Action action = job.action;
    // runOne sets started before anything else, so an outcome without it belongs to a gateway that
    // no worker took up. The reason is filled in before the formats part, so both show it.
    for (Outcome& o : outcomes)
        if (!o.started)
            o.error = QStringLiteral("not contacted (interrupted)");
    if (json) {
        ojson list = ojson::array();
        for (size_t i = 0; i < targets.size(); ++i) {
            const Outcome& o = outcomes[i];
            ojson entry = ojson::object();
            entry["address"] = targets[i].address.toStdString();
            entry["plant"] = targets[i].plant.toStdString();
            if (!targets[i].name.isEmpty())
                entry["name"] = targets[i].name.toStdString();
            entry["ok"] = o.ok;
            if (!o.ok)
                entry["error"] = o.error.toStdString();
            if (writes(action))
                entry["written"] = toText(o.written);
            // update overwrites, so on a shared key the outcome's value replaces the one set
            // above. Fields are merged for failures too: a restore that found no backup still
            // names its file.
            entry.update(o.fields);
            list.push_back(entry);
        }
        io.out << jsonText(list) << "\n";
    } else {
        // Address, plant and (for discovered gateways) name, then the outcome's columns, each
        // column aligned.
        std::vector<QStringList> head(targets.size());
        for (size_t i = 0; i < targets.size(); ++i) {
            head[i] = {targets[i].address, targets[i].plant};
            if (!targets[i].name.isEmpty())
                head[i] << targets[i].name;
            // Made visible before measuring, because the widths must fit the text that is printed.
            head[i] = settings::visibleLines(head[i]);
        }
        std::vector<qsizetype> headWidths;
        for (const QStringList& cells : head)
            for (qsizetype c = 0; c < cells.size(); ++c) {
                if (headWidths.size() <= static_cast<size_t>(c))
                    headWidths.push_back(0);
                headWidths[static_cast<size_t>(c)] =
                    std::max(headWidths[static_cast<size_t>(c)], cells[c].size());
            }
        std::vector<QStringList> rest(targets.size());
        std::vector<qsizetype> widths;
        for (size_t i = 0; i < targets.size(); ++i) {
            const Outcome& o = outcomes[i];
            // The tabs in a summary separate its columns. An error is not split and takes one
            // cell.
            rest[i] = o.ok ? o.summary.split(QLatin1Char('\t'))
                           : QStringList{QStringLiteral("failed: ") + o.error};
            rest[i] = settings::visibleLines(rest[i]);
            if (writes(action) && !o.ok && o.started)
                rest[i].last() += QStringLiteral(" (%1)").arg(QLatin1String(toText(o.written)));
            // Failed rows are not measured, so a long error does not push the columns of the other
            // gateways apart. The last cell is left out because it is not padded.
            if (o.ok)
                for (qsizetype c = 0; c + 1 < rest[i].size(); ++c) {
                    if (widths.size() <= static_cast<size_t>(c))
                        widths.push_back(0);
                    widths[static_cast<size_t>(c)] =
                        std::max(widths[static_cast<size_t>(c)], rest[i][c].size());
                }
        }
        for (size_t i = 0; i < targets.size(); ++i) {
            QStringList cells;
            for (qsizetype c = 0; c < head[i].size(); ++c)
                cells << head[i][c].leftJustified(headWidths[static_cast<size_t>(c)]);
            for (qsizetype c = 0; c < rest[i].size(); ++c) {
                // widths has no entry for a cell that was last in each measured row, so the last
                // cell must not look one up.
                const bool last = c + 1 == rest[i].size();
                cells << (last ? rest[i][c]
                               : rest[i][c].leftJustified(widths[static_cast<size_t>(c)]));
            }
            io.out << cells.join(QStringLiteral("  ")).toStdString() << "\n";
            // A dry run's review list, under the line of the gateway it is for.
            for (const QString& line : settings::visibleLines(outcomes[i].review))
                io.out << (QStringLiteral("    ") + line).toStdString() << "\n";
        }
    }
    // Flushed before anything goes to io.err, so that on a shared terminal the report comes first.
    io.out << std::flush;
    if (writes(action)) {
        int counts[3] = {0, 0, 0};
        // The value of written is the index, so its enum must keep nothing, partly and fully at 0,
        // 1 and 2.
        for (const Outcome& o : outcomes)
            ++counts[static_cast<int>(o.written)];
        if (interrupted())
            printError(io.err, QStringLiteral("interrupted"));
        // Silent when each gateway was fully written. With five gateways, three done, one stopped
        // midway and one unreachable, it prints "3 fully written, 1 partly written, 1 not
        // written".
        if (!job.dryRun && counts[2] != static_cast<int>(outcomes.size()))
            printError(io.err, QStringLiteral("%1 fully written, %2 partly written, %3 not "
                                              "written")
                                   .arg(counts[2])
                                   .arg(counts[1])
                                   .arg(counts[0]));
    } else if (interrupted()) {
        printError(io.err, QStringLiteral("interrupted"));
    }
}

} // namespace zelvo::cli::fleet
