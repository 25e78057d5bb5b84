#include "zelvo/link/link.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QNetworkProxy>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QWebSocket>
#include <condition_variable>
#include <deque>
#include <mutex>

#include <sys/eventfd.h>
#include <unistd.h>

namespace zelvo {

namespace {

constexpr int kSerialTries = 3;
constexpr qint32 kBaudRate = 115200;

const QString kFatalSerial = QStringLiteral("Fatal Error 1");
const QString kFatalSnapshot = QStringLiteral("Fatal Error 2");

// How deep this thread is inside blocking exchanges' waits (only the GUI thread waits in
// a loop that can run other code).
thread_local int t_waitDepth = 0;

// A call the threading rule of link.h forbids. Always compiled in: a nested exchange
// would otherwise deadlock or interleave only now and then, far from its cause.
[[noreturn]] void refuse(const char* why) {
    qFatal("zelvo link: %s", why);
}

bool onEventThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

// Wakes a thread's event loop through a file descriptor. Unlike a posted Qt event, the
// hand-over is plain system calls, so every tool that checks threads can follow it.
class Wakeup {
public:
    Wakeup() : m_fd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Wakeup() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Wakeup(const Wakeup&) = delete;
    Wakeup& operator=(const Wakeup&) = delete;

    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    void signal() {
        const quint64 one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_fd, &one, sizeof one);
    }
    void clear() {
        quint64 count = 0;
        [[maybe_unused]] const ssize_t n = ::read(m_fd, &count, sizeof count);
    }

private:
    int m_fd;
};

// One result handed from the link thread to a waiting caller. A caller on the thread
// running the application's event loop keeps that loop turning (painting, timers) but
// takes no user input; any other caller simply blocks.
template <class T> class Waiter {
public:
    void finish(T value) {
        std::lock_guard lock(m_mutex);
        m_result = std::move(value);
        if (m_wake != nullptr) {
            m_wake->signal();
        }
        m_cond.notify_all();
    }

    T wait() {
        if (onEventThread()) {
            Wakeup wake;
            if (wake.valid()) {
                QEventLoop loop;
                QSocketNotifier notifier(wake.fd(), QSocketNotifier::Read);
                QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
                bool pending = false;
                {
                    std::lock_guard lock(m_mutex);
                    pending = !m_result.has_value();
                    if (pending) {
                        m_wake = &wake;
                    }
                }
                if (pending) {
                    ++t_waitDepth;
                    loop.exec(QEventLoop::ExcludeUserInputEvents);
                    --t_waitDepth;
                    std::lock_guard lock(m_mutex);
                    m_wake = nullptr;
                }
            }
        }
        // Also reached when the application's loop is quitting and nested loops no longer
        // run: every exchange has its own upper bound, so this wait ends.
        std::unique_lock lock(m_mutex);
        m_cond.wait(lock, [this] { return m_result.has_value(); });
        return std::move(*m_result);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::optional<T> m_result;
    Wakeup* m_wake = nullptr;
};

// Result of one network login with its snapshot read.
struct LoginResult {
    bool reached = false; // the gateway answered the login
    bool accepted = false;
    QString jcmd10, jcmd11, jcmd13, jcmd19, jcmd21, jcmd26, jcmd30;
};

// Raw result of one serial exchange, before the fatal report.
struct SerialResult {
    Reply reply;
    bool fatal = false;
};

// The integer member `key` of a reply's `arg` object; nullopt when the reply is not JSON or
// lacks it (the login and the command 11 reads fail on that).
std::optional<qint64> argIntegerOf(const QString& text, const char* key) {
    const QByteArray utf8 = text.toUtf8();
    const ojson reply =
        ojson::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (!reply.is_object()) {
        return std::nullopt;
    }
    auto arg = reply.find("arg");
    if (arg == reply.end() || !arg->is_object()) {
        return std::nullopt;
    }
    auto member = arg->find(key);
    if (member == arg->end() || !member->is_number_integer()) {
        return std::nullopt;
    }
    return member->get<qint64>();
}

// One WebSocket connection used by a single operation on the link thread. Messages that
// arrive before they are asked for are kept in order.
class WsSession {
public:
    explicit WsSession(const Timing& timing) : m_timing(timing) {
        m_socket.setProxy(QNetworkProxy::NoProxy);
        QObject::connect(&m_socket, &QWebSocket::textMessageReceived,
                         [this](const QString& text) { m_inbox.push_back(text); });
        QObject::connect(
            &m_socket, &QWebSocket::binaryMessageReceived,
            [this](const QByteArray& bytes) { m_inbox.push_back(QString::fromUtf8(bytes)); });
    }

    ~WsSession() { close(); }

    bool open(const QUrl& url) {
        if (!url.isValid() || url.isEmpty()) {
            return false;
        }
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error),
                         &loop, &QEventLoop::quit);
        m_socket.open(url);
        timer.start(m_timing.wsConnectTimeout);
        if (m_socket.state() != QAbstractSocket::ConnectedState &&
            m_socket.state() != QAbstractSocket::UnconnectedState) {
            loop.exec();
        }
        QObject::disconnect(&m_socket, nullptr, &loop, nullptr);
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            m_socket.abort();
            return false;
        }
        return true;
    }

    bool send(const QByteArray& payload) {
        if (m_socket.state() != QAbstractSocket::ConnectedState) {
            return false;
        }
        return m_socket.sendBinaryMessage(payload) == payload.size();
    }

    // The next message, or nullopt when none came within the reply time-out or the
    // connection went away first.
    std::optional<QString> receive() {
        if (m_inbox.empty() && m_socket.state() == QAbstractSocket::ConnectedState) {
            QEventLoop loop;
            QTimer timer;
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            QObject::connect(&m_socket, &QWebSocket::textMessageReceived, &loop, &QEventLoop::quit);
            QObject::connect(&m_socket, &QWebSocket::binaryMessageReceived, &loop,
                             &QEventLoop::quit);
            QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
            QObject::connect(&m_socket,
                             QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), &loop,
                             &QEventLoop::quit);
            timer.start(m_timing.wsReplyTimeout);
            loop.exec();
            QObject::disconnect(&m_socket, nullptr, &loop, nullptr);
        }
        if (m_inbox.empty()) {
            return std::nullopt;
        }
        QString text = std::move(m_inbox.front());
        m_inbox.pop_front();
        return text;
    }

    // Closes the connection and waits (bounded) until it is gone, so that the gateway
    // never sees two of our connections at once.
    void close() {
        if (m_socket.state() == QAbstractSocket::UnconnectedState) {
            return;
        }
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_socket, &QWebSocket::disconnected, &loop, &QEventLoop::quit);
        m_socket.close();
        timer.start(m_timing.wsConnectTimeout);
        if (m_socket.state() != QAbstractSocket::UnconnectedState) {
            loop.exec();
        }
        QObject::disconnect(&m_socket, nullptr, &loop, nullptr);
        if (m_socket.state() != QAbstractSocket::UnconnectedState) {
            m_socket.abort();
        }
    }

