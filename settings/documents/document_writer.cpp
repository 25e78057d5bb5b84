// The atomic writer of settings documents and other files the tool leaves behind: a reader never
// sees half a file, and a file with secrets is its owner's alone.
#include "settings/documents/document_writer.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelvo::settings {

Result<Done> writeSettingsDocument(const QString& path, const QByteArray& text, bool secrets) {
    const auto failed = [&](int error) {
        return refusal({}, QStringLiteral("cannot write %1: %2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(error))));
    };
    const QFileInfo info(path);
    QByteArray temp = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") +
                                        info.fileName() + QStringLiteral(".XXXXXX"));
    const int fd = ::mkstemp(temp.data()); // mode 0600 from the start
    if (fd < 0)
        return failed(errno);
    const auto abandoned = [&](int error) {
        ::close(fd);
        ::unlink(temp.constData());
        return failed(error);
    };
    if (!secrets) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0)
            return abandoned(errno);
    }
    for (qsizetype done = 0; done < text.size();) {
        const ssize_t n = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandoned(n < 0 ? errno : EIO);
        done += n;
    }
    if (::fsync(fd) != 0)
        return abandoned(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return failed(error);
    }
    if (::rename(temp.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(temp.constData());
        return failed(error);
    }
    return Done();
}

} // namespace zelvo::settings
