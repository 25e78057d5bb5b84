// The multicast DNS browser: one UDP socket on port 5353, the mDNS query engine turned
// by a thread of its own, and the resolution of each found service (SRV, then the host's
// address) bounded in time.
#include "zelvo/link/discovery.h"

#include "zelvo/mdns/engine.h"

#include <QHostAddress>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zelvo {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kMostWait{1000}; // the longest sleep between two turns

class MdnsBrowser final : public ServiceBrowser {
public:
    MdnsBrowser(QString type, ServiceListener& listener, const Timing& timing)
        : m_type(std::move(type)), m_typeUtf8(m_type.toUtf8()), m_listener(listener),
          m_resolveTimeout(timing.mdnsResolveTimeout) {}

    ~MdnsBrowser() override {
        if (m_thread.joinable()) {
            const quint64 one = 1;
            [[maybe_unused]] const ssize_t n = ::write(m_stopFd, &one, sizeof one);
            m_thread.join();
        }
        if (m_engine) {
            m_engine->shutdown();
            m_engine.reset();
        }
        if (m_socket >= 0) {
            ::close(m_socket);
        }
        if (m_stopFd >= 0) {
            ::close(m_stopFd);
        }
    }

    Expected<Done, QString> start() {
        m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        if (m_stopFd < 0) {
            return QStringLiteral("cannot create an event descriptor");
        }
        std::string socketError;
        m_socket = mdns::openSocket(true, &socketError);
        if (m_socket < 0) {
            return QString::fromStdString(socketError);
        }
        m_engine = mdns::Engine::create();
        if (!m_engine) {
            return QStringLiteral("cannot start the mDNS engine");
        }
        m_engine->onReceive([this](const mdns::ReceivedRecord& record) { onRecord(record); });
        m_engine->query(m_typeUtf8, mdns::RecordType::Ptr,
                        [this](const mdns::Answer& answer) { onPtr(answer); });
        m_thread = std::thread([this] { run(); });
        return Done();
    }

    std::optional<ServiceInfo> get_service_info(const QString& type, const QString& name) override {
        if (type != m_type) {
            return std::nullopt;
        }
        std::lock_guard lock(m_mutex);
        auto it = m_services.find(name);
        if (it == m_services.end() || !it->second.hasSrv) {
            return std::nullopt;
        }
        return it->second.info;
    }

private:
    enum class State { Resolving, Reported };

    struct Service {
        State state = State::Resolving;
        Clock::time_point deadline;
        bool hasSrv = false;
        ServiceInfo info;
        QString lastKey; // address and port last seen once reported
    };

    enum class EventKind { Add, Update, Remove };
    struct Event {
        EventKind kind;
        QString name;
    };

    // A PTR answer for the browsed type: a service appeared or said goodbye. Called inside
    // the engine; only records what happened.
    void onPtr(const mdns::Answer& answer) {
        if (answer.name.isEmpty()) {
            return;
        }
        const QString name = QString::fromUtf8(answer.name);
        if (answer.ttl == 0) {
            m_events.push_back({EventKind::Remove, name});
            return;
        }
        std::lock_guard lock(m_mutex);
        if (m_services.count(name) == 0) {
            Service service;
            service.deadline = Clock::now() + m_resolveTimeout;
            service.info.name = name;
            m_services.emplace(name, std::move(service));
        }
    }

    // Every record received, before the engine caches it. The engine's cache takes a
    // changed SRV or A record for the one it holds, so the browser keeps the newest of each
    // itself.
    void onRecord(const mdns::ReceivedRecord& record) {
        if (record.ttl == 0) {
            return; // a goodbye changes nothing in the list
        }
        if (record.type == mdns::RecordType::Srv && !record.target.isEmpty()) {
            m_srv[QString::fromUtf8(record.name)] = {record.target, record.port};
        } else if (record.type == mdns::RecordType::A) {
            m_ipv4[record.name] = record.ipv4.toString();
        }
    }

    // Asks the questions collected by a resolution, each once; the engine repeats a question
    // while it is unanswered. Called without m_mutex: the engine's lock is taken inside it,
    // and the engine's callbacks take m_mutex under that lock.
    void ask(const std::vector<std::pair<QByteArray, mdns::RecordType>>& questions) {
        for (const auto& [name, type] : questions) {
            const QByteArray key = name + '/' + QByteArray::number(static_cast<int>(type));
            if (m_asked.insert(key).second) {
                m_engine->query(name, type);
            }
        }
    }

    // Resolves every found service from the records received: its SRV record, then its
    // host's IPv4 address. A service is reported once it has both, or when its time is up;
    // a reported service whose details change is reported as updated.
    void resolve() {
        std::vector<std::pair<QByteArray, mdns::RecordType>> questions;
        resolveFound(questions);
        ask(questions);
    }

    void resolveFound(std::vector<std::pair<QByteArray, mdns::RecordType>>& questions) {
        const Clock::time_point now = Clock::now();
        std::lock_guard lock(m_mutex);
        for (auto& [name, service] : m_services) {
            questions.emplace_back(name.toUtf8(), mdns::RecordType::Srv);
            ServiceInfo seen = service.info;
            const auto srv = m_srv.find(name);
            const bool hasSrv = srv != m_srv.end();
            QByteArray host;
            seen.ipv4.clear();
            if (hasSrv) {
                host = srv->second.host;
                seen.port = srv->second.port;
                questions.emplace_back(host, mdns::RecordType::A);
                if (const auto a = m_ipv4.find(host); a != m_ipv4.end()) {
                    seen.ipv4 = a->second;
                }
            }
            if (service.state == State::Resolving) {
                service.hasSrv = hasSrv;
                service.info = seen;
                if ((hasSrv && !seen.ipv4.isEmpty()) || now >= service.deadline) {
                    service.state = State::Reported;
                    service.lastKey = seen.ipv4 + QLatin1Char(':') + QString::number(seen.port);
                    m_events.push_back({EventKind::Add, name});
                }
                continue;
            }
            // A reported service keeps the details it was first reported with; a change
            // is only told.
            const QString key = seen.ipv4 + QLatin1Char(':') + QString::number(seen.port);
            if (hasSrv && !seen.ipv4.isEmpty() && key != service.lastKey) {
                service.lastKey = key;
                m_events.push_back({EventKind::Update, name});
            }
        }
    }

