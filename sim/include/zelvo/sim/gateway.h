#pragma once
// A simulated gateway: a stateful peer answering the command set over a pseudo-terminal
// and a WebSocket endpoint, with named fault scenarios. Runs on a thread of its own so a
// test may block on the link while the gateway answers.
#include <QHostAddress>
#include <QString>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace zelvo::sim {

using ojson = nlohmann::ordered_json;

enum class Fault {
    None,
    Silent,          // never answers (serial: no echo either)
    ShortReply,      // reply line of 2 bytes ("\r\n")
    BadUtf8,         // reply holds invalid UTF-8
    NotJson,         // reply is not JSON
    ResponseCode,    // status replies carry `code` instead of 0
    RefuseLogin,     // command 33 answers auth_status 1
    DropConnection,  // the connection (or serial reply) is dropped before the reply
    SlowReply,       // replies come after `delayMs`
};

struct Scenario {
    Fault fault = Fault::None;
    int command = -1;  // -1: every command; else only this command number
    int code = -1;     // for ResponseCode
    int times = -1;    // how many replies it affects; -1: until changed
    int delayMs = 0;   // for SlowReply
};

// "silent", "short-reply", "bad-utf8", "not-json", "response:-1@37", "refuse-login",
// "drop-connection", "slow:200", optionally with "@CMD" and "x N" (times), e.g. "short-reply@13x1".
std::optional<Scenario> parseScenario(const QString& text);

struct Options {
    bool serial = true;            // open a pty
    bool websocket = true;         // listen for WebSocket connections
    QHostAddress wsAddress = QHostAddress::LocalHost;
    quint16 wsPort = 0;            // 0: any free port
    QString stateFile;             // empty: the built-in gateway
    QString logFile;               // empty: no log file (requests are still kept in memory)
};

class SimulatedGateway {
public:
    explicit SimulatedGateway(Options options = {});
    ~SimulatedGateway();
    SimulatedGateway(const SimulatedGateway&) = delete;
    SimulatedGateway& operator=(const SimulatedGateway&) = delete;

    bool start(QString* error = nullptr); // starts the thread and the endpoints
    void stop();

    QString ptyPath() const;   // the slave side, for the tool to open
    quint16 wsPort() const;
    QString wsUrl() const;     // ws://127.0.0.1:PORT/websocket/setup_connect.cgi

    void setScenario(const Scenario& scenario); // thread-safe, takes effect at once
    void clearScenario();

    // Every request received, in order: {"link":"serial"|"ws","conn":N,"request":<parsed or
    // raw text>}. `conn` numbers WebSocket connections from 1; serial lines use 0.
    std::vector<ojson> requests() const;
    void clearRequests();

    ojson state() const;          // a copy of the whole gateway state
    void setState(const ojson& state);
    static ojson defaultState();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zelvo::sim