private:
    const Timing& m_timing;
    QWebSocket m_socket;
    std::deque<QString> m_inbox;
};

} // namespace

namespace {

// The result of an asynchronous exchange on its way to the caller.
struct AsyncResult {
    std::mutex mutex;
    std::optional<Reply> reply;
    Wakeup wake;
};

// A relay whose destruction, on the link thread, calls `done` on `context`'s thread
// through a queued connection.
QObject* queuedDelivery(QObject* context, std::shared_ptr<AsyncResult> result,
                        std::function<void(Reply)> done) {
    auto* relay = new QObject;
    QObject::connect(
        relay, &QObject::destroyed, context,
        [result = std::move(result), done = std::move(done)] {
            std::optional<Reply> reply;
            {
                std::lock_guard lock(result->mutex);
                reply.swap(result->reply);
            }
            done(reply ? std::move(*reply) : Reply{});
        },
        Qt::QueuedConnection);
    return relay;
}

} // namespace

// The link thread: sets up, turns its event loop, tears down, and says so through a
// standard condition so that whoever ends it sees everything it did.
class LinkThread final : public QThread {
public:
    LinkThread(std::function<void()> setUp, std::function<void()> tearDown)
        : m_setUp(std::move(setUp)), m_tearDown(std::move(tearDown)) {}

    // `quit` must already have been asked for from the thread itself.
    void waitUntilDone() {
        {
            std::unique_lock lock(m_mutex);
            m_cond.wait(lock, [this] { return m_done; });
        }
        wait();
    }

protected:
    void run() override {
        m_setUp();
        exec();
        m_tearDown();
        std::lock_guard lock(m_mutex);
        m_done = true;
        m_cond.notify_all();
    }

private:
    std::function<void()> m_setUp, m_tearDown;
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_done = false;
};

