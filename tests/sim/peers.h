/*
 * Provides the client side of the tests: PtyPeer talks over the serial pty, WsPeer over a
 * WebSocket, and splitObjects cuts a reply into its JSON objects. PtyPeer blocks in poll and never
 * runs the Qt event loop, whereas WsPeer receives only while waitUntil runs that loop. Both have
 * an ask that sends one request and waits for its answer.
 */
#pragma once
// Raw peers for the simulated gateway: a plain file descriptor on its pty and a bare
// QWebSocket, so the tests see exactly the bytes and messages the gateway produces.
#include "zelvo/sim/gateway.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWebSocket>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace zelvo::sim::testing {

using namespace std::chrono_literals;

// Upper bounds only: a healthy run never waits this long.
constexpr std::chrono::milliseconds kWait = 5s;
// How long "nothing arrives" is watched for.
constexpr std::chrono::milliseconds kQuiet = 300ms;

// Runs the event loop until `done` holds or `limit` passes; returns `done()`.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kWait) {
    // A condition that already holds returns at once, without running any events.
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(2);
    // The loop is the context of this shot, so when the condition holds early the pending shot
    // dies with the loop.
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked again because the loop may have ended by the limit, perhaps just as the condition came
    // true.
    return done();
}

// The condition never holds, so events are handled for the whole time.
inline void spin(std::chrono::milliseconds time) {
    waitUntil([] { return false; }, time);
}

class PtyPeer {
public:
    explicit PtyPeer(const QString& path) {
        // Non-blocking access leaves all waiting to poll and its limits; O_NOCTTY keeps the pty
        // from becoming the controlling terminal of the test process.
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd >= 0) {
            // Without raw mode the terminal layer could echo input, translate CR and LF, or hold
            // bytes back until a line ends, and the tests would not see the exact bytes.
            termios tio{};
            ::tcgetattr(m_fd, &tio);
            ::cfmakeraw(&tio);
            ::tcsetattr(m_fd, TCSANOW, &tio);
        }
    }
    ~PtyPeer() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same descriptor a second time.
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool ok() const { return m_fd >= 0; }

    void write(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            // A write may take only part of the bytes, so done moves on by what was accepted; when
            // nothing was taken, the loop waits up to 50 ms for room and tries again.
            const ssize_t n = ::write(m_fd, bytes.constData() + done, bytes.size() - done);
            if (n > 0) {
                done += n;
            } else {
                pollFor(POLLOUT, 50ms);
            }
        }
    }
    void request(const QByteArray& json) { write("js " + json + "\r"); }

    // One line up to and including "\n", or what arrived within `limit`.
    QByteArray readLine(std::chrono::milliseconds limit = kWait) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const qsizetype eol = m_buffer.indexOf('\n');
            // Bytes after the newline stay for the next call: from "a\r\nb" this returns "a\r\n"
            // and keeps "b".
            if (eol >= 0) {
                const QByteArray line = m_buffer.left(eol + 1);
                m_buffer.remove(0, eol + 1);
                return line;
            }
            // The limit covers the whole line and not each read, so the time already spent is
            // taken off before every wait.
            const auto left = limit - std::chrono::milliseconds(timer.elapsed());
            if (left <= 0ms || !pollFor(POLLIN, left)) {
                // On a timeout the partial line is handed over and the buffer emptied, so the next
                // call starts afresh; an empty result means nothing arrived.
                const QByteArray rest = m_buffer;
                m_buffer.clear();
                return rest;
            }
            char buf[65536];
            const ssize_t n = ::read(m_fd, buf, sizeof buf);
            if (n > 0) {
                m_buffer.append(buf, n);
            }
        }
    }

    // Sends one request and returns {echo line, reply line}.
    std::pair<QByteArray, QByteArray> ask(const QByteArray& json) {
        request(json);
        QByteArray echo = readLine();
        QByteArray reply = readLine();
        return {echo, reply};
    }
    ojson askJson(const QByteArray& json) {
        // Parsing without exceptions turns a reply that is not JSON into a discarded value, which
        // a test can compare like any other.
        return ojson::parse(ask(json).second.toStdString(), nullptr, false);
    }

private:
    bool pollFor(short events, std::chrono::milliseconds limit) {
        pollfd p{m_fd, events, 0};
        return ::poll(&p, 1, static_cast<int>(limit.count())) > 0;
    }

    int m_fd = -1;
    QByteArray m_buffer;
};

// Collects what the socket signals into public fields. Messages are kept for the life of the peer,
// texts apart from binaries, so tests can count and index them.
class WsPeer {
public:
    WsPeer() {
        QObject::connect(&m_ws, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { texts.push_back(text); });
        QObject::connect(&m_ws, &QWebSocket::binaryMessageReceived,
                         [this](const QByteArray& data) { binaries.push_back(data); });
        QObject::connect(&m_ws, &QWebSocket::disconnected, [this] { closed = true; });
        QObject::connect(&m_ws, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                         [this](QAbstractSocket::SocketError) { failed = true; });
    }
    ~WsPeer() { m_ws.abort(); }

    bool open(const QString& url) {
        m_ws.open(QUrl(url));
        // Failure and closing end the wait too, so a refused connection does not use up the limit;
        // the state then tells which case it was.
        return waitUntil([this] {
                   return m_ws.state() == QAbstractSocket::ConnectedState || failed || closed;
               }) &&
               m_ws.state() == QAbstractSocket::ConnectedState;
    }
    void send(const QByteArray& json) { m_ws.sendBinaryMessage(json); }
    // Counts texts and binaries together since the peer was made, not since the last call.
    bool waitMessages(size_t n, std::chrono::milliseconds limit = kWait) {
        return waitUntil([&] { return texts.size() + binaries.size() >= n; }, limit);
    }
    bool waitClosed(std::chrono::milliseconds limit = kWait) {
        return waitUntil([&] { return closed; }, limit);
    }
    // Sends one request and returns the first reply message parsed (discarded on none).
    ojson ask(const QByteArray& json) {
        // Remembers where the new reply will land, so earlier messages are not taken for it. Only
        // a text counts as a reply, and one that came before the connection closed is still
        // returned.
        const size_t before = texts.size();
        send(json);
        if (!waitUntil([&] { return texts.size() > before || closed; }) || texts.size() <= before) {
            return ojson(ojson::value_t::discarded);
        }
        return ojson::parse(texts[before].toStdString(), nullptr, false);
    }
    QWebSocket& socket() { return m_ws; }
    QWebSocketProtocol::CloseCode closeCode() const { return m_ws.closeCode(); }

    std::vector<QString> texts;
    std::vector<QByteArray> binaries;
    bool closed = false;
    bool failed = false;

private:
    // Declared last and therefore destroyed first, while the fields its handlers write to still
    // exist.
    QWebSocket m_ws;
};

// Splits a text into its top-level JSON objects (brace depth outside strings).
inline std::vector<std::string> splitObjects(const std::string& text) {
    std::vector<std::string> out;
    int depth = 0;
    bool inString = false, escaped = false;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Braces inside strings must not change the depth, and an escaped quote must not end the
        // string.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{') {
            // An object starts where the depth leaves 0 and ends where it returns:
            // {"a":{}}{"b":"}"} gives two pieces. A closing brace at depth 0 is skipped, and an
            // object left open is not returned.
            if (depth++ == 0) {
                start = i;
            }
        } else if (c == '}' && depth > 0 && --depth == 0) {
            out.push_back(text.substr(start, i - start + 1));
        }
    }
    return out;
}

} // namespace zelvo::sim::testing
