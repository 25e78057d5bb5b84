// libmdnsd behind one process-wide lock, and the mDNS group's socket.
#include "zelvo/mdns/engine.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <stdbool.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

// libmdnsd's headers are C that names a member `class` and declares no C linkage.
extern "C" {
// The rename covers this one include. Left defined, it would turn each later `class` keyword into
// rr_class.
#define class rr_class
#include <libmdnsd/mdnsd.h>
#undef class
}

namespace zelvo::mdns {

namespace {

// Every call into libmdnsd, from any engine on any thread, holds this lock.
std::mutex& libraryLock() {
    // Built on first use, so it is ready whenever the first engine is made. The mutex is not
    // recursive: a thread that holds it must not take it again.
    static std::mutex lock;
    return lock;
}

// Runs inside a library step, with the lock held. `arg` is the address of the engine's
// m_onReceive, not a copy, so a callback set later takes effect without registering again.
void onRecordReceived(const resource* record, void* arg) {
    const auto& callback = *static_cast<const std::function<void(const ReceivedRecord&)>*>(arg);
    if (record == nullptr || record->name == nullptr || !callback) {
        return;
    }
    ReceivedRecord received;
    received.name = QByteArray(record->name);
    received.type = static_cast<RecordType>(record->type);
    received.ttl = record->ttl;
    // Fields that don't belong to the record's type keep their defaults (empty target, port 0,
    // null address), so a listener must look at `type` first.
    if (record->type == QTYPE_SRV && record->known.srv.name != nullptr) {
        received.target = QByteArray(record->known.srv.name);
        received.port = record->known.srv.port;
    } else if (record->type == QTYPE_A) {
        received.ipv4 = QHostAddress(ntohl(record->known.a.ip.s_addr));
    }
    callback(received);
}

int onAnswer(mdns_answer_t* answer, void* arg) {
    const auto& callback = *static_cast<const std::function<void(const Answer&)>*>(arg);
    if (answer != nullptr && callback) {
        callback({answer->rdname ? QByteArray(answer->rdname) : QByteArray(), answer->ttl});
    }
    // Zero keeps the question registered; libmdnsd drops a query whose callback returns -1.
    return 0;
}

// Stands in when the caller gave no callback: libmdnsd takes a null answer function as the order
// to remove the query.
int noAnswerWanted(mdns_answer_t*, void*) {
    return 0; // the question only keeps the record coming
}

} // namespace

// The constructor runs under the lock taken here and so must not lock by itself.
std::unique_ptr<Engine> Engine::create() {
    std::lock_guard lock(libraryLock());
    mdns_daemon* daemon = mdnsd_new(QCLASS_IN, 1000);
    if (daemon == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<Engine>(new Engine(daemon));
}

Engine::Engine(mdns_daemon* daemon) : m_daemon(daemon) {
    // The library keeps this address for the engine's whole life, which is why an Engine must
    // never be copied or moved.
    mdnsd_register_receive_callback(m_daemon, &onRecordReceived, &m_onReceive);
}

Engine::~Engine() {
    std::lock_guard lock(libraryLock());
    // Freed in the destructor's body, while m_onReceive and m_answers, to which the library holds
    // pointers, still exist.
    mdnsd_free(m_daemon);
}

void Engine::onReceive(std::function<void(const ReceivedRecord&)> callback) {
    std::lock_guard lock(libraryLock()); // the callback is read inside the engine's steps
    m_onReceive = std::move(callback);
}

void Engine::query(const QByteArray& name, RecordType type,
                   std::function<void(const Answer&)> answer) {
    std::lock_guard lock(libraryLock());
    const int number = static_cast<int>(type);
    if (!answer) {
        mdnsd_query(m_daemon, name.constData(), number, &noAnswerWanted, nullptr);
        return;
    }
    // A list never moves its elements, so the pointer handed over below stays good as more queries
    // are added; a vector could reallocate and leave it dangling.
    m_answers.push_back(std::move(answer));
    mdnsd_query(m_daemon, name.constData(), number, &onAnswer, &m_answers.back());
}

Engine::Record Engine::shared(const QByteArray& name, RecordType type, unsigned long ttl) {
    std::lock_guard lock(libraryLock());
    return mdnsd_shared(m_daemon, name.constData(), static_cast<unsigned short>(type), ttl);
}

void Engine::setHost(Record record, const QByteArray& name) {
    std::lock_guard lock(libraryLock());
    mdnsd_set_host(m_daemon, record, name.constData());
}

void Engine::setSrv(Record record, int port, const QByteArray& target) {
    QByteArray copy = target; // the library takes a writable string
    std::lock_guard lock(libraryLock());
    // Priority and weight are both 0. The port is narrowed to 16 bits, so callers must pass 0 to
    // 65535.
    mdnsd_set_srv(m_daemon, record, 0, 0, static_cast<unsigned short>(port), copy.data());
}

void Engine::setRaw(Record record, const QByteArray& data) {
    std::lock_guard lock(libraryLock());
    // The length is narrowed to 16 bits: `data` may hold at most 65535 bytes.
    mdnsd_set_raw(m_daemon, record, data.constData(), static_cast<unsigned short>(data.size()));
}

void Engine::setAddress(Record record, const QHostAddress& address) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        in_addr ip{};
        ip.s_addr = htonl(address.toIPv4Address());
        std::lock_guard lock(libraryLock());
        mdnsd_set_ip(m_daemon, record, ip);
        return;
    }
    in6_addr ip6{};
    const Q_IPV6ADDR raw = address.toIPv6Address();
    // Both sides hold the 16 bytes in network order, so they are copied without the swap that IPv4
    // needs.
    std::copy(std::begin(raw.c), std::end(raw.c), ip6.s6_addr);
    std::lock_guard lock(libraryLock());
    mdnsd_set_ipv6(m_daemon, record, ip6);
}