struct Link::Impl {
    explicit Impl(Timing t) : timing(t) {}

    Timing timing;
    std::unique_ptr<LinkThread> thread;
    std::atomic<bool> serialIsOpen{false};

    // The exchanges waiting for the link, run strictly one after another on its thread. A
    // WebSocket operation turns a local event loop; the queue is kept by hand so that an
    // exchange posted meanwhile waits for its turn instead of starting inside that loop.
    using Job = std::function<void()>;
    std::mutex jobMutex;
    std::deque<Job> jobs;
    Wakeup jobWake;
    bool draining = false;                  // link thread only
    QSocketNotifier* jobNotifier = nullptr; // link thread only
    QSerialPort* serialDevice = nullptr;    // created and used on the link thread only

    void post(Job job) {
        {
            std::lock_guard lock(jobMutex);
            jobs.push_back(std::move(job));
        }
        jobWake.signal();
    }

    void drain() {
        jobWake.clear();
        if (draining) {
            return; // the outer drain picks the job up when the current one is done
        }
        draining = true;
        for (;;) {
            Job job;
            {
                std::lock_guard lock(jobMutex);
                if (jobs.empty()) {
                    break;
                }
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            job();
        }
        draining = false;
    }

    void setUp() {
        jobNotifier = new QSocketNotifier(jobWake.fd(), QSocketNotifier::Read);
        QObject::connect(jobNotifier, &QSocketNotifier::activated, [this] { drain(); });
        drain(); // whatever came before the notifier existed
    }

    void tearDown() {
        delete jobNotifier;
        jobNotifier = nullptr;
        delete serialDevice;
        serialDevice = nullptr;
        serialIsOpen = false;
        std::lock_guard lock(jobMutex);
        jobs.clear(); // asynchronous requests posted while the link was going away
    }

    mutable std::mutex settingsMutex;
    FatalHandler fatal;
    ConsoleSink console = defaultConsole();
    QUrl uri;

    DeviceSnapshot snap;

    // --- calling into the link thread ---

    bool onLinkThread() const { return QThread::currentThread() == thread.get(); }

    template <class F> auto call(F fn) -> decltype(fn()) {
        using T = decltype(fn());
        if (onLinkThread()) {
            refuse("a blocking exchange was called on the link thread");
        }
        if (t_waitDepth > 0) {
            refuse("a blocking exchange was started inside another exchange's wait");
        }
        auto waiter = std::make_shared<Waiter<T>>();
        post([waiter, fn = std::move(fn)]() mutable { waiter->finish(fn()); });
        return waiter->wait();
    }

    // A copy of a handler the application may replace from another thread.
    template <class T> T setting(const T& member) {
        std::lock_guard lock(settingsMutex);
        return member;
    }

    void report(const QString& message) {
        if (const FatalHandler handler = setting(fatal)) {
            handler(message);
        } else {
            qCritical("%s", qPrintable(message));
        }
    }

    void print(const QString& line) {
        if (const ConsoleSink sink = setting(console)) {
            sink(line);
        }
    }

    QUrl currentUri() const {
        std::lock_guard lock(settingsMutex);
        return uri;
    }

    // Runs `work` on the link thread and hands its result to `done` on `context`'s thread;
    // a context deleted meanwhile simply never hears of it. The result crosses threads
    // under a standard mutex and wakes the context's loop through a descriptor of its own.
    void postAsync(QObject* context, std::function<void(Reply)> done, std::function<Reply()> work) {
        auto result = std::make_shared<AsyncResult>();
        QObject* relay = nullptr;
        if (context != nullptr && done) {
            if (context->thread() == QThread::currentThread() && result->wake.valid()) {
                auto* notifier =
                    new QSocketNotifier(result->wake.fd(), QSocketNotifier::Read, context);
                QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                                 [result, notifier, done = std::move(done)] {
                                     std::optional<Reply> reply;
                                     {
                                         std::lock_guard lock(result->mutex);
                                         reply.swap(result->reply);
                                     }
                                     if (!reply) {
                                         return;
                                     }
                                     notifier->setEnabled(false);
                                     notifier->deleteLater();
                                     done(std::move(*reply));
                                 });
            } else {
                // Asked from another thread than the context's: a queued call carries it.
                relay = queuedDelivery(context, result, std::move(done));
                relay->moveToThread(thread.get());
            }
        }
        post([result, relay, work = std::move(work)] {
            Reply reply = work();
            {
                std::lock_guard lock(result->mutex);
                result->reply = std::move(reply);
                result->wake.signal();
            }
            delete relay;
        });
    }

