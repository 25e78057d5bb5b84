// The link's public operations: each runs on the link thread through the transport that
// is open (serial while its port is open, else the WebSocket of the last login).
#include "zelvo/link/link.h"

#include "link_thread.h"
#include "serial_transport.h"
#include "ws_session.h"
#include "zelvo/link/wire.h"

#include <mutex>

namespace zelvo {

namespace {
// What a call gives when the link thread has already ended.
detail::Exchange closedExchange() {
    return {LinkFailure::LinkClosed, std::nullopt};
}
} // namespace

struct Link::Impl {
    explicit Impl(Timing t)
        : timing(t), serial(timing, [this](const QString& line) { print(line); }), ws(timing),
          worker([this] { serial.shutDown(); }) {
        serial.setTraceTap(&tap);
        ws.setTraceTap(&tap);
        ws.setRunningJob(&worker.runningJob());
    }

    Timing timing;
    mutable std::mutex settingsMutex;
    FatalHandler fatal;
    ConsoleSink console = defaultConsole();
    DeviceSnapshot snap;

    detail::TraceTap tap;
    std::shared_ptr<Trace> trace; // kept alive while the tap points at it
    detail::SerialTransport serial;
    detail::WsTransport ws;
    // Last, so that the thread starts once everything it may touch exists.
    detail::LinkWorker worker;

    // The transport every exchange goes through: chosen afresh at each call.
    detail::Transport& transport() {
        if (serial.isOpen()) {
            return serial;
        }
        return ws;
    }

    // A copy of a handler the application may replace from another thread.
    template <class T> T setting(const T& member) {
        std::lock_guard lock(settingsMutex);
        return member;
    }

    void report(FatalFault fault) {
        if (const FatalHandler handler = setting(fatal)) {
            handler(fault);
        } else {
            qCritical("%s", qPrintable(toText(fault)));
        }
    }

    void print(const QString& line) {
        if (const ConsoleSink sink = setting(console)) {
            sink(line);
        }
    }

    // A reply refused for its size says so on the console: the caller may not tell why.
    void refused(LinkFailure failure) {
        if (failure == LinkFailure::TooLarge || failure == LinkFailure::TooManyChunks) {
            print(QStringLiteral("reply refused: ") + toEnglish(failure));
        }
    }

    // A blocking exchange: the fatal fault, if any, is reported on the caller's thread
    // once the link is free again.
    Reply finish(detail::Exchange result) {
        refused(result.reply.failure());
        if (result.fatal) {
            report(*result.fatal);
        }
        return std::move(result.reply);
    }

    // One exchange through the open transport, blocking.
    Reply exchange(std::function<detail::Exchange()> work, const LinkWait& wait) {
        return finish(worker.call(std::move(work), closedExchange(),
                                  detail::LinkWorker::Turn::Exchange, wait));
    }

    // One serial exchange of a complete request line.
    Reply exchangeLine(const QByteArray& requestLine, int command) {
        return exchange([this, requestLine] { return serial.exchangeLine(requestLine); },
                        commandWait(command, serial));
    }

    // What the window hears of a command sent through `through`.
    static LinkWait commandWait(int command, const detail::Transport& through) {
        return {LinkWait::Kind::Command, command, through.longestExchange()};
    }

