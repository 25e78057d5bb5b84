// Writing where a path leads: regular files replaced whole through a new file beside them, links
// followed, devices and FIFOs written in place, "-" as standard output.
#include "zelvo/link/file_out.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo {

namespace {

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinkHops = 40;

QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Where a path leads, found without touching anything.
struct Place {
    enum Kind {
        StandardOutput, // "-", or what the tool's standard output already is
        Regular,        // an existing regular file: `file`, at the end of the path's links
        NotYet,         // a name not yet taken: `file`, at the end of the path's links
        Other,          // a folder, a FIFO, a device: written directly, or refused by the system
        Unreachable,    // the system says why: `error`
    };
    Kind kind = Unreachable;
    QString file;
    struct stat st = {};
    bool hasStat = false;
    int error = 0;
};

// The name at the end of `path`'s symbolic links (followed one by one, a relative target taken
// from the link's folder); the path itself when it is no link. The name need not exist.
std::optional<QString> endOfLinks(const QString& path, int& error) {
    QString at = path;
    for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
        struct stat st;
        if (::lstat(QFile::encodeName(at).constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n =
            ::readlink(QFile::encodeName(at).constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            error = n < 0 ? errno : ENAMETOOLONG;
            return std::nullopt;
        }
        target.truncate(n);
        at = QFileInfo(at).dir().filePath(QFile::decodeName(target));
    }
    error = ELOOP;
    return std::nullopt;
}

Place placeOf(const QString& path) {
    Place p;
    if (path == QLatin1String("-")) {
        p.kind = Place::StandardOutput;
        p.hasStat = ::fstat(STDOUT_FILENO, &p.st) == 0;
        return p;
    }
    if (::stat(QFile::encodeName(path).constData(), &p.st) == 0) {
        p.hasStat = true;
        struct stat out;
        if (::fstat(STDOUT_FILENO, &out) == 0 && sameFile(p.st, out)) {
            // /dev/stdout and its kin: written as standard output, whatever it is, so that
            // "-o /dev/stdout >>log" appends like "-o - >>log".
            p.kind = Place::StandardOutput;
            return p;
        }
        if (!S_ISREG(p.st.st_mode)) {
            p.kind = Place::Other;
            return p;
        }
        p.kind = Place::Regular;
    } else if (errno == ENOENT) {
        p.kind = Place::NotYet;
    } else {
        p.error = errno;
        return p;
    }
    if (const auto file = endOfLinks(path, p.error)) {
        p.file = *file;
    } else {
        p.kind = Place::Unreachable;
    }
    return p;
}

// 0 when all of `bytes` went to `fd`, else the system's error.
int writeAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        done += n;
    }
    return 0;
}

// A secret that would land on a terminal is not written at all.
bool showsSecret(int fd, FileAccess access) {
    return access == FileAccess::Private && ::isatty(fd);
}

const QString kNotOnTerminal = QStringLiteral("a file with secrets is not shown on a terminal");

Expected<Done, QString> writeStandardOutput(const QByteArray& bytes, FileAccess access) {
    if (showsSecret(STDOUT_FILENO, access))
        return kNotOnTerminal;
    // What the program printed before comes first.
    std::fflush(stdout);
    if (const int error = writeAll(STDOUT_FILENO, bytes))
        return reasonOf(error);
    return Done();
}

Expected<Done, QString> writeInPlace(const QString& path, const QByteArray& bytes,
                                     FileAccess access) {
    // No O_CREAT: what is not there is no place to write in place; no O_TRUNC: a device or a
    // FIFO has nothing to cut.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return reasonOf(errno);
    if (showsSecret(fd, access)) {
        ::close(fd);
        return kNotOnTerminal;
    }
    const int error = writeAll(fd, bytes);
    if (::close(fd) != 0 && error == 0)
        return reasonOf(errno);
    if (error != 0)
        return reasonOf(error);
    return Done();
}

// `file` (a regular file or a name not yet taken) replaced by a new file beside it.
Expected<Done, QString> replace(const QString& file, const QByteArray& bytes, FileAccess access) {
    const QFileInfo info(file);
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                        info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temp.data()); // mode 0600 from the start
    if (fd < 0)
        return reasonOf(errno);
    const auto abandoned = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        return reasonOf(error);
    };
    if (access == FileAccess::Shared) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0)
            return abandoned(errno);
    }
    if (const int error = writeAll(fd, bytes))
        return abandoned(error);
    if (::fsync(fd) != 0)
        return abandoned(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return reasonOf(error);
    }
    if (::rename(temp.constData(), QFile::encodeName(file).constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return reasonOf(error);
    }
    return Done();
}

} // namespace

Expected<Done, QString> writeFileOut(const QString& path, const QByteArray& bytes,
                                     FileAccess access) {
    const Place place = placeOf(path);
    switch (place.kind) {
    case Place::StandardOutput:
        return writeStandardOutput(bytes, access);
    case Place::Regular:
    case Place::NotYet:
        return replace(place.file, bytes, access);
    case Place::Other:
        if (S_ISDIR(place.st.st_mode))
            return reasonOf(EISDIR);
        return writeInPlace(path, bytes, access);
    case Place::Unreachable:
        break;
    }
    return reasonOf(place.error);
}

Expected<FileStream, QString> openStreamOut(const QString& path, FileAccess access) {
    const Place place = placeOf(path);
    int fd = -1;
    if (place.kind == Place::StandardOutput) {
        std::fflush(stdout);
        // Its own descriptor: closing the stream leaves standard output open.
        fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    } else if (place.kind == Place::Unreachable) {
        return reasonOf(place.error);
    } else {
        // Links are followed by the system; a device or FIFO is opened as it is, never created.
        fd = ::open(QFile::encodeName(path).constData(),
                    O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC,
                    access == FileAccess::Private ? 0600 : 0666);
    }
    if (fd < 0)
        return reasonOf(errno);
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) {
        const int error = errno;
        ::close(fd);
        return reasonOf(error);
    }
    return FileStream(file, &std::fclose);
}

bool outputsClash(const QString& a, const QString& b) {
    if (a == QLatin1String("-") && b == QLatin1String("-"))
        return true;
    const Place pa = placeOf(a);
    const Place pb = placeOf(b);
    if (pa.kind == Place::NotYet && pb.kind == Place::NotYet)
        return QDir::cleanPath(QFileInfo(pa.file).absoluteFilePath()) ==
               QDir::cleanPath(QFileInfo(pb.file).absoluteFilePath());
    if (!pa.hasStat || !pb.hasStat || S_ISCHR(pa.st.st_mode))
        return false;
    return sameFile(pa.st, pb.st);
}

} // namespace zelvo
