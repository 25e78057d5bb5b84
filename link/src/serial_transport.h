#pragma once
// The USB serial transport: the gateway's port, one request line out, the second line
// read back as the reply, three tries per exchange.
#include "transport.h"
#include "zelvo/link/failure.h"
#include "zelvo/link/limits.h"
#include "zelvo/link/timing.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <atomic>
#include <functional>

class QSerialPort;

namespace zelvo::detail {

// Why `port` failed to open `path`, from its error; on the thread that tried, since whether
// the user may open the file is asked with that thread's file access rights.
PortOpenError openErrorOf(const QSerialPort& port, const QString& path);

class SerialTransport final : public Transport {
public:
    using Print = std::function<void(const QString& line)>;

    // `print` takes the console diagnostics ("fail"); a line longer than `maxLine` bytes is
    // refused.
    SerialTransport(const Timing& timing, Print print, qsizetype maxLine = kMaxReplyBytes);
    ~SerialTransport() override;
    SerialTransport(const SerialTransport&) = delete;
    SerialTransport& operator=(const SerialTransport&) = delete;

    // Opens `path` at 115200 baud with DTR/RTS, asserts break and reads one line (asserts
    // break again when it came back empty). Says why when the port did not open (fault
    // None: it is open). Link thread only.
    PortOpenError open(const QString& path);
    // Whether the port is open; any thread.
    bool isOpen() const { return m_open; }

    // One line where the gateway normally says nothing: up to and including the line feed,
    // or what arrived when the silence wait ran out (possibly nothing). Nothing is read
    // while the port is closed.
    QByteArray readLine();

    // One exchange of a complete request line: three tries; a fatal fault after the third.
    Exchange exchangeLine(const QByteArray& requestLine);

    Exchange exchange(const QByteArray& json) override;
    Exchange readControllers() override;

    std::chrono::milliseconds longestExchange() const override;
    std::chrono::milliseconds longestControllerRead() const override { return longestExchange(); }

    // Records every line written and read on `tap` (before the first exchange).
    void setTraceTap(const TraceTap* tap) { m_tap = tap; }

    // Closes and deletes the port; on the link thread as it ends.
    void shutDown();

private:
    enum class LineStatus {
        Ok,      // a line, or what came before the deadline (possibly nothing)
        Error,   // the port failed
        TooLong, // longer than the cap; dropped up to its end
    };

    QSerialPort& port();
    LineStatus readLineInto(QByteArray& line);
    LineStatus readLineInto(QByteArray& line, const QDeadlineTimer& deadline);
    LineStatus readLineUntraced(QByteArray& line, const QDeadlineTimer& deadline);
    void dropRestOfLine(const QDeadlineTimer& deadline);
    bool flushWrite();

    const Timing& m_timing;
    Print m_print;
    const TraceTap* m_tap = nullptr;
    qsizetype m_maxLine;
    QSerialPort* m_port = nullptr; // created and used on the link thread only
    std::atomic<bool> m_open{false};
};

} // namespace zelvo::detail
