// The USB serial transport: port set-up, line reads framed by the line feed or the
// time-out, and the three-try exchange.
#include "serial_transport.h"

#include "zelvo/link/wire.h"

#include <QDeadlineTimer>
#include <QSerialPort>
#include <QStringDecoder>
#include <QThread>

namespace zelvo::detail {

namespace {

constexpr int kSerialTries = 3;
constexpr qint32 kBaudRate = 115200;

const QString kFatalSerial = QStringLiteral("Fatal Error 1");

} // namespace

SerialTransport::SerialTransport(const Timing& timing, Print print)
    : m_timing(timing), m_print(std::move(print)) {}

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
    return readLineInto(line, m_timing.serialReadTimeout);
}

SerialTransport::LineStatus SerialTransport::readLineInto(QByteArray& line,
                                                          std::chrono::milliseconds timeout) {
    QSerialPort& p = port();
    line.clear();
    const QDeadlineTimer deadline(timeout);
    for (;;) {
        if (p.canReadLine()) {
            line = p.readLine();
            return LineStatus::Ok;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            line = p.readAll();
            return LineStatus::Ok;
        }
        if (!p.waitForReadyRead(static_cast<int>(left))) {
            if (p.error() == QSerialPort::TimeoutError) {
                p.clearError();
                continue; // the deadline check above ends the read
            }
            p.clearError();
            line = p.readAll();
            return LineStatus::Error;
        }
    }
}

QByteArray SerialTransport::readLine() {
    QByteArray line;
    if (m_open) {
        readLineInto(line, m_timing.serialSilence);
    }
    return line;
}

bool SerialTransport::open(const QString& path) {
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
        p.clearError();
        return false;
    }
    // Modem lines and break may not exist on every kind of port (a pseudo-terminal
    // has neither); their failure alone does not close the link.
    p.setDataTerminalReady(true);
    p.setRequestToSend(true);
    p.setBreakEnabled(true);
    p.clearError();
    QByteArray first;
    const LineStatus status = readLineInto(first, m_timing.serialSilence);
    if (status == LineStatus::Error && !p.isOpen()) {
        return false;
    }
    if (status == LineStatus::Error && p.error() == QSerialPort::ResourceError) {
        p.close();
        p.clearError();
        return false;
    }
    if (first.isEmpty()) {
        p.setBreakEnabled(true);
        p.clearError();
    }
    m_open = p.isOpen();
    return m_open;
}

Exchange SerialTransport::exchangeLine(const QByteArray& requestLine) {
    QSerialPort& p = port();
    LinkFailure failure = LinkFailure::NoConnection;
    for (int attempt = 0; attempt < kSerialTries; ++attempt) {
        QThread::msleep(static_cast<unsigned long>(m_timing.serialPause.count()));
        if (!p.isOpen()) {
            failure = LinkFailure::NoConnection;
            m_print(QStringLiteral("fail"));
            continue;
        }
        // Bytes that came before this request (a reply that outlived its try) cannot
        // belong to its reply: drop them, buffered or still in the driver.
        p.clear(QSerialPort::Input);
        p.clearError();
        if (p.write(requestLine) != requestLine.size() || !flushWrite()) {
            p.clearError();
            failure = LinkFailure::ConnectionDropped;
            m_print(QStringLiteral("fail"));
            continue;
        }
        QByteArray echo;
        if (readLineInto(echo) != LineStatus::Ok) {
            failure = LinkFailure::ConnectionDropped;
            m_print(QStringLiteral("fail"));
            continue;
        }
        QThread::msleep(static_cast<unsigned long>(m_timing.serialPause.count()));
        QByteArray line;
        if (readLineInto(line) != LineStatus::Ok) {
            failure = LinkFailure::ConnectionDropped;
            m_print(QStringLiteral("fail"));
            continue;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        QString text = decoder.decode(line);
        if (decoder.hasError()) {
            failure = LinkFailure::NotJson;
            m_print(QStringLiteral("fail"));
            continue;
        }
        if (line.size() > 2) {
            return {std::move(text), LinkFailure::None, {}};
        }
        failure = LinkFailure::TimeOut;
    }
    return {std::nullopt, failure, kFatalSerial};
}

Exchange SerialTransport::exchange(const QByteArray& json) {
    return exchangeLine(serialRequestLine(json));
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