void Engine::done(Record record) {
    std::lock_guard lock(libraryLock());
    mdnsd_done(m_daemon, record);
}

// Only prepares the goodbyes: call send() afterwards, before the engine is destroyed, or none goes
// out.
void Engine::shutdown() {
    std::lock_guard lock(libraryLock());
    mdnsd_shutdown(m_daemon);
}

void Engine::receive(int socket) {
    std::lock_guard lock(libraryLock());
    // Reading half of the step only; whatever falls due because of it leaves with the next send().
    // The socket must be non-blocking, or the read would wait with the process-wide lock held.
    mdnsd_step(m_daemon, socket, true, false, nullptr);
}

std::chrono::milliseconds Engine::send(int socket, std::chrono::milliseconds most) {
    // Split into seconds and microseconds: 1500 ms becomes 1 s and 500000 µs.
    timeval due{static_cast<time_t>(most.count() / 1000),
                static_cast<suseconds_t>(most.count() % 1000 * 1000)};
    {
        std::lock_guard lock(libraryLock());
        mdnsd_step(m_daemon, socket, false, true, &due);
    }
    // Fractions of a millisecond are dropped, so 1500 µs gives 1 ms. The clamp then needs `most`
    // to be at least 0; a library wait of 3 s with `most` at 1 s returns 1 s.
    const auto ms = std::chrono::milliseconds(static_cast<long long>(due.tv_sec) * 1000 +
                                              due.tv_usec / 1000);
    return std::clamp(ms, std::chrono::milliseconds(0), most);
}

// The caller owns the returned descriptor and closes it. `error` may be null.
int openSocket(bool fallbackPort, std::string* error) {
    const auto fail = [error](const char* what, int fd) {
        // The message is built before close(), which may overwrite errno.
        if (error) {
            *error = std::string(what) + ": " + std::strerror(errno);
        }
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    };
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return fail("cannot open a UDP socket", fd);
    }
    // Both options count at bind time and so must come first. Their results are ignored; a port
    // that can't be shared shows up as a failed bind.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(kPort);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        // Port 0 lets the kernel choose a free one.
        local.sin_port = 0;
        if (!fallbackPort || ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            return fail("cannot bind UDP port 5353", fd);
        }
    }
    ip_mreq group{};
    group.imr_multiaddr.s_addr = ::inet_addr(kGroup);
    group.imr_interface.s_addr = htonl(INADDR_ANY);
    if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &group, sizeof group) != 0) {
        return fail("cannot join the mDNS group (no multicast route?)", fd);
    }
    // Multicast DNS packets are sent with an IP time to live of 255.
    const unsigned char ttl = 255;
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    // Looped back so that a browser and a responder on the same machine hear each other.
    const unsigned char loop = 1;
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
    return fd;
}

} // namespace zelvo::mdns
