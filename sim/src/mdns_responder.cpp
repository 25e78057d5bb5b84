// The simulated gateway's mDNS responder: the mDNS record engine turned by a thread of its
// own on one UDP socket.
#include "zelvo/sim/mdns_responder.h"

#include "zelvo/mdns/engine.h"

#include <QByteArray>
#include <QRegularExpression>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace zelvo::sim {

namespace {
constexpr const char* kType = "_http._tcp.local.";
constexpr unsigned long kTtl = 120;
constexpr std::chrono::milliseconds kMostWait{1000}; // the longest sleep between two turns
} // namespace

QString Announcement::instanceName() const {
    return instance + QStringLiteral("._http._tcp.local.");
}

QString Announcement::hostName() const {
    if (!host.isEmpty()) {
        return host;
    }
    // Without an explicit host, the name is built from the instance: "Gateway 3" becomes
    // "gateway-3.local.", as each character outside a-z, 0-9 and the hyphen turns into a hyphen.
    QString made = instance.toLower();
    made.replace(QRegularExpression(QStringLiteral("[^a-z0-9-]")), QStringLiteral("-"));
    return made + QStringLiteral(".local.");
}

// The caller's thread and the responder thread share pending and stopping under the mutex. The
// descriptors and the engine need no lock: they are set before the thread starts and released
// after it is joined.
struct MdnsResponder::Impl {
    int socket = -1;
    int wakeFd = -1;
    std::thread thread;
    std::unique_ptr<mdns::Engine> engine;

    std::mutex mutex;                    // guards the two below
    std::optional<Announcement> pending; // to publish at the next turn
    bool stopping = false;

    // The responder thread only:
    QByteArray instance, host, type = kType;
    mdns::Engine::Record ptr = nullptr;
    mdns::Engine::Record srv = nullptr;
    mdns::Engine::Record txt = nullptr;
    mdns::Engine::Record addr = nullptr;
    bool addrIsV4 = true;

    void wake() {
        // An eventfd adds up what is written to it, so several wake-ups before the next turn are
        // cleared by a single read.
        const uint64_t one = 1;
        [[maybe_unused]] const auto n = ::write(wakeFd, &one, sizeof one);
    }

    // Shared records are announced at once, without the probing of unique ones: the
    // simulated gateway is the only holder of its names on its private network.
    void publish(const Announcement& a) {
        const QByteArray newInstance = a.instanceName().toUtf8();
        const QByteArray newHost = a.hostName().toUtf8();
        const bool v4 = a.address.protocol() == QAbstractSocket::IPv4Protocol;
        // SRV and TXT records are held under the instance name, so a new name retires them
        // together with the PTR. If only the port changes, the records stay and setSrv() below
        // updates the one concerned.
        if (ptr == nullptr || newInstance != instance) {
            if (ptr) {
                engine->done(ptr);
            }
            instance = newInstance;
            ptr = engine->shared(type, mdns::RecordType::Ptr, kTtl);
            engine->setHost(ptr, instance);
            if (srv) {
                engine->done(srv);
                srv = nullptr;
            }
            if (txt) {
                engine->done(txt);
                txt = nullptr;
            }
        }
        // Compared before host is overwritten below. An address record is tied to its name and to
        // its type, A or AAAA, so a change of either needs a new record.
        if (addr && (newHost != host || v4 != addrIsV4)) {
            engine->done(addr);
            addr = nullptr;
        }
        host = newHost;
        if (!srv) {
            srv = engine->shared(instance, mdns::RecordType::Srv, kTtl);
        }
        engine->setSrv(srv, a.port, host);
        if (!txt) {
            txt = engine->shared(instance, mdns::RecordType::Txt, kTtl);
            // One empty string: a TXT record with nothing in it.
            engine->setRaw(txt, QByteArray(1, '\0'));
        }
        if (!addr) {
            addr = engine->shared(host, v4 ? mdns::RecordType::A : mdns::RecordType::Aaaa, kTtl);
            addrIsV4 = v4;
        }
        engine->setAddress(addr, a.address);
    }

    void run() {
        for (;;) {
            std::optional<Announcement> change;
            {
                std::lock_guard lock(mutex);
                if (stopping) {
                    break;
                }
                // Takes the request and leaves pending empty. Publishing then happens outside the
                // lock, so change() never waits for the engine.
                change.swap(pending);
            }
            if (change) {
                publish(*change);
            }
            // Sends what is due; the wait it returns becomes the timeout of poll().
            const auto wait = engine->send(socket, kMostWait);
            pollfd fds[2] = {{socket, POLLIN, 0}, {wakeFd, POLLIN, 0}};
            // An interrupted poll() just makes for an early turn; any other error ends the loop
            // and leads to the goodbye.
            if (::poll(fds, 2, static_cast<int>(wait.count())) < 0 && errno != EINTR) {
                break;
            }
            if (fds[1].revents & POLLIN) {
                uint64_t count = 0;
                // Resets the counter to zero; otherwise poll() would return at once on each later
                // turn.
                [[maybe_unused]] const auto n = ::read(wakeFd, &count, sizeof count);
            }
            if (fds[0].revents & POLLIN) {
                engine->receive(socket);
            }
        }
        // Goodbye: the records go out once more with a time to live of zero.
        engine->shutdown();
        // shutdown() needs this further send() to get the goodbye onto the network, because the
        // loop no longer runs.
        engine->send(socket, kMostWait);
    }
};

MdnsResponder::MdnsResponder() : d(std::make_unique<Impl>()) {}

MdnsResponder::~MdnsResponder() {
    stop();
}

Result<> MdnsResponder::start(const Announcement& announcement) {
    // A joinable thread means the responder is running, so a second start() acts as change().
    if (d->thread.joinable()) {
        change(announcement);
        return {};
    }
    std::string socketError;
    d->socket = mdns::openSocket(false, &socketError);
    if (d->socket < 0) {
        return Failure{QString::fromStdString(socketError)};
    }
    d->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    d->engine = mdns::Engine::create();
    if (d->wakeFd < 0 || d->engine == nullptr) {
        // stop() copes with a half-finished start: it tests the thread and each descriptor before
        // releasing them.
        stop();
        return Failure{QStringLiteral("cannot start the mDNS engine")};
    }
    // Needs no lock, as the thread does not exist yet. Its first turn publishes this.
    d->pending = announcement;
    d->thread = std::thread([this] { d->run(); });
    return {};
}

void MdnsResponder::change(const Announcement& announcement) {
    {
        std::lock_guard lock(d->mutex);
        // Replaces a request not yet taken, so of two quick changes only the later may be
        // published.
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
        // The flag is set before the wake-up, so the turn that follows is sure to see it.
        d->wake();
        d->thread.join();
    }
    // Only after the join, since run() uses the engine and the socket up to its last line.
    d->engine.reset();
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