    // A serial exchange whose fatal end is reported from the link thread (asynchronous
    // callers have no thread of their own waiting).
    Reply serialWithReport(const QByteArray& requestLine) {
        SerialResult result = exchange(requestLine);
        if (result.fatal) {
            report(kFatalSerial);
        }
        return std::move(result.reply);
    }

    // --- serial, on the link thread ---

    QSerialPort& serialPort() {
        if (serialDevice == nullptr) {
            serialDevice = new QSerialPort;
        }
        return *serialDevice;
    }

    enum class LineStatus { Ok, Error };

    // One line: up to and including the line feed, or what arrived when the read time-out
    // ran out (possibly nothing).
    LineStatus readLine(QByteArray& line) { return readLine(line, timing.serialReadTimeout); }
    LineStatus readLine(QByteArray& line, milliseconds timeout) {
        QSerialPort& port = serialPort();
        line.clear();
        const QDeadlineTimer deadline(timeout);
        for (;;) {
            if (port.canReadLine()) {
                line = port.readLine();
                return LineStatus::Ok;
            }
            const qint64 left = deadline.remainingTime();
            if (left <= 0) {
                line = port.readAll();
                return LineStatus::Ok;
            }
            if (!port.waitForReadyRead(static_cast<int>(left))) {
                if (port.error() == QSerialPort::TimeoutError) {
                    port.clearError();
                    continue; // the deadline check above ends the read
                }
                port.clearError();
                line = port.readAll();
                return LineStatus::Error;
            }
        }
    }

    bool openSerial(const QString& path) {
        QSerialPort& port = serialPort();
        if (port.isOpen()) {
            port.close();
        }
        serialIsOpen = false;
        port.setPortName(path);
        port.setBaudRate(kBaudRate);
        port.setDataBits(QSerialPort::Data8);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        if (!port.open(QIODevice::ReadWrite)) {
            port.clearError();
            return false;
        }
        // Modem lines and break may not exist on every kind of port (a pseudo-terminal
        // has neither); their failure alone does not close the link.
        port.setDataTerminalReady(true);
        port.setRequestToSend(true);
        port.setBreakEnabled(true);
        port.clearError();
        QByteArray first;
        const LineStatus status = readLine(first, timing.serialSilence);
        if (status == LineStatus::Error && !port.isOpen()) {
            return false;
        }
        if (status == LineStatus::Error && port.error() == QSerialPort::ResourceError) {
            port.close();
            port.clearError();
            return false;
        }
        if (first.isEmpty()) {
            port.setBreakEnabled(true);
            port.clearError();
        }
        serialIsOpen = port.isOpen();
        return serialIsOpen;
    }

    SerialResult exchange(const QByteArray& requestLine) {
        QSerialPort& port = serialPort();
        for (int attempt = 0; attempt < kSerialTries; ++attempt) {
            QThread::msleep(static_cast<unsigned long>(timing.serialPause.count()));
            if (!port.isOpen()) {
                print(QStringLiteral("fail"));
                continue;
            }
            // Bytes that came before this request (a reply that outlived its try) cannot
            // belong to its reply: drop them, buffered or still in the driver.
            port.clear(QSerialPort::Input);
            port.clearError();
            if (port.write(requestLine) != requestLine.size() || !flushWrite(port)) {
                port.clearError();
                print(QStringLiteral("fail"));
                continue;
            }
            QByteArray echo;
            if (readLine(echo) != LineStatus::Ok) {
                print(QStringLiteral("fail"));
                continue;
            }
            QThread::msleep(static_cast<unsigned long>(timing.serialPause.count()));
            QByteArray line;
            if (readLine(line) != LineStatus::Ok) {
                print(QStringLiteral("fail"));
                continue;
            }
            QStringDecoder decoder(QStringDecoder::Utf8);
            QString text = decoder.decode(line);
            if (decoder.hasError()) {
                print(QStringLiteral("fail"));
                continue;
            }
            if (line.size() > 2) {
                return {std::move(text), false};
            }
        }
        return {std::nullopt, true};
    }

