// The commissioning report's document, built from a gateway's records through the field tables;
// report file names and fleet summary cells.
#include "settings/sequences/report.h"
#include "settings/documents/settings_file.h"
#include "settings/fields/visible_text.h"
#include "settings/groups/gateway_info.h"

#include "settings/groups/plant.h"
#include "settings/groups/values.h"
#include "zelvo/link/controllers.h"
#include "zelvo/link/record.h"

#include <QLocale>
#include <cstdlib>

namespace zelvo::settings {

namespace {

// Counted in QChar units on the text safeFileName is given. The dot and extension that
// proposedReportName adds afterwards come on top of it.
constexpr int kMaxFileNameChars = 120;

// A negative element marks a field that is no array member and gets no number; element 0 is shown
// as 1.
QString caption(const FieldInfo& f) {
    QString text = QString::fromLatin1(f.caption);
    // An empty caption has no first character to index, so it is passed on as it is.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    // Elements of one array member share their caption: "Dns 1", "Dns 2".
    if (f.element >= 0)
        text += QStringLiteral(" %1").arg(f.element + 1);
    return text;
}

// A value as the report shows it: a text as it is, anything else in the review's words.
QString valueText(const FieldInfo& f, const FieldValue& value) {
    // The form and the value's alternative must agree: std::get throws when a Text field carries
    // something other than a QString.
    if (f.form == FieldForm::Text)
        return std::get<QString>(value);
    return fieldText(f, value);
}

// One row per field of the table that `keep` accepts; a secret field never has a row, not
// even a masked one.
template <class V>
void addFields(std::vector<ReportRow>& rows, const FieldTable<V>& table, const V& values,
               bool (*keep)(const FieldInfo&) = nullptr) {
    for (const Field<V>& f : table) {
        // The secret test stands apart from `keep`, so no filter a caller passes can let a secret
        // field into the rows.
        if (f.secret || (keep && !keep(f)))
            continue;
        rows.push_back({caption(f), valueText(f, f.get(values))});
    }
}

// The header of a table whose columns are a table's fields.
template <class V> QStringList fieldCaptions(const FieldTable<V>& table) {
    // Walks the table in the same order and with the same secret test as fieldCells. The two must
    // change together, or the cells no longer stand under their captions.
    QStringList out;
    for (const Field<V>& f : table)
        if (!f.secret)
            out << caption(f);
    return out;
}

// One row's cells, in the order of fieldCaptions; a secret field gives no cell at all, not an
// empty one, so the count matches the header.
template <class V> QStringList fieldCells(const FieldTable<V>& table, const V& values) {
    QStringList out;
    for (const Field<V>& f : table)
        if (!f.secret)
            out << valueText(f, f.get(values));
    return out;
}

// The C locale keeps digits and separators the same whatever language the computer is set to.
QString dateTimeText(const QDateTime& t) {
    return QLocale::c().toString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// "1 h 02 min 05 s", "3 min 00 s", "4 s".
QString durationText(qint64 seconds) {
    // Takes a count that is not negative; clockSection passes the absolute value. For 3725
    // seconds, h is 1, m is 62 % 60 = 2 and s is 5, which gives "1 h 02 min 05 s". Only the parts
    // after the leading unit are padded to two digits.
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1 h %2 min %3 s")
            .arg(h)
            .arg(m, 2, 10, QLatin1Char('0'))
            .arg(s, 2, 10, QLatin1Char('0'));
    if (m > 0)
        return QStringLiteral("%1 min %2 s").arg(m).arg(s, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 s").arg(s);
}

QString internetText(const DeviceSnapshot& snap) {
    // A status record that does not decode is reported as "unknown" rather than as being off line.
    const auto code = decodeStatusReply(Reply(snap.Jcmd30Ln));
    if (!code)
        return QStringLiteral("unknown");
    QString text = internetStatusFor(*code, Wording::Written).text;
    // The plant page's line names itself; the report's caption does that already.
    const QString prefix = internetStatusPrefix(Wording::Written);
    // The prefix is cut only where it is really there, so a status text without it stays whole.
    if (text.startsWith(prefix))
        text.remove(0, prefix.size());
    return text;
}

// The Internet status is passed in, already worded, so this row and the document's own
// internetStatus carry the same text.
ReportSection gatewaySection(const DeviceSnapshot& snap, const QString& internet) {
    ReportSection s;
    s.title = QStringLiteral("Gateway");
    addFields(s.rows, plantFields(), plantFromRecord(snap.Jcmd19));
    const GatewayInfo info = gatewayInfo(snap);
    s.rows.push_back({QStringLiteral("Plant ID"), info.plantId});
    s.rows.push_back({QStringLiteral("Device ID"), info.deviceId});
    s.rows.push_back({QStringLiteral("Firmware build"), info.build});
    s.rows.push_back({QStringLiteral("MAC address"), info.macAddress});
    s.rows.push_back({QStringLiteral("Last reset"), info.lastReset});
    s.rows.push_back({QStringLiteral("Internet status"), internet});
    return s;
}

ReportSection cloudSection(const DeviceSnapshot& snap) {
    ReportSection s;
    s.title = QStringLiteral("Cloud");
    addFields(s.rows, cloudFields(), cloudFromRecord(snap.Jcmd26));
    return s;
}

// The static addresses: checked as addresses, and only where the gateway does not take them
// from DHCP.
bool isStaticAddress(const FieldInfo& f) {
    // Recognised by its validator, not by its name: an address field added with another check
    // would still be listed while DHCP is on.
    return f.accepts == &validate_ip;
}
bool notStaticAddress(const FieldInfo& f) {
    return !isStaticAddress(f);
}

ReportSection networkSection(const DeviceSnapshot& snap) {
    ReportSection s;
    s.title = QStringLiteral("Network");
    const NetworkSettings net = networkFromRecord(snap.Jcmd21);
    // With DHCP on, the static addresses in the record are not in use, so their rows are dropped.
    // The current address below is shown in both modes.
    addFields(s.rows, networkFields(), net, net.dhcp ? &notStaticAddress : nullptr);
    s.rows.push_back({QStringLiteral("Current IP address"), addressNow(snap.Jcmd21)});
    return s;
}

// An empty optional gives a section with just the note, no rows and no table. gatewayReport relies
// on the title "Modbus" to find this section and replace that note after a failed read.
ReportSection modbusSection(const std::optional<ojson>& record) {
    ReportSection s;
    s.title = QStringLiteral("Modbus");
    if (!record) {
        s.note = QStringLiteral("The gateway has no Modbus settings.");
        return s;
    }
    const ModbusSettings m = modbusFromRecord(*record);
    addFields(s.rows, modbusFields(), m);
    addFields(s.rows, modbusTcpFields(), m);
    ReportTable rtu;
    rtu.title = QStringLiteral("RTU ports");
    rtu.header = QStringList{QStringLiteral("Port")} + fieldCaptions(rtuFields());
    // Defaults stand in for absent members, so a record without modbus_rtu or available_ports
    // gives an empty list instead of an exception.
    const ojson ports =
        record->value("modbus_rtu", ojson::object()).value("available_ports", ojson::array());
    // The index is tested before use because the current position comes from the record and need
    // not lie within the list. A negative one turns into a huge size_t and also ends as "Com ?".
    const auto portName = [&](size_t i) {
        return i < ports.size() && ports[i].is_number_integer()
                   ? QStringLiteral("Com %1").arg(ports[i].get<long long>())
                   : QStringLiteral("Com ?");
    };
    // Settings held per port give one row for each listed port, with position i tying the port's
    // name to its settings. Otherwise there is one set of settings and one row, named after the
    // port in use.
    if (m.portsRtu) {
        for (size_t i = 0; i < ports.size(); ++i)
            rtu.rows.push_back(QStringList{portName(i)} +
                               fieldCells(rtuFields(), rtuAt(*m.portsRtu, static_cast<int>(i))));
    } else {
        const auto current = currentPortPosition(*record);
        rtu.rows.push_back(
            QStringList{current ? portName(static_cast<size_t>(*current)) : QStringLiteral("-")} +
            fieldCells(rtuFields(), m.rtu));
    }
    s.tables.push_back(std::move(rtu));
    return s;
}

ReportSection clockSection(const DeviceSnapshot& snap, const QDateTime& now) {
    ReportSection s;
    s.title = QStringLiteral("Date and time");
    addFields(s.rows, clockFields(), clockFromRecord(snap.Jcmd13));
    // Without a clock reading from the gateway the offset means nothing, so no gateway time is
    // worked out and there is no "Difference" row.
    if (textOf(snap.Jcmd13, "rtc_value").isEmpty()) {
        s.rows.push_back({QStringLiteral("Gateway time"), QStringLiteral("not read")});
        s.rows.push_back({QStringLiteral("Computer time"), dateTimeText(now)});
        return s;
    }
    // The offset was taken as the gateway was read; it holds for the moment of the report.
    const qint64 delta = snap.deltatime;
    // The offset is gateway minus computer, in seconds. With -65 and a computer time of 12:00:00
    // the gateway shows 11:58:55, and the difference reads "the gateway is 1 min 05 s behind the
    // computer".
    s.rows.push_back({QStringLiteral("Gateway time"), dateTimeText(now.addSecs(delta))});
    s.rows.push_back({QStringLiteral("Computer time"), dateTimeText(now)});
    s.rows.push_back(
        {QStringLiteral("Difference"),
         delta == 0 ? QStringLiteral("none")
                    : QStringLiteral("the gateway is %1 %2 the computer")
                          .arg(durationText(std::llabs(delta)),
                               delta > 0 ? QStringLiteral("ahead of") : QStringLiteral("behind"))});
    return s;
}

// Received before sent, as the column header says. A counter the entry does not hold as an integer
// becomes "-", so 120 received and no sent count reads "120/-".
QString counters(const ojson& entry) {
    const auto number = [&](const char* key) {
        const auto n = integerMember(entry, key);
        return n ? QString::number(*n) : QStringLiteral("-");
    };
    return number("packet_recv") + QLatin1Char('/') + number("packet_sent");
}

ReportSection controllersSection(const ControllerList& list, int onLine) {
    ReportSection s;
    s.title = QStringLiteral("Controllers");
    s.rows.push_back({QStringLiteral("Controllers listed"), QString::number(list.entries.size())});
    s.rows.push_back({QStringLiteral("On line"), QString::number(onLine)});
    // Header, weights and the cells pushed in the loop below are three lists of nine in the same
    // order; a new column has to go into all of them.
    const QStringList header = {QStringLiteral("Pos."),         QStringLiteral("Address"),
                                QStringLiteral("Name"),         QStringLiteral("Serial number"),
                                QStringLiteral("Status"),       QStringLiteral("Device ID"),
                                QStringLiteral("Build"),        QStringLiteral("Profile"),
                                QStringLiteral("Packets rx/tx")};
    // The same columns in every group's table.
    const QList<int> weights = {4, 8, 15, 13, 15, 12, 7, 13, 13};
    for (const PlacedController& at : placeControllers(list)) {
        // A new table starts when the group's name differs from the last table's. This needs
        // placeControllers to hand out a group's controllers together: a group that came back
        // later would get a second table.
        if (s.tables.empty() || s.tables.back().title != groupName(at.group))
            s.tables.push_back(ReportTable{groupName(at.group), header, {}, weights});
        const ojson& e = list.entries[static_cast<size_t>(at.index)];
        // The position counts from zero within its group and is shown from one.
        s.tables.back().rows.push_back({QString::number(at.position + 1), textOf(e, "device_addr"),
                                        textOf(e, "unit_name"), textOf(e, "serial_number"),
                                        controllerStatusText(e), textOf(e, "device_id"),
                                        textOf(e, "build"), textOf(e, "Profile"), counters(e)});
    }
    if (s.tables.empty())
        s.note = QStringLiteral("The gateway lists no controller.");
    return s;
}

// Every text of the document in the form that cannot steer a terminal or break a line: names
// and values come from the gateway; the document's own words pass unchanged.
void makeVisible(ReportDocument& r) {
    // Each new document or section member that can hold text from the gateway has to be added to
    // this walk. The closing title and signature lines are left out because buildReport sets them
    // from fixed words.
    for (QString* text : {&r.title, &r.plantName, &r.deviceName, &r.build, &r.internetStatus})
        *text = visibleText(*text);
    for (ReportSection& s : r.sections) {
        s.title = visibleText(s.title);
        s.note = visibleText(s.note);
        for (ReportRow& row : s.rows) {
            row.caption = visibleText(row.caption);
            row.value = visibleText(row.value);
        }
        for (ReportTable& t : s.tables) {
            t.title = visibleText(t.title);
            t.header = visibleLines(t.header);
            for (QStringList& cells : t.rows)
                cells = visibleLines(cells);
        }
    }
}

} // namespace

ReportDocument buildReport(const DeviceSnapshot& snap, const std::optional<ojson>& modbusRecord,
                           const QDateTime& now) {
    ReportDocument r;
    r.title = QStringLiteral("Commissioning report");
    r.plantName = textOf(snap.Jcmd19, "plant_name");
    r.deviceName = textOf(snap.Jcmd19, "unit_name");
    r.created = now;
    r.build = textOf(snap.Jcmd10, "build");
    r.internetStatus = internetText(snap);
    r.controllers = static_cast<int>(snap.Jcmd11Full.entries.size());
    // Counted by the displayed status text, which must match "On Line" exactly; a change of that
    // wording in controllerStatusText would bring the count to zero.
    for (const ojson& entry : snap.Jcmd11Full.entries)
        if (controllerStatusText(entry) == QLatin1String("On Line"))
            ++r.onLine;
    r.sections.push_back(gatewaySection(snap, r.internetStatus));
    r.sections.push_back(cloudSection(snap));
    r.sections.push_back(networkSection(snap));
    r.sections.push_back(modbusSection(modbusRecord));
    r.sections.push_back(clockSection(snap, now));
    r.sections.push_back(controllersSection(snap.Jcmd11Full, r.onLine));
    r.closingTitle = QStringLiteral("Handover");
    r.signatureLines = {QStringLiteral("Installer's name"), QStringLiteral("Customer's name"),
                        QStringLiteral("Date"), QStringLiteral("Installer's signature"),
                        QStringLiteral("Customer's signature")};
    // Has to come after the last section is added, since it rewrites the texts already in the
    // document.
    makeVisible(r);
    return r;
}

ReportDocument gatewayReport(Link& link, const QDateTime& now) {
    // A local copy, so the fresh status below goes into the report without altering the link's own
    // snapshot.
    DeviceSnapshot snap = link.snapshot();
    // The internet status as of now; a serial connection does not read it with the snapshot.
    if (const Reply status = link.WriteCmd(fixedRequest(30)); decodeStatusReply(status))
        snap.Jcmd30Ln = *status;
    const Result<ModbusRecord> modbus = readModbusRecord(link);
    // Three outcomes meet here: a record, a gateway without Modbus settings, and a failed read.
    // The last is built as if there were no settings, and its note is then replaced below.
    ReportDocument report = buildReport(snap, modbus ? *modbus : std::nullopt, now);
    // A read that got no usable reply is not "no Modbus settings": the report says it failed.
    if (!modbus)
        for (ReportSection& section : report.sections)
            if (section.title == QLatin1String("Modbus"))
                section.note = modbusNotRead(
                    modbus.error().link.value_or(LinkFailure::NoConnection), Wording::Written);
    return report;
}

QString safeFileName(const QString& text) {
    // Cut first, so the checks on the start of the name see its final form; each later replacement
    // is one character for one and keeps the length.
    QString name = text.left(kMaxFileNameChars);
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || refused.contains(c) ||
            c.category() == QChar::Other_Format || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char('_');
    // Not hidden, not "." or "..", and never read as an option.
    for (qsizetype i = 0; i < name.size() && name[i] == QLatin1Char('.'); ++i)
        name[i] = QLatin1Char('_');
    // Tested after the dots are replaced: "-a:b" becomes "_a_b", while ".-x" becomes "_-x" and no
    // longer starts with a dash.
    if (name.startsWith(QLatin1Char('-')))
        name[0] = QLatin1Char('_');
    // The one case where the result is not as long as the cut text.
    return name.isEmpty() ? QStringLiteral("_") : name;
}

QString proposedReportName(const DeviceSnapshot& snapshot, const QDateTime& now,
                           const QString& extension) {
    // The three texts go in with one arg call, so a "%2" inside a plant name is not taken for a
    // placeholder. With no plant name the text starts with the joining dash, and "-DEV-20300102"
    // becomes "_DEV-20300102". The extension is added after the cleaning and is used as given.
    return safeFileName(QStringLiteral("%1-%2-%3")
                            .arg(textOf(snapshot.Jcmd19, "plant_name"),
                                 textOf(snapshot.Jcmd19, "unit_name"),
                                 QLocale::c().toString(now, QStringLiteral("yyyyMMdd")))) +
           QLatin1Char('.') + extension;
}

QString csvCell(const QString& text) {
    QString cell = text;
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // Done before quoting, while the text's own first character is still in front. A plain
    // negative number is marked too: "-5" becomes "'-5".
    if (!cell.isEmpty() && formulaStarts.contains(cell[0]))
        cell.prepend(QLatin1Char('\''));
    if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')) ||
        cell.contains(QLatin1Char('\n')) || cell.contains(QLatin1Char('\r'))) {
        // The inner quotes are doubled before the outer pair is added, or the outer pair would be
        // doubled as well. The cell a"b,c comes out as "a""b,c".
        cell.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        cell = QLatin1Char('"') + cell + QLatin1Char('"');
    }
    return cell;
}

// Each cell is quoted where needed before joining, so a comma inside a cell is not read as a
// separator. An empty list still gives a line end.
QString csvLine(const QStringList& cells) {
    QStringList out;
    for (const QString& c : cells)
        out << csvCell(c);
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

} // namespace zelvo::settings
