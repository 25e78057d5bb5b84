// The simulated gateway as a whole: its thread, its endpoints' start and stop, and the calls
// a test or the executable makes on it.
#include "core.h"
#include "endpoints.h"

#include "zelvo/link/json_read.h"
#include "zelvo/link/limits.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <future>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace zelvo::sim {

namespace {

// A saved state is a few kilobytes; it is held to the size of one reply of the tool.
constexpr qsizetype kMaxStateFileBytes = kMaxReplyBytes;

// The gateway thread builds its endpoints, runs an event loop until told to stop, and takes
// them down again, all on itself. Start-up results come back through a promise, the stop
// request goes through an eventfd and the end is a join, so every hand-over between the
// threads uses synchronisation that the standard library and thread checkers understand.
class GatewayThread {
public:
    struct Started {
        Result<> endpoints;
        QString ptyPath;
        quint16 wsPort = 0;
    };

    GatewayThread(detail::GatewayCore& core, Options options)
        : m_core(core), m_options(std::move(options)) {}
    ~GatewayThread() { stop(); }
    GatewayThread(const GatewayThread&) = delete;
    GatewayThread& operator=(const GatewayThread&) = delete;

    Started start() {
        m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_stopFd < 0) {
            return {Failure{QStringLiteral("eventfd failed")}, {}, 0};
        }
        auto result = m_started.get_future();
        m_thread = std::thread([this] { run(); });
        return result.get();
    }

    void stop() {
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            [[maybe_unused]] const auto n = ::write(m_stopFd, &one, sizeof one);
            m_thread.join();
        }
        if (m_stopFd >= 0) {
            ::close(m_stopFd);
            m_stopFd = -1;
        }
    }

private:
    void run() {
        ::pthread_setname_np(::pthread_self(), "zelvo-gw-sim");
        QEventLoop loop;
        QSocketNotifier stopNotifier(m_stopFd, QSocketNotifier::Read);
        QObject::connect(&stopNotifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
        detail::Endpoints endpoints(m_core, m_options);
        Started result;
        result.endpoints = endpoints.startAll();
        result.ptyPath = endpoints.ptyPath();
        result.wsPort = endpoints.wsPort();
        const bool ok = result.endpoints.ok();
        m_started.set_value(std::move(result));
        if (ok) {
            loop.exec();
        }
        endpoints.stopAll();
    }

    detail::GatewayCore& m_core;
    Options m_options;
    std::promise<Started> m_started; // outlives the thread: set there, read here
    std::thread m_thread;
    int m_stopFd = -1;
};

} // namespace

struct SimulatedGateway::Impl {
    explicit Impl(Options o) : options(std::move(o)), core(options.uptime) {}

    Options options;
    detail::GatewayCore core;
    std::unique_ptr<GatewayThread> thread;
    mutable std::mutex mutex;
    QString ptyPath;
    quint16 wsPort = 0;
};

SimulatedGateway::SimulatedGateway(Options options)
    : d(std::make_unique<Impl>(std::move(options))) {
    d->core.setScenarios(d->options.scenarios);
}

SimulatedGateway::~SimulatedGateway() {
    stop();
}

Result<ojson> SimulatedGateway::loadStateFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return Failure{
            QStringLiteral("cannot read the state file %1: %2").arg(path, file.errorString())};
    }
    // At most one byte past the limit is read, so a file that does not tell its size (a pipe)
    // is held to it as well; the text then goes through the reply reader's nesting and value
    // bounds.
    const QByteArray text = file.read(kMaxStateFileBytes + 1);
    if (text.size() > kMaxStateFileBytes) {
        return Failure{QStringLiteral("the state file %1 is larger than %2 bytes")
                           .arg(path)
                           .arg(kMaxStateFileBytes)};
    }
    JsonRead read = readJson(std::string_view(text.constData(), size_t(text.size())));
    if (read.fault == JsonFault::TooDeep || read.fault == JsonFault::TooMany) {
        return Failure{QStringLiteral("the state file %1 cannot be read: %2")
                           .arg(path, QLatin1String(toText(read.fault)))};
    }
    if (!read.value || !read.value->is_object()) {
        return Failure{QStringLiteral("the state file %1 is not a JSON object").arg(path)};
    }
    return std::move(*read.value);
}

Result<> SimulatedGateway::start() {
    if (d->thread) {
        return {};
    }
    if (!QCoreApplication::instance()) {
        return Failure{QStringLiteral("the simulated gateway needs a QCoreApplication")};
    }
    if (!d->options.stateFile.isEmpty()) {
        const Result<ojson> state = loadStateFile(d->options.stateFile);
        if (!state) {
            return Failure{state.error()};
        }
        d->core.setState(*state);
    }
    if (!d->options.logFile.isEmpty()) {
        if (Result<> log = d->core.openLog(d->options.logFile); !log) {
            return log;
        }
    }

    d->thread = std::make_unique<GatewayThread>(d->core, d->options);
    const GatewayThread::Started result = d->thread->start();
    if (!result.endpoints) {
        stop();
        return result.endpoints;
    }
    std::lock_guard lock(d->mutex);
    d->ptyPath = result.ptyPath;
    d->wsPort = result.wsPort;
    return {};
}

void SimulatedGateway::stop() {
    if (!d->thread) {
        return;
    }
    d->thread->stop();
    d->thread.reset();
    std::lock_guard lock(d->mutex);
    d->ptyPath.clear();
    d->wsPort = 0;
}

QString SimulatedGateway::ptyPath() const {
    std::lock_guard lock(d->mutex);
    return d->ptyPath;
}

quint16 SimulatedGateway::wsPort() const {
    std::lock_guard lock(d->mutex);
    return d->wsPort;
}

QString SimulatedGateway::wsUrl() const {
    const quint16 port = wsPort();
    if (port == 0) {
        return {};
    }
    QString host = d->options.wsAddress.toString();
    if (d->options.wsAddress == QHostAddress::Any ||
        d->options.wsAddress == QHostAddress::AnyIPv4) {
        host = QStringLiteral("127.0.0.1");
    } else if (d->options.wsAddress.protocol() == QAbstractSocket::IPv6Protocol) {
        host = QStringLiteral("[%1]").arg(host);
    }
    return QStringLiteral("ws://%1:%2%3").arg(host).arg(port).arg(QLatin1String(detail::kWsPath));
}

void SimulatedGateway::setScenario(const Scenario& scenario) {
    d->core.setScenarios({scenario});
}
void SimulatedGateway::setScenarios(const std::vector<Scenario>& scenarios) {
    d->core.setScenarios(scenarios);
}
void SimulatedGateway::addScenario(const Scenario& scenario) {
    d->core.addScenario(scenario);
}
void SimulatedGateway::clearScenario() {
    d->core.setScenarios({});
}
std::vector<Scenario> SimulatedGateway::scenarios() const {
    return d->core.scenarios();
}

std::vector<ojson> SimulatedGateway::requests() const {
    return d->core.requests();
}
void SimulatedGateway::clearRequests() {
    d->core.clearRequests();
}

ojson SimulatedGateway::state() const {
    return d->core.state();
}
void SimulatedGateway::setState(const ojson& state) {
    d->core.setState(state);
}

bool SimulatedGateway::restarting() const {
    return d->core.restarting();
}

bool SimulatedGateway::waitUntilBack(std::chrono::milliseconds limit) const {
    return d->core.waitUntilBack(limit);
}

} // namespace zelvo::sim
