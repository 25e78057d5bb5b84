#include "core.h"
#include "endpoints.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <QThread>

namespace zelvo::sim {

struct SimulatedGateway::Impl {
    Options options;
    detail::GatewayCore core;
    std::unique_ptr<QThread> thread;
    detail::Endpoints* endpoints = nullptr; // lives on `thread`
    mutable std::mutex mutex;
    QString ptyPath;
    quint16 wsPort = 0;
};

SimulatedGateway::SimulatedGateway(Options options) : d(std::make_unique<Impl>()) {
    d->options = std::move(options);
    d->core.setScenarios(d->options.scenarios);
}

SimulatedGateway::~SimulatedGateway() {
    stop();
}

std::optional<ojson> SimulatedGateway::loadStateFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error =
                QStringLiteral("cannot read the state file %1: %2").arg(path, file.errorString());
        }
        return std::nullopt;
    }
    const ojson state = ojson::parse(file.readAll().toStdString(), nullptr, false);
    if (state.is_discarded() || !state.is_object()) {
        if (error) {
            *error = QStringLiteral("the state file %1 is not a JSON object").arg(path);
        }
        return std::nullopt;
    }
    return state;
}

bool SimulatedGateway::start(QString* error) {
    QString local;
    QString& err = error ? *error : local;
    if (d->thread) {
        return true;
    }
    if (!QCoreApplication::instance()) {
        err = QStringLiteral("the simulated gateway needs a QCoreApplication");
        return false;
    }
    if (!d->options.stateFile.isEmpty()) {
        const auto state = loadStateFile(d->options.stateFile, &err);
        if (!state) {
            return false;
        }
        d->core.setState(*state);
    }
    if (!d->options.logFile.isEmpty() && !d->core.openLog(d->options.logFile, &err)) {
        return false;
    }

    d->thread = std::make_unique<QThread>();
    d->thread->setObjectName(QStringLiteral("zelvo-gateway-sim"));
    d->endpoints = new detail::Endpoints(d->core, d->options);
    d->endpoints->moveToThread(d->thread.get());
    d->thread->start();
    bool ok = false;
    QMetaObject::invokeMethod(
        d->endpoints, [&] { ok = d->endpoints->startAll(&err); }, Qt::BlockingQueuedConnection);
    if (!ok) {
        stop();
        return false;
    }
    std::lock_guard lock(d->mutex);
    d->ptyPath = d->endpoints->ptyPath();
    d->wsPort = d->endpoints->wsPort();
    return true;
}

void SimulatedGateway::stop() {
    if (!d->thread) {
        return;
    }
    QMetaObject::invokeMethod(
        d->endpoints, [this] { d->endpoints->stopAll(); }, Qt::BlockingQueuedConnection);
    d->thread->quit();
    d->thread->wait();
    delete d->endpoints; // its thread has ended: safe to delete from here
    d->endpoints = nullptr;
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

} // namespace zelvo::sim
