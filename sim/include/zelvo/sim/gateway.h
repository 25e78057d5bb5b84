#pragma once
// A simulated gateway: a stateful peer answering the command set over a pseudo-terminal
// and a WebSocket endpoint, with named fault scenarios. Runs on a thread of its own so a
// test may block on the link while the gateway answers.
#include "zelvo/sim/result.h"

#include <QHostAddress>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace zelvo::sim {

using ojson = nlohmann::ordered_json;

enum class Fault {
    None,
    Silent,         // never answers (serial: no echo either)
    ShortReply,     // reply line of 2 bytes ("\r\n")
    BadUtf8,        // reply holds invalid UTF-8 (WebSocket: sent as a binary message)
    NotJson,        // reply is not JSON
    ResponseCode,   // status replies carry `code` instead of 0
    RefuseLogin,    // command 33 answers auth_status 1
    DropConnection, // the connection (or serial reply) is dropped before the reply
    SlowReply,      // replies come after `delayMs`
    NoStatus,       // a JSON object without `response` (nor `arg`): the request is not applied
    KeepOld,        // answered as usual, but the state keeps its old value of `member`
};

struct Scenario {
    Fault fault = Fault::None;
    int command = -1;    // -1: every command; else only this command number
    int code = -1;       // for ResponseCode
    int times = -1;      // how many replies it affects; -1: until changed
    int delayMs = 0;     // for SlowReply
    QString member = {}; // for KeepOld: the record member whose old value the write leaves in place

    bool operator==(const Scenario&) const = default;
};

// "silent", "short-reply", "bad-utf8", "not-json", "response:-1@37", "refuse-login",
// "drop-connection", "slow:200", "no-status", "keep-old:dns@22", optionally with "@CMD" and "xN"
// (times), e.g. "short-reply@13x1". "none" gives Fault::None. Anything else: nullopt.
std::optional<Scenario> parseScenario(const QString& text);
// The scenario as parseScenario reads it back.
QString toText(const Scenario& scenario);
QString toText(Fault fault);

// Codes of the status reply to command 38 (profile and language table chunks).
enum class TransferStatus {
    Ok = 0,
    BadRequest = -1,  // members missing or of the wrong type, unknown `Dest`, bad Base64
    OutOfOrder = 2,   // not the chunk that was due (index, count, checksum or target changed)
    BadChunkSize = 3, // empty, above 200 bytes, or a short chunk before the last
    BadChecksum = 4,  // the reassembled table does not match `checksum`
};
QString toText(TransferStatus status);

struct Options {
    bool serial = true;    // open a pty
    bool websocket = true; // listen for WebSocket connections
    QHostAddress wsAddress = QHostAddress::LocalHost;
    quint16 wsPort = 0;              // 0: any free port
    QString stateFile;               // empty: the built-in gateway
    QString logFile;                 // empty: no log file (requests are still kept in memory)
    QString ptyLink;                 // non-empty: a symbolic link to the pty made at start
    int restartMs = 2000;            // how long a restart (command 31) keeps the gateway away
    std::vector<Scenario> scenarios; // active from the start
    // Time run since any fixed start: the gateway's clock runs with it. Empty: the steady
    // clock; a test gives its own and moves it on by hand. Called on the gateway's thread.
    std::function<std::chrono::milliseconds()> uptime;
};

class SimulatedGateway {
public:
    explicit SimulatedGateway(Options options = {});
    ~SimulatedGateway();
    SimulatedGateway(const SimulatedGateway&) = delete;
    SimulatedGateway& operator=(const SimulatedGateway&) = delete;

    // Starts the thread and the endpoints; a failure says why they could not start. Needs a
    // QCoreApplication. Calling it on a running gateway does nothing and succeeds.
    Result<> start();
    void stop(); // idempotent; the destructor calls it

    QString ptyPath() const; // the slave side, for the tool to open
    quint16 wsPort() const;
    QString wsUrl() const; // ws://127.0.0.1:PORT/websocket/setup_connect.cgi

    // Scenarios are checked in order; the first one matching a request applies to it.
    // All of these are thread-safe and take effect with the next request.
    void setScenario(const Scenario& scenario); // replaces every active scenario
    void setScenarios(const std::vector<Scenario>& scenarios);
    void addScenario(const Scenario& scenario);
    void clearScenario();
    std::vector<Scenario> scenarios() const; // what is still active (times not used up)

    // Every request received, in order: {"link":"serial"|"ws","conn":N,"request":<parsed or
    // raw text>,"raw":<exact text received>}. `conn` numbers WebSocket connections from 1;
    // serial lines use 0. The serial `raw` runs from "js " to the line end included.
    std::vector<ojson> requests() const;
    void clearRequests();

    ojson state() const; // a copy of the whole gateway state (clock as of now)
    void setState(const ojson& state);
    static ojson defaultState();
    // Reads a gateway state from a JSON object in a file, within the bounds the tool reads a
    // reply in (size, nesting, number of values); a failure names the file and the fault.
    static Result<ojson> loadStateFile(const QString& path);

    bool restarting() const; // between a restart request and the gateway coming back
    // Waits, at most `limit`, for a restart under way to end; false when it has not.
    bool waitUntilBack(std::chrono::milliseconds limit) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Gateway `number` (from 1) of a simulated fleet: its own plant name, password, device name and
// MAC address, so that a run over the fleet tells its gateways apart.
struct FleetMember {
    QString plant;      // "Plant N"
    QString password;   // "secret-N"
    QString deviceName; // "Gateway N"
    QString macAddress; // "3C:71:BF:00:00:0N", N in hexadecimal
};
FleetMember fleetMember(int number);
// `base` (a whole gateway state) with the member's plant name, password, device name and MAC.
ojson fleetMemberState(ojson base, int number);

} // namespace zelvo::sim
