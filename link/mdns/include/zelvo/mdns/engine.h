#pragma once
// The one way into libmdnsd: its record engine behind a process-wide lock, and the UDP socket
// that hears the mDNS group. Shared by the browser and the simulated gateway's responder.
#include <QByteArray>
#include <QHostAddress>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <string>

struct mdns_daemon;
struct mdns_record;

namespace zelvo::mdns {

inline constexpr unsigned short kPort = 5353;
inline constexpr const char* kGroup = "224.0.0.251";

// The record types the tool uses (their DNS numbers).
enum class RecordType : unsigned short { A = 1, Ptr = 12, Txt = 16, Aaaa = 28, Srv = 33 };

// A record as it came in, before the engine caches it.
struct ReceivedRecord {
    QByteArray name;
    RecordType type{};
    unsigned long ttl = 0;
    QByteArray target; // SRV: the host
    int port = 0;      // SRV
    QHostAddress ipv4; // A
};

// An answer to a question: for a PTR question, the name it points to.
struct Answer {
    QByteArray name;
    unsigned long ttl = 0;
};

// One libmdnsd engine. libmdnsd keeps state of its own across engines (a message buffer
// among others), so every call of every engine of the process, its callbacks included, runs
// under one lock. The callbacks therefore must not call back into any engine.
class Engine {
public:
    using Record = mdns_record*;

    // nullptr when libmdnsd cannot make an engine.
    static std::unique_ptr<Engine> create();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Querying.
    void onReceive(std::function<void(const ReceivedRecord&)> callback);
    // Asks for a record; the engine repeats the question while it is unanswered. `answer`,
    // when given, hears each answer.
    void query(const QByteArray& name, RecordType type,
               std::function<void(const Answer&)> answer = {});

    // Publishing shared records (announced at once, without the probing of unique ones).
    Record shared(const QByteArray& name, RecordType type, unsigned long ttl);
    void setHost(Record record, const QByteArray& name);
    void setSrv(Record record, int port, const QByteArray& target);
    void setRaw(Record record, const QByteArray& data);
    void setAddress(Record record, const QHostAddress& address); // A or AAAA
    void done(Record record);
    // Sends the goodbyes (a time to live of zero) at the next sending step.
    void shutdown();

    // Reads what arrived on `socket` (answers, questions) and answers it.
    void receive(int socket);
    // Sends what is due on `socket`; returns how long until more is due, at most `most`.
    std::chrono::milliseconds send(int socket, std::chrono::milliseconds most);

private:
    explicit Engine(mdns_daemon* daemon);

    mdns_daemon* const m_daemon;
    std::function<void(const ReceivedRecord&)> m_onReceive;
    std::list<std::function<void(const Answer&)>> m_answers; // kept for the engine's pointers
};

// A non-blocking UDP socket on port 5353 (shared with every other responder or browser of
// the machine) that hears the mDNS group. When `fallbackPort` and 5353 cannot be had, an
// ephemeral port still gets the answers to this socket's own queries. -1 and `error` when
// the group cannot be joined (no multicast route).
int openSocket(bool fallbackPort, std::string* error);

} // namespace zelvo::mdns