    // An asynchronous exchange: its fatal fault is reported from the link thread, since
    // no thread of the caller's waits for it.
    void postAsync(QObject* context, std::function<void(Reply)> done,
                   std::function<detail::Exchange()> work) {
        worker.postAsync(context, std::move(done),
                         [this, work = std::move(work)] { return finish(work()); });
    }
};

Link::Link(Timing timing) : d(std::make_unique<Impl>(timing)) {}

Link::~Link() {
    // Every exchange posted before ends first; the port goes with the thread.
    d->worker.stop();
}

void Link::setFatalHandler(FatalHandler handler) {
    std::lock_guard lock(d->settingsMutex);
    d->fatal = std::move(handler);
}

void Link::setTrace(std::shared_ptr<Trace> trace) {
    // The old trace stays alive until an exchange that may still use it is over.
    d->worker.call(
        [this, &trace] {
            d->tap.set(trace.get());
            std::swap(d->trace, trace);
            return true;
        },
        false);
}

void Link::setConsole(ConsoleSink console) {
    std::lock_guard lock(d->settingsMutex);
    d->console = std::move(console);
}

const Timing& Link::timing() const {
    return d->timing;
}

void Link::setBusyHook(BusyHook hook) {
    d->worker.setBusyHook(std::move(hook));
}

PortOpenError Link::InitSerial(const PortEnumerator& ports) {
    const std::optional<SerialPortEntry> port = pickGatewayPort(ports.ports());
    if (!port) {
        return {PortFault::NoGatewayPort, {}, {}};
    }
    return openSerialPath(portPath(*port));
}

PortOpenError Link::openSerialPath(const QString& path) {
    return d->worker.call([this, path] { return d->serial.open(path); },
                          PortOpenError{PortFault::Other, path, toText(LinkFailure::LinkClosed)});
}

bool Link::serialOpen() const {
    return d->serial.isOpen();
}

Reply Link::WriteCmd(const QByteArray& json) {
    return WriteCmd(json, Attempt{});
}

Reply Link::WriteCmd(const QByteArray& json, Attempt attempt) {
    LinkWait wait = Impl::commandWait(commandOf(json), d->transport());
    wait.attempt = attempt.number;
    wait.attempts = attempt.of;
    return d->exchange([this, json] { return d->transport().exchange(json); }, wait);
}

void Link::WriteCmdAsync(const QByteArray& json, QObject* context,
                         std::function<void(Reply)> done) {
    d->postAsync(context, std::move(done), [this, json] { return d->transport().exchange(json); });
}

Reply Link::readControllers() {
    return d->exchange(
        [this] { return d->transport().readControllers(); },
        {LinkWait::Kind::ControllerList, 11, d->transport().longestControllerRead()});
}

void Link::readControllersAsync(QObject* context, std::function<void(Reply)> done) {
    d->postAsync(context, std::move(done), [this] { return d->transport().readControllers(); });
}

bool Link::WsDeviceDiscover(const QUrl& uri, const QString& loginName,
                            const QString& loginPassword) {
    const LinkFailure failure = login(uri, loginName, loginPassword);
    return failure == LinkFailure::None || failure == LinkFailure::LoginRefused;
}

LinkFailure Link::login(const QUrl& uri, const QString& loginName, const QString& loginPassword) {
    d->ws.setUri(uri);
    detail::LoginResult closed;
    closed.failure = LinkFailure::LinkClosed;
    detail::LoginResult result =
        d->worker.call([this, uri, loginName,
                        loginPassword] { return d->ws.login(uri, loginName, loginPassword); },
                       std::move(closed), detail::LinkWorker::Turn::Exchange,
                       {LinkWait::Kind::Login, 33, d->ws.longestLogin(), d->ws.longestLoginStep()});
    DeviceSnapshot& snap = d->snap;
    if (!result.accepted) {
        // Refused, or the login could not take place: the login did not happen.
        d->refused(result.failure);
        snap.Jcmd19Ln.clear();
        return result.failure;
    }
    snap.Jcmd13Ln = std::move(result.jcmd13);
    snap.Jcmd10Ln = std::move(result.jcmd10);
    snap.Jcmd19Ln = std::move(result.jcmd19);
    snap.Jcmd21Ln = std::move(result.jcmd21);
    snap.Jcmd30Ln = std::move(result.jcmd30);
    snap.Jcmd26Ln = std::move(result.jcmd26);
    snap.Jcmd11FullLn = std::move(result.jcmd11);
    return LinkFailure::None;
}

QUrl Link::globaluri() const {
    return d->ws.uri();
}

LinkFailure Link::ReadDeviceUSB() {
    // The gateway's greeting lines before the first request are read and dropped.
    for (int i = 0; i < 2; ++i) {
        d->worker.call([this] { return d->serial.readLine(); }, QByteArray());
    }
    DeviceSnapshot& snap = d->snap;
    const std::pair<int, QString*> order[] = {
        {26, &snap.Jcmd26Ln},     {10, &snap.Jcmd10Ln}, {19, &snap.Jcmd19Ln},
        {11, &snap.Jcmd11FullLn}, {21, &snap.Jcmd21Ln}, {13, &snap.Jcmd13Ln},
    };
    for (const auto& [cmd, target] : order) {
        Reply reply = d->exchangeLine(serialRequestLine(fixedRequest(cmd)), cmd);
        if (!reply) {
            return reply.failure(); // FatalFault::SerialLink has been reported
        }
        *target = std::move(*reply);
    }
    return ReadDevice();
}

LinkFailure Link::ReadDevice() {
    const ConsoleSink sink = d->setting(d->console);
    switch (parseSnapshot(d->snap, sink)) {
    case ParseOutcome::Ok:
        return LinkFailure::None;
    case ParseOutcome::LoginRefused:
        return LinkFailure::LoginRefused;
    case ParseOutcome::Undecodable:
        d->report(FatalFault::Snapshot);
        return LinkFailure::Undecodable;
    }
    return LinkFailure::Undecodable;
}

DeviceSnapshot& Link::snapshot() {
    return d->snap;
}

} // namespace zelvo
