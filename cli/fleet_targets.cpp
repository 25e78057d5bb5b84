// zelvo-cli fleet: the gateways it works on, from a targets file with a passwords file, or
// found by the network search.
#include "connection.h"
#include "fleet.h"
#include "gateway_search.h"
#include "zelvo/link/address.h"
#include "zelvo/link/discovery.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo::cli::fleet {

namespace {

// A targets or passwords file is a few kB; anything far larger is not one.
constexpr qint64 kMaxListFileBytes = 4 * 1024 * 1024;

// --- the two list files ---

// The lines of a list file, or the reason it cannot be read.
struct ListFile {
    // Blank and comment lines stay in, so index i is always line i + 1 of the file in messages.
    std::vector<QString> lines;
    // Empty when the file was read; callers test this before they use the lines.
    QString error;
    mode_t mode = 0;
};

// Opens the file once and does the type check, the mode and the reading on that one descriptor, so
// all three concern the same file even if the path is replaced meanwhile.
ListFile readListFile(const QString& path) {
    ListFile file;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.error = QStringLiteral("cannot read %1: %2")
                         .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        file.error = QStringLiteral("%1: not a regular file").arg(path);
        return file;
    }
    file.mode = st.st_mode;
    QFile in;
    // Once open succeeds, the QFile owns the descriptor and closes it on each return below. Until
    // then it has to be closed by hand.
    if (!in.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        file.error = QStringLiteral("cannot read %1: %2").arg(path, in.errorString());
        return file;
    }
    // One byte more than the limit is asked for, so a file of exactly 4194304 bytes passes and a
    // longer one shows itself without being read whole.
    const QByteArray text = in.read(kMaxListFileBytes + 1);
    if (text.size() > kMaxListFileBytes) {
        file.error = QStringLiteral("%1: larger than a list of gateways can be").arg(path);
        return file;
    }
    for (const QByteArray& line : text.split('\n')) {
        QString l = QString::fromUtf8(line);
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        file.lines.push_back(l);
    }
    // Splitting "a\nb\n" gives "a", "b" and an empty piece after the final newline, which is no
    // line of the file. An empty file ends up with no lines.
    if (!file.lines.empty() && file.lines.back().isEmpty())
        file.lines.pop_back();
    return file;
}

// The # counts only in the first column; an indented one is taken as an ordinary line.
bool skipped(const QString& line) {
    return line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'));
}

} // namespace

std::optional<QString> readTargets(const QString& path, std::vector<Target>& out) {
    const ListFile file = readListFile(path);
    if (!file.error.isEmpty())
        return file.error;
    // Normalised address to the line number, counted from 1, where it was first listed.
    std::map<QString, size_t> lineOf;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        const QString& line = file.lines[i];
        if (skipped(line))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString where = QStringLiteral("%1:%2").arg(path).arg(i + 1);
        if (tab < 0)
            return where + QStringLiteral(": wants HOST[:PORT]<TAB>PLANT NAME");
        Target t;
        t.address = line.left(tab).trimmed();
        // Only the address is trimmed. The plant name keeps its spaces, and it is the key for the
        // password, so it must match the passwords file character for character.
        t.plant = line.mid(tab + 1);
        const auto address = parseGatewayAddress(t.address);
        if (!address)
            return where + QStringLiteral(": \"%1\" is not HOST[:PORT]").arg(t.address);
        if (t.plant.trimmed().isEmpty())
            return where + QStringLiteral(": no plant name");
        t.uri = gatewayUri(*address);
        // Replaced by the parsed form before the duplicate check, so two spellings that parse to
        // the same text count as one gateway.
        t.address = address->text();
        if (const auto seen = lineOf.find(t.address); seen != lineOf.end())
            return where + QStringLiteral(": %1 is listed on line %2 already")
                               .arg(t.address)
                               .arg(seen->second);
        lineOf.emplace(t.address, i + 1);
        out.push_back(t);
    }
    if (out.empty())
        return QStringLiteral("%1: no gateway listed").arg(path);
    return std::nullopt;
}

std::optional<QString> readPasswords(const QString& path, std::map<QString, QString>& out) {
    ListFile file = readListFile(path);
    if (!file.error.isEmpty())
        return file.error;
    // Any permission bit for group or others is enough to refuse: mode 0640 leaves 040 and is
    // refused, 0600 leaves 0 and passes. The message masks with 07777 to drop the file type bits
    // and prints four octal digits.
    if ((file.mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("%1 may be read by others (mode %2): a passwords file must be "
                              "private to its owner (chmod 600 %1)")
            .arg(path)
            .arg(file.mode & 07777, 4, 8, QLatin1Char('0'));
    for (size_t i = 0; i < file.lines.size(); ++i) {
        const QString& line = file.lines[i];
        if (skipped(line))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        // Both sides of the first tab must be non-empty. Later tabs belong to the password.
        if (tab <= 0 || tab + 1 >= line.size())
            return QStringLiteral("%1:%2: wants PLANT NAME<TAB>PASSWORD").arg(path).arg(i + 1);
        // A plant listed twice keeps its last password.
        out[line.left(tab)] = line.mid(tab + 1);
    }
    for (QString& line : file.lines)
        line.fill(QLatin1Char(' '));
    return std::nullopt;
}

// The search knows no plants, so each gateway found gets the one given by the caller, and with it
// the same password. The instance name goes into the target and appears as an extra column in the
// report.
std::optional<QString> discoverTargets(int seconds, const QString& plant, const Timing& timing,
                                       std::vector<Target>& out) {
    const Expected<FoundGateways, QString> found = searchGateways(seconds, timing);
    if (!found)
        return found.error();
    // By instance name in natural order, so that two runs list the same gateways in the same
    // order.
    for (const auto& [name, address] : *found) {
        // An address that yields no URI is passed over; if none is left, the search counts as
        // having found nothing.
        const auto uri = gatewayUri(address);
        if (!uri)
            continue;
        out.push_back(Target{address, *uri, plant, name});
    }
    if (out.empty())
        return QStringLiteral("no gateway found in %1 s").arg(seconds);
    return std::nullopt;
}

} // namespace zelvo::cli::fleet
