// The USB serial transport: port set-up, line reads framed by the line feed or the
// time-out, and the three-try exchange.
#include "serial_transport.h"

#include "zelvo/link/limits.h"
#include "zelvo/link/wire.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>
#include <QStringDecoder>
#include <QThread>
#include <algorithm>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace zelvo::detail {

namespace {

constexpr int kSerialTries = 3;
constexpr qint32 kBaudRate = 115200;

// Tells which line read after a request is its reply. The gateway echoes each request line
// and then answers it, so a reply is the line after the request's echo. A line that is an
// echo, of this request or of another, is never a reply, nor is the line answering another
// request's echo. A line in the echo's place that is no echo at all is discarded as the
// echo would be, and the line after it is the reply.
class ReplyFraming {
public:
    explicit ReplyFraming(const QByteArray& requestLine) : m_request(withoutLineEnd(requestLine)) {}

    // The reply, when `line` is it; each reply is handed out once.
    std::optional<QByteArray> take(const QByteArray& line) {
        if (line.isEmpty()) {
            return std::nullopt; // nothing came in time
        }
        if (line.startsWith("js ")) {
            m_next = withoutLineEnd(line) == m_request ? Next::Ours : Next::Others;
            return std::nullopt;
        }
        switch (m_next) {
        case Next::Ours:
            m_next = Next::Unknown;
            return line;
        case Next::Others:
            m_next = Next::Unknown;
            return std::nullopt;
        case Next::Unknown:
            m_next = Next::Ours;
            return std::nullopt;
        }
        return std::nullopt;
    }

private:
    enum class Next { Unknown, Ours, Others };

    static QByteArray withoutLineEnd(QByteArray line) {
        while (line.endsWith('\r') || line.endsWith('\n')) {
            line.chop(1);
        }
        return line;
    }

    QByteArray m_request;
    Next m_next = Next::Unknown;
};

} // namespace

PortOpenError openErrorOf(const QSerialPort& port, const QString& path) {
    PortOpenError error{PortFault::Other, path, port.errorString()};
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        error.fault = PortFault::NotFound;
        break;
    case QSerialPort::PermissionError:
        // Qt says "permission" both when the device refuses this user and when another
        // program holds the port (its lock file, or the port opened for exclusive use). The
        // file's own access rights tell the two apart.
        error.fault =
            ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK | W_OK, AT_EACCESS) == 0
                ? PortFault::Busy
                : PortFault::PermissionDenied;
        break;
    default:
        break;
    }
    return error;
}

SerialTransport::SerialTransport(const Timing& timing, Print print, qsizetype maxLine)
    : m_timing(timing), m_print(std::move(print)), m_maxLine(maxLine) {}

SerialTransport::~SerialTransport() {
    delete m_port;
}

QSerialPort& SerialTransport::port() {
    if (m_port == nullptr) {
        m_port = new QSerialPort;
    }
    return *m_port;
}

void SerialTransport::shutDown() {
    delete m_port;
    m_port = nullptr;
    m_open = false;
}

SerialTransport::LineStatus SerialTransport::readLineInto(QByteArray& line) {
    return readLineInto(line, QDeadlineTimer(m_timing.serialReadTimeout));
}

SerialTransport::LineStatus SerialTransport::readLineInto(QByteArray& line,
                                                          const QDeadlineTimer& deadline) {
    const LineStatus status = readLineUntraced(line, deadline);
    if (m_tap && !line.isEmpty()) {
        m_tap->record("serial", TraceDirection::In, line);
    }
    return status;
}

SerialTransport::LineStatus SerialTransport::readLineUntraced(QByteArray& line,
                                                              const QDeadlineTimer& deadline) {
    QSerialPort& p = port();
    line.clear();
    for (;;) {
        // Taken as it comes, so that neither the port's buffer nor the line outgrows the cap.
        if (p.bytesAvailable() > 0) {
            // Up to the line feed, and no more than one byte beyond the cap.
            const QByteArray ahead =
                p.peek(std::min<qint64>(m_maxLine + 1 - line.size(), p.bytesAvailable()));
            const qsizetype end = ahead.indexOf('\n');
            line += p.read(end >= 0 ? end + 1 : ahead.size());
        }
        const bool ended = line.endsWith('\n');
        if (line.size() > m_maxLine) {
            line.clear();
            if (!ended) {
                dropRestOfLine(deadline);
            }
            return LineStatus::TooLong;
        }
        if (ended) {
            return LineStatus::Ok;
        }
        if (p.bytesAvailable() > 0) {
            continue;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            return LineStatus::Ok;
        }
        if (!p.waitForReadyRead(static_cast<int>(left))) {
            if (p.error() == QSerialPort::TimeoutError) {
                p.clearError();
                continue; // the deadline check above ends the read
            }
            p.clearError();
            line += p.read(std::max<qint64>(0, m_maxLine - line.size()));
            return LineStatus::Error;
        }
    }
}

// Reads and drops bytes up to the next line feed, or until the deadline.
void SerialTransport::dropRestOfLine(const QDeadlineTimer& deadline) {
    QSerialPort& p = port();
    for (;;) {
        if (p.canReadLine()) {
            QByteArray part;
            do {
                part = p.readLine(64 * 1024);
            } while (!part.isEmpty() && !part.endsWith('\n'));
            return;
        }
        p.skip(p.bytesAvailable());
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !p.waitForReadyRead(static_cast<int>(left))) {
            p.clearError();
            if (deadline.hasExpired() || !p.isOpen()) {
                return;
            }
        }
    }
}

