// The simulated gateway's mDNS responder: libmdnsd's record engine turned by a thread of its
// own on one UDP socket.
#include "zelvo/sim/mdns_responder.h"

#include <mdnsd_cxx.h>

#include <QByteArray>
#include <QRegularExpression>
#include <algorithm>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>

namespace zelvo::sim {

namespace {
constexpr const char* kType = "_http._tcp.local.";
constexpr unsigned long kTtl = 120;
} // namespace

QString Announcement::instanceName() const {
    return instance + QStringLiteral("._http._tcp.local.");
}

QString Announcement::hostName() const {
    if (!host.isEmpty()) {
        return host;
    }
    QString made = instance.toLower();
    made.replace(QRegularExpression(QStringLiteral("[^a-z0-9-]")), QStringLiteral("-"));
    return made + QStringLiteral(".local.");
}

struct MdnsResponder::Impl {
    int socket = -1;
    int wakeFd = -1;
    std::thread thread;
    mdns_daemon_t* daemon = nullptr;

    std::mutex mutex;                    // guards the two below
    std::optional<Announcement> pending; // to publish at the next turn
    bool stopping = false;

    // The responder thread only:
    QByteArray instance, host, type = kType;
    mdns_record_t* ptr = nullptr;
    mdns_record_t* srv = nullptr;
    mdns_record_t* txt = nullptr;
    mdns_record_t* addr = nullptr;
    bool addrIsV4 = true;

    void wake() {
        const uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    }

    // Shared records are announced at once, without the probing of unique ones: the
    // simulated gateway is the only holder of its names on its private network.
    void publish(const Announcement& a) {
        const QByteArray newInstance = a.instanceName().toUtf8();
        const QByteArray newHost = a.hostName().toUtf8();
        const bool v4 = a.address.protocol() == QAbstractSocket::IPv4Protocol;
        if (ptr == nullptr || newInstance != instance) {
            if (ptr) {
                mdnsd_done(daemon, ptr);
            }
            instance = newInstance;
            ptr = mdnsd_shared(daemon, type.constData(), QTYPE_PTR, kTtl);
            mdnsd_set_host(daemon, ptr, instance.constData());
            if (srv) {
                mdnsd_done(daemon, srv);
                srv = nullptr;
            }
            if (txt) {
                mdnsd_done(daemon, txt);
                txt = nullptr;
            }
        }
        if (addr && (newHost != host || v4 != addrIsV4)) {
            mdnsd_done(daemon, addr);
            addr = nullptr;
        }
        host = newHost;
        if (!srv) {
            srv = mdnsd_shared(daemon, instance.constData(), QTYPE_SRV, kTtl);
        }
        mdnsd_set_srv(daemon, srv, 0, 0, a.port, host.data());
        if (!txt) {
            txt = mdnsd_shared(daemon, instance.constData(), QTYPE_TXT, kTtl);
            const char empty[1] = {0}; // one empty string: a TXT record with nothing in it
            mdnsd_set_raw(daemon, txt, empty, 1);
        }
        if (!addr) {
            addr = mdnsd_shared(daemon, host.constData(), v4 ? QTYPE_A : QTYPE_AAAA, kTtl);
            addrIsV4 = v4;
        }
        if (v4) {
            in_addr ip{};
            ip.s_addr = htonl(a.address.toIPv4Address());
            mdnsd_set_ip(daemon, addr, ip);
        } else {
            in6_addr ip6{};
            const Q_IPV6ADDR raw = a.address.toIPv6Address();
            std::copy(std::begin(raw.c), std::end(raw.c), ip6.s6_addr);
            mdnsd_set_ipv6(daemon, addr, ip6);
        }
    }

    void run() {
        for (;;) {
            std::optional<Announcement> change;
            {
                std::lock_guard lock(mutex);
                if (stopping) {
                    break;
                }
                change.swap(pending);
            }
            if (change) {
                publish(*change);
            }
            timeval tv{1, 0};
            mdnsd_step(daemon, socket, false, true, &tv);
            const int ms =
                static_cast<int>(std::clamp<long>(tv.tv_sec * 1000 + tv.tv_usec / 1000, 0, 1000));
            pollfd fds[2] = {{socket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            if (::poll(fds, 2, ms) < 0 && errno != EINTR) {
                break;
            }
            if (fds[1].revents & POLLIN) {
                uint64_t count = 0;
                [[maybe_unused]] const auto n = ::read(wakeFd, &count, sizeof count);
            }
            if (fds[0].revents & POLLIN) {
                mdnsd_step(daemon, socket, true, false, nullptr);
            }
        }
        // Goodbye: the records go out once more with a time to live of zero.
        mdnsd_shutdown(daemon);
        mdnsd_step(daemon, socket, false, true, nullptr);
    }
};

MdnsResponder::MdnsResponder() : d(std::make_unique<Impl>()) {}

MdnsResponder::~MdnsResponder() {
    stop();
}

bool MdnsResponder::start(const Announcement& announcement, QString* error) {
    if (d->thread.joinable()) {
        change(announcement);
        return true;
    }
    std::string socketError;
    d->socket = mdns::openSocket(false, &socketError);
    if (d->socket < 0) {
        if (error) {
            *error = QString::fromStdString(socketError);
        }
        return false;
    }
    d->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    d->daemon = mdnsd_new(QCLASS_IN, 1000);
    if (d->wakeFd < 0 || d->daemon == nullptr) {
        if (error) {
            *error = QStringLiteral("cannot start the mDNS engine");
        }
        stop();
        return false;
    }
    d->pending = announcement;
    d->thread = std::thread([this] { d->run(); });
    return true;
}

void MdnsResponder::change(const Announcement& announcement) {
    {
        std::lock_guard lock(d->mutex);
        d->pending = announcement;
    }
    d->wake();
}

void MdnsResponder::stop() {
    if (d->thread.joinable()) {
        {
            std::lock_guard lock(d->mutex);
            d->stopping = true;
        }
        d->wake();
        d->thread.join();
    }
    if (d->daemon) {
        mdnsd_free(d->daemon);
        d->daemon = nullptr;
    }
    if (d->socket >= 0) {
        ::close(d->socket);
        d->socket = -1;
    }
    if (d->wakeFd >= 0) {
        ::close(d->wakeFd);
        d->wakeFd = -1;
    }
}

} // namespace zelvo::sim