    // How long the loop may sleep: until the engine wants to send, or a resolution ends.
    int pollTimeoutMs(std::chrono::milliseconds engine) {
        qint64 ms = engine.count();
        const Clock::time_point now = Clock::now();
        std::lock_guard lock(m_mutex);
        for (const auto& [name, service] : m_services) {
            if (service.state == State::Resolving) {
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(service.deadline - now);
                ms = std::min<qint64>(ms, std::max<qint64>(0, left.count() + 1));
            }
        }
        return static_cast<int>(std::clamp<qint64>(ms, 0, 1000));
    }

    void deliver() {
        std::deque<Event> events;
        events.swap(m_events);
        const QString type = m_type;
        for (const Event& event : events) {
            switch (event.kind) {
            case EventKind::Add:
                m_listener.add_service(*this, type, event.name);
                break;
            case EventKind::Update:
                m_listener.update_service(*this, type, event.name);
                break;
            case EventKind::Remove:
                m_listener.remove_service(*this, type, event.name);
                break;
            }
        }
    }

    void run() {
        for (;;) {
            // What came in is resolved first, so that the questions it raises (a service's
            // SRV record, its host's address) go out at once rather than after a sleep.
            resolve();
            deliver();
            const auto engine = m_engine->send(m_socket, kMostWait);
            pollfd fds[2] = {{m_socket, POLLIN, 0}, {m_stopFd, POLLIN, 0}};
            const int ready = ::poll(fds, 2, pollTimeoutMs(engine));
            if (ready < 0 && errno != EINTR) {
                return;
            }
            if (fds[1].revents != 0) {
                return;
            }
            if (fds[0].revents & POLLIN) {
                m_engine->receive(m_socket);
            }
        }
    }

    const QString m_type;
    const QByteArray m_typeUtf8;
    ServiceListener& m_listener;
    const std::chrono::milliseconds m_resolveTimeout;

    int m_socket = -1;
    int m_stopFd = -1;
    std::unique_ptr<mdns::Engine> m_engine;
    std::thread m_thread;

    // Browser thread only.
    struct SrvRecord {
        QByteArray host;
        int port = 0;
    };
    std::deque<Event> m_events;
    std::map<QString, SrvRecord> m_srv;   // by instance name
    std::map<QByteArray, QString> m_ipv4; // by host name
    std::set<QByteArray> m_asked;         // "name/type" of every question asked

    std::mutex m_mutex; // guards m_services (read by get_service_info from any thread)
    std::map<QString, Service> m_services;
};

// The demo's browser: a thread that reports the given services once, as if found.
class FixedBrowser final : public ServiceBrowser {
public:
    FixedBrowser(QString type, ServiceListener& listener, std::vector<ServiceInfo> services)
        : m_type(std::move(type)), m_services(std::move(services)) {
        m_thread = std::thread([this, &listener] {
            for (const ServiceInfo& service : m_services) {
                listener.add_service(*this, m_type, service.name);
            }
        });
    }
    ~FixedBrowser() override { m_thread.join(); }

    std::optional<ServiceInfo> get_service_info(const QString& type, const QString& name) override {
        if (type != m_type) {
            return std::nullopt;
        }
        for (const ServiceInfo& service : m_services) {
            if (service.name == name) {
                return service;
            }
        }
        return std::nullopt;
    }

private:
    const QString m_type;
    const std::vector<ServiceInfo> m_services;
    std::thread m_thread;
};

} // namespace

BrowserFactory mdnsBrowserFactory(const Timing& timing) {
    return [timing](const QString& type, ServiceListener& listener) -> StartedBrowser {
        auto browser = std::make_unique<MdnsBrowser>(type, listener, timing);
        if (const Expected<Done, QString> started = browser->start(); !started) {
            return started.error();
        }
        return std::unique_ptr<ServiceBrowser>(std::move(browser));
    };
}

BrowserFactory fixedBrowserFactory(std::vector<ServiceInfo> services) {
    return [services](const QString& type, ServiceListener& listener) -> StartedBrowser {
        return std::unique_ptr<ServiceBrowser>(
            std::make_unique<FixedBrowser>(type, listener, services));
    };
}

ServiceVerdict judgeService(const std::optional<ServiceInfo>& info, ListedGateway* out) {
    static const QString kSuffix = QStringLiteral("._http._tcp.local.");
    if (!info || !info->name.contains(QLatin1String("ZELVO"))) {
        return ServiceVerdict::NotGateway;
    }
    QHostAddress ipv4;
    if (info->ipv4.isEmpty() || !ipv4.setAddress(info->ipv4) ||
        ipv4.protocol() != QAbstractSocket::IPv4Protocol || info->port < 1 || info->port > 65535) {
        return ServiceVerdict::NoIpv4;
    }
    if (out) {
        out->line = QString(info->name).remove(kSuffix);
        out->address = GatewayAddress{ipv4.toString(), info->port}.text();
    }
    return ServiceVerdict::Listed;
}

} // namespace zelvo