QByteArray SerialTransport::readLine() {
    QByteArray line;
    if (m_open) {
        readLineInto(line, QDeadlineTimer(m_timing.serialSilence));
    }
    return line;
}

PortOpenError SerialTransport::open(const QString& path) {
    QSerialPort& p = port();
    if (p.isOpen()) {
        p.close();
    }
    m_open = false;
    p.setPortName(path);
    p.setBaudRate(kBaudRate);
    p.setDataBits(QSerialPort::Data8);
    p.setParity(QSerialPort::NoParity);
    p.setStopBits(QSerialPort::OneStop);
    p.setFlowControl(QSerialPort::NoFlowControl);
    if (!p.open(QIODevice::ReadWrite)) {
        PortOpenError error = openErrorOf(p, path);
        p.clearError();
        return error;
    }
    // Modem lines and break may not exist on every kind of port (a pseudo-terminal
    // has neither); their failure alone does not close the link.
    p.setDataTerminalReady(true);
    p.setRequestToSend(true);
    p.setBreakEnabled(true);
    p.clearError();
    QByteArray first;
    const LineStatus status = readLineInto(first, QDeadlineTimer(m_timing.serialSilence));
    if (status == LineStatus::Error && !p.isOpen()) {
        return {PortFault::Other, path, p.errorString()};
    }
    if (status == LineStatus::Error && p.error() == QSerialPort::ResourceError) {
        PortOpenError error{PortFault::Other, path, p.errorString()};
        p.close();
        p.clearError();
        return error;
    }
    if (first.isEmpty()) {
        p.setBreakEnabled(true);
        p.clearError();
    }
    m_open = p.isOpen();
    if (!m_open) {
        return {PortFault::Other, path, QStringLiteral("closed while it was prepared")};
    }
    return {PortFault::None, path, {}};
}

Exchange SerialTransport::exchangeLine(const QByteArray& requestLine) {
    QSerialPort& p = port();
    LinkFailure failure = LinkFailure::NoConnection;
    // Every try sends the same line, so a reply that outlived its try answers this
    // exchange as well as the next try's would; the framing state carries over.
    ReplyFraming framing(requestLine);
    for (int attempt = 0; attempt < kSerialTries; ++attempt) {
        QThread::msleep(static_cast<unsigned long>(m_timing.serialPause.count()));
        if (!p.isOpen()) {
            failure = LinkFailure::NoConnection;
            m_print(QStringLiteral("fail"));
            continue;
        }
        if (attempt == 0) {
            // Bytes that came before this exchange (a reply that outlived an earlier one)
            // cannot belong to its reply: drop them, buffered or still in the driver.
            p.clear(QSerialPort::Input);
        }
        p.clearError();
        if (m_tap) {
            m_tap->record("serial", TraceDirection::Out, requestLine);
        }
        if (p.write(requestLine) != requestLine.size() || !flushWrite()) {
            p.clearError();
            failure = LinkFailure::ConnectionDropped;
            m_print(QStringLiteral("fail"));
            continue;
        }
        // The first line read is the request's echo, discarded; then lines are read until
        // the one that answers this request, within one more read time-out.
        std::optional<QByteArray> reply;
        QByteArray line;
        LineStatus status = readLineInto(line);
        if (status == LineStatus::Ok) {
            reply = framing.take(line);
            if (!reply) {
                QThread::msleep(static_cast<unsigned long>(m_timing.serialPause.count()));
                const QDeadlineTimer deadline(m_timing.serialReadTimeout);
                while (!reply) {
                    status = readLineInto(line, deadline);
                    if (status != LineStatus::Ok || line.isEmpty()) {
                        break;
                    }
                    reply = framing.take(line);
                }
            }
        }
        if (status != LineStatus::Ok) {
            failure = status == LineStatus::TooLong ? LinkFailure::TooLarge
                                                    : LinkFailure::ConnectionDropped;
            m_print(QStringLiteral("fail"));
            continue;
        }
        if (!reply) {
            failure = LinkFailure::TimeOut;
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(*reply);
        if (decoder.hasError()) {
            failure = LinkFailure::NotJson;
            m_print(QStringLiteral("fail"));
            continue;
        }
        if (reply->size() > 2) {
            return {std::move(text), std::nullopt};
        }
        failure = LinkFailure::TimeOut;
    }
    return {failure, FatalFault::SerialLink};
}

Exchange SerialTransport::exchange(const QByteArray& json) {
    return exchangeLine(serialRequestLine(json));
}

std::chrono::milliseconds SerialTransport::longestExchange() const {
    // Each try: a pause, the echo read, another pause and the reply read.
    return kSerialTries * 2 * (m_timing.serialPause + m_timing.serialReadTimeout);
}

Exchange SerialTransport::readControllers() {
    return exchangeLine(serialRequestLine(fixedRequest(11)));
}

bool SerialTransport::flushWrite() {
    QSerialPort& p = port();
    const QDeadlineTimer deadline(m_timing.serialReadTimeout);
    while (p.bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !p.waitForBytesWritten(static_cast<int>(left))) {
            return p.bytesToWrite() == 0;
        }
    }
    return true;
}

} // namespace zelvo::detail