    bool flushWrite(QSerialPort& port) {
        const QDeadlineTimer deadline(timing.serialReadTimeout);
        while (port.bytesToWrite() > 0) {
            const qint64 left = deadline.remainingTime();
            if (left <= 0 || !port.waitForBytesWritten(static_cast<int>(left))) {
                return port.bytesToWrite() == 0;
            }
        }
        return true;
    }

    // --- network, on the link thread ---

    Reply wsExchange(const QUrl& url, const QByteArray& request) {
        WsSession session(timing);
        if (!session.open(url) || !session.send(request)) {
            return std::nullopt;
        }
        Reply reply = session.receive();
        session.close();
        return reply;
    }

    Reply wsControllers(const QUrl& url) {
        WsSession session(timing);
        if (!session.open(url) || !session.send(fixedRequest(11))) {
            return std::nullopt;
        }
        return receiveChunks(session);
    }

    // The first command 11 message, then chunk_num - 1 more, joined with nothing between.
    Reply receiveChunks(WsSession& session) {
        std::optional<QString> first = session.receive();
        if (!first) {
            return std::nullopt;
        }
        const std::optional<qint64> count = argIntegerOf(*first, "chunk_num");
        if (!count) {
            return std::nullopt;
        }
        QString all = std::move(*first);
        for (qint64 i = 1; i < *count; ++i) {
            std::optional<QString> more = session.receive();
            if (!more) {
                return std::nullopt;
            }
            all += *more;
        }
        return all;
    }

    LoginResult wsLogin(const QUrl& url, const QString& name, const QString& password) {
        LoginResult result;
        WsSession session(timing);
        if (!session.open(url)) {
            return result;
        }
        ojson arg = ojson::object();
        arg["login_name"] = name.toStdString();
        arg["login_password"] = password.toStdString();
        if (!session.send(wireBytes(makeCommand(33, std::move(arg))))) {
            return result;
        }
        const std::optional<QString> authReply = session.receive();
        if (!authReply) {
            return result;
        }
        const std::optional<qint64> status = argIntegerOf(*authReply, "auth_status");
        if (!status) {
            return result;
        }
        result.reached = true;
        if (*status != 0) {
            return result; // refused: nothing more goes out on this connection
        }
        const std::pair<int, QString*> order[] = {
            {13, &result.jcmd13}, {10, &result.jcmd10}, {19, &result.jcmd19},
            {21, &result.jcmd21}, {30, &result.jcmd30}, {26, &result.jcmd26},
        };
        for (const auto& [cmd, target] : order) {
            if (!session.send(fixedRequest(cmd))) {
                result.reached = false;
                return result;
            }
            std::optional<QString> reply = session.receive();
            if (!reply) {
                result.reached = false;
                return result;
            }
            *target = std::move(*reply);
        }
        if (!session.send(fixedRequest(11))) {
            result.reached = false;
            return result;
        }
        Reply controllers = receiveChunks(session);
        if (!controllers) {
            result.reached = false;
            return result;
        }
        result.jcmd11 = std::move(*controllers);
        result.accepted = true;
        return result;
    }
};

Link::Link(Timing timing) : d(std::make_unique<Impl>(timing)) {
    if (!d->jobWake.valid()) {
        qFatal("zelvo link: cannot create the wake-up descriptor of the link thread");
    }
    d->thread = std::make_unique<LinkThread>([this] { d->setUp(); }, [this] { d->tearDown(); });
    d->thread->setObjectName(QStringLiteral("zelvo-link"));
    d->thread->start();
}

Link::~Link() {
    // Ends the loop from inside, after every exchange posted before.
    d->post([] { QThread::currentThread()->quit(); });
    d->thread->waitUntilDone();
}

void Link::setFatalHandler(FatalHandler handler) {
    std::lock_guard lock(d->settingsMutex);
    d->fatal = std::move(handler);
}

void Link::setConsole(ConsoleSink console) {
    std::lock_guard lock(d->settingsMutex);
    d->console = std::move(console);
}

const Timing& Link::timing() const {
    return d->timing;
}

bool Link::InitSerial(const PortEnumerator& ports) {
    const std::optional<SerialPortEntry> port = pickGatewayPort(ports.ports());
    if (!port) {
        return false;
    }
    const QString path =
        port->systemPath.isEmpty() ? QStringLiteral("/dev/") + port->name : port->systemPath;
    return openSerialPath(path);
}

