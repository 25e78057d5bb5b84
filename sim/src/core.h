#pragma once
// The gateway's protocol core: its state, the commands and the fault scenarios, apart from
// any transport. Every member function is thread-safe.
#include "zelvo/sim/gateway.h"
#include "zelvo/sim/result.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

namespace zelvo::sim::detail {

enum class LinkKind { Serial, Ws };

// What a transport does with one request.
struct Outcome {
    int command = -1;                   // -1: the request had no command number
    std::vector<QByteArray> messages;   // reply texts without line end; command 11: one per chunk
    Fault transportFault = Fault::None; // Silent, ShortReply, BadUtf8, NotJson or DropConnection
    int delayMs = 0;                    // SlowReply
    bool restart = false;               // the reply is to a restart request
    bool loginAccepted = false;         // command 33 with auth_status 0
};

class GatewayCore {
public:
    // `uptime`: as Options::uptime (empty: the steady clock).
    explicit GatewayCore(std::function<std::chrono::milliseconds()> uptime = {});

    void setState(const ojson& state);
    ojson state() const;

    void setScenarios(const std::vector<Scenario>& scenarios);
    void addScenario(const Scenario& scenario);
    std::vector<Scenario> scenarios() const;

    Result<> openLog(const QString& path);
    std::vector<ojson> requests() const;
    void clearRequests();

    // Records a request that the gateway receives but does not act on.
    void note(LinkKind link, int conn, const QByteArray& raw, const QByteArray& json);
    // Records the request, picks the scenario, applies the command and builds the reply.
    Outcome handle(LinkKind link, int conn, const QByteArray& raw, const QByteArray& json);

    void beginRestart();
    void finishRestart();
    bool restarting() const;
    // Waits, at most `limit`, until no restart is under way; false when one still is.
    bool waitUntilBack(std::chrono::milliseconds limit) const;

private:
    struct Transfer {
        int chunkNum = 0;
        int lastIndex = 0;
        std::string checksum, name, lastData;
        qint64 deviceAddr = 0;
        QByteArray bytes;
        bool complete = false;
    };

    void record(LinkKind link, int conn, const QByteArray& raw, const ojson& request);
    std::optional<Scenario> matchScenario(int command);
    ojson handleCommand(int command, const ojson& arg, bool& restart);
    QDateTime clockNow() const;
    void resetClock(const QDateTime& value);

    ojson cmd12(const ojson& arg);
    ojson cmd14(const ojson& arg);
    ojson cmd20(const ojson& arg);
    ojson cmd22(const ojson& arg);
    ojson cmd27(const ojson& arg);
    ojson cmd33(const ojson& arg);
    ojson cmd34(const ojson& arg);
    ojson cmd37(const ojson& arg);
    ojson cmd38(const ojson& arg);
    std::vector<QByteArray> cmd11Chunks() const;

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_back; // a restart ended
    ojson m_state;
    std::function<std::chrono::milliseconds()> m_uptime;
    QDateTime m_clockBase;                // the gateway clock when it was last set
    std::chrono::milliseconds m_clockSet; // the uptime then
    std::vector<Scenario> m_scenarios;
    std::vector<ojson> m_requests;
    std::unique_ptr<QFile> m_log;
    std::map<std::string, Transfer> m_transfers; // by `Dest`
    bool m_restarting = false;
};

// Helpers shared with the tests of this library.
QByteArray dumpCompact(const ojson& value);
std::vector<int> controllerOrder(const ojson& controllers); // running order by port group

} // namespace zelvo::sim::detail
