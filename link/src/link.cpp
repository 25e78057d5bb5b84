// The link's public operations: each runs on the link thread through the transport that
// is open (serial while its port is open, else the WebSocket of the last login).
#include "zelvo/link/link.h"

#include "link_thread.h"
#include "serial_transport.h"
#include "ws_session.h"

#include <mutex>

namespace zelvo {

namespace {
const QString kFatalSnapshot = QStringLiteral("Fatal Error 2");
} // namespace

struct Link::Impl {
    explicit Impl(Timing t)
        : timing(t), serial(timing, [this](const QString& line) { print(line); }), ws(timing),
          worker([this] { serial.shutDown(); }) {
        serial.setTraceTap(&tap);
        ws.setTraceTap(&tap);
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

    // A reply refused for its size says so: nothing else would tell the reason.
    void refused(LinkFailure failure) {
        if (failure == LinkFailure::TooLarge || failure == LinkFailure::TooManyChunks) {
            print(QStringLiteral("reply refused: ") + toText(failure));
        }
    }

    // A blocking exchange: the fatal fault, if any, is reported on the caller's thread
    // once the link is free again.
    Reply finish(detail::Exchange result) {
        refused(result.failure);
        if (!result.fatal.isEmpty()) {
            report(result.fatal);
        }
        return std::move(result.reply);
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
    d->worker.call([this, &trace] {
        d->tap.set(trace.get());
        std::swap(d->trace, trace);
        return true;
    });
}

void Link::setConsole(ConsoleSink console) {
    std::lock_guard lock(d->settingsMutex);
    d->console = std::move(console);
}

const Timing& Link::timing() const {
    return d->timing;
}

void Link::setBusyHook(std::function<void(bool busy)> hook) {
    d->worker.setBusyHook(std::move(hook));
}

bool Link::InitSerial(const PortEnumerator& ports, PortOpenError* why) {
    if (why) {
        *why = {};
    }
    const std::optional<SerialPortEntry> port = pickGatewayPort(ports.ports());
    if (!port) {
        return false;
    }
    return openSerialPath(portPath(*port), why);
}

bool Link::openSerialPath(const QString& path, PortOpenError* why) {
    PortOpenError error = d->worker.call([this, path] { return d->serial.open(path); });
    const bool opened = !error.failed();
    if (why) {
        *why = std::move(error);
    }
    return opened;
}

bool Link::serialOpen() const {
    return d->serial.isOpen();
}

Reply Link::ReadLineUSB(const QByteArray& requestLine) {
    return d->finish(
        d->worker.call([this, requestLine] { return d->serial.exchangeLine(requestLine); }));
}

QByteArray Link::readSerialLine() {
    return d->worker.call([this] { return d->serial.readLine(); });
}

Reply Link::WriteCmd(const QByteArray& json) {
    return sendCommand(json).reply;
}

CommandResult Link::sendCommand(const QByteArray& json) {
    detail::Exchange result =
        d->worker.call([this, json] { return d->transport().exchange(json); });
    const LinkFailure failure = result.failure;
    return {d->finish(std::move(result)), failure};
}

void Link::WriteCmdAsync(const QByteArray& json, QObject* context,
                         std::function<void(Reply)> done) {
    d->postAsync(context, std::move(done), [this, json] { return d->transport().exchange(json); });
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
    detail::LoginResult result = d->worker.call([this, uri, loginName, loginPassword] {
        return d->ws.login(uri, loginName, loginPassword);
    });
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

Reply Link::WsWrite(const QByteArray& json) {
    return d->finish(d->worker.call([this, json] { return d->ws.exchange(json); }));
}

Reply Link::WsReadCmd11Asinc() {
    return d->finish(d->worker.call([this] { return d->ws.readControllers(); }));
}

QUrl Link::globaluri() const {
    return d->ws.uri();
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
    const ConsoleSink sink = d->setting(d->console);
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