bool Link::openSerialPath(const QString& path) {
    return d->call([this, path] { return d->openSerial(path); });
}

bool Link::serialOpen() const {
    return d->serialIsOpen;
}

Reply Link::ReadLineUSB(const QByteArray& requestLine) {
    SerialResult result = d->call([this, requestLine] { return d->exchange(requestLine); });
    if (result.fatal) {
        d->report(kFatalSerial);
    }
    return std::move(result.reply);
}

QByteArray Link::readSerialLine() {
    return d->call([this] {
        QByteArray line;
        if (d->serialIsOpen) {
            d->readLine(line, d->timing.serialSilence);
        }
        return line;
    });
}

Reply Link::WriteCmd(const QByteArray& json) {
    if (serialOpen()) {
        return ReadLineUSB(serialRequestLine(json));
    }
    return WsWrite(json);
}

void Link::WriteCmdAsync(const QByteArray& json, QObject* context,
                         std::function<void(Reply)> done) {
    d->postAsync(context, std::move(done), [this, json] {
        if (d->serialIsOpen) {
            return d->serialWithReport(serialRequestLine(json));
        }
        return d->wsExchange(d->currentUri(), json);
    });
}

void Link::readControllersAsync(QObject* context, std::function<void(Reply)> done) {
    d->postAsync(context, std::move(done), [this] {
        if (d->serialIsOpen) {
            return d->serialWithReport(serialRequestLine(fixedRequest(11)));
        }
        return d->wsControllers(d->currentUri());
    });
}

bool Link::WsDeviceDiscover(const QUrl& uri, const QString& loginName,
                            const QString& loginPassword) {
    {
        std::lock_guard lock(d->settingsMutex);
        d->uri = uri;
    }
    LoginResult result = d->call([this, uri, loginName, loginPassword] {
        return d->wsLogin(uri, loginName, loginPassword);
    });
    DeviceSnapshot& snap = d->snap;
    if (!result.accepted) {
        // Refused, or the login could not take place: the login did not happen.
        snap.Jcmd19Ln.clear();
        return result.reached;
    }
    snap.Jcmd13Ln = std::move(result.jcmd13);
    snap.Jcmd10Ln = std::move(result.jcmd10);
    snap.Jcmd19Ln = std::move(result.jcmd19);
    snap.Jcmd21Ln = std::move(result.jcmd21);
    snap.Jcmd30Ln = std::move(result.jcmd30);
    snap.Jcmd26Ln = std::move(result.jcmd26);
    snap.Jcmd11FullLn = std::move(result.jcmd11);
    return true;
}

Reply Link::WsWrite(const QByteArray& json) {
    const QUrl url = d->currentUri();
    return d->call([this, url, json] { return d->wsExchange(url, json); });
}

Reply Link::WsReadCmd11Asinc() {
    const QUrl url = d->currentUri();
    return d->call([this, url] { return d->wsControllers(url); });
}

QUrl Link::globaluri() const {
    return d->currentUri();
}

bool Link::ReadDeviceUSB() {
    readSerialLine();
    readSerialLine();
    DeviceSnapshot& snap = d->snap;
    const std::pair<int, QString*> order[] = {
        {26, &snap.Jcmd26Ln},     {10, &snap.Jcmd10Ln}, {19, &snap.Jcmd19Ln},
        {11, &snap.Jcmd11FullLn}, {21, &snap.Jcmd21Ln}, {13, &snap.Jcmd13Ln},
    };
    for (const auto& [cmd, target] : order) {
        Reply reply = ReadLineUSB(serialRequestLine(fixedRequest(cmd)));
        if (!reply) {
            return false; // "Fatal Error 1" has been reported
        }
        *target = std::move(*reply);
    }
    return ReadDevice();
}

bool Link::ReadDevice() {
    ConsoleSink sink;
    {
        std::lock_guard lock(d->settingsMutex);
        sink = d->console;
    }
    switch (parseSnapshot(d->snap, sink)) {
    case ParseOutcome::Ok:
        return true;
    case ParseOutcome::LoginRefused:
        return false;
    case ParseOutcome::Undecodable:
        d->report(kFatalSnapshot);
        return false;
    }
    return false;
}

DeviceSnapshot& Link::snapshot() {
    return d->snap;
}

} // namespace zelvo
