#pragma once
// The device link: one serial port or a WebSocket gateway, one exchange at a time.
//
// A dedicated link thread owns the transports. Every exchange runs on that thread, one at a
// time (that queue is the link lock).
//
// Every exchange, blocking or asynchronous, gives one Reply: the gateway's reply text, or
// the LinkFailure that kept it from coming. Steps that give no text (login, snapshot read)
// give the LinkFailure alone, None meaning done; opening a port gives its PortOpenError.
//
// What a page may call from where:
// - Blocking calls (WriteCmd, readControllers, login, WsDeviceDiscover, ReadDeviceUSB,
//   openSerialPath, InitSerial) are for button actions and page changes on the GUI thread,
//   or for threads of one's own. A GUI-thread caller waits in a local event loop that keeps
//   painting but takes no user input.
// - During that wait the GUI thread still runs timers, the results of the asynchronous
//   calls and queued calls. Such code must not start a blocking exchange: it would run
//   inside another exchange's wait, and is refused (the process stops with a message, in
//   every build, so a test finds it). It may start asynchronous calls (WriteCmdAsync,
//   readControllersAsync); they queue behind the exchange under way.
// - Asynchronous calls are the polls: reads that may be sent again. A blocking exchange goes
//   ahead of polls still queued, and over the network it cuts a poll's exchange under way short
//   (that poll is sent again after it, and its caller hears only of that second reply), so a
//   button never waits for a poll. Each blocking exchange over the network is over one reply
//   time-out after it was asked for, its turn and its connection included.
// - The link thread itself (the fatal handler of an asynchronous call runs there) must not
//   start a blocking exchange either; that is refused the same way.
// - Once the link has shut down, every call fails at once with LinkFailure::LinkClosed; an
//   asynchronous call still queued then is answered with it, or dropped with its context.
// - snapshot() and its records belong to the GUI thread.
#include "zelvo/link/failure.h"
#include "zelvo/link/ports.h"
#include "zelvo/link/snapshot.h"
#include "zelvo/link/timing.h"
#include "zelvo/link/trace.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zelvo {

// Fatal link faults: FatalFault::SerialLink (serial exchange failed three times) and
// FatalFault::Snapshot (snapshot does not decode). The application installs a handler that
// shows the fault and ends the process; the link itself never shows or exits anything.
// The handler runs on the thread that made the blocking call, after the link is free
// again; for the asynchronous calls it runs on the link thread. It may be called from any
// thread, so it must hand the message over to the GUI thread and must not start another
// blocking exchange itself.
using FatalHandler = std::function<void(FatalFault fault)>;

// What a blocking call waits for, so that the window can say so while it takes long.
struct LinkWait {
    enum class Kind {
        Other,          // nothing the gateway is asked (a port opened, a setting changed)
        Command,        // one command and its reply
        ControllerList, // the controller list, every chunk of it
        Login,          // the network login with the snapshot read
    };
    Kind kind = Kind::Other;
    int command = -1;                  // Command: its number (-1 when the request names none)
    std::chrono::milliseconds upTo{0}; // the longest it may take; 0 for Other
    // Login: the longest any one of its steps (the connection, each reply) may take; the whole
    // of it is seldom near `upTo`.
    std::chrono::milliseconds eachStep{0};
    // Command: try `attempt` of `attempts` its caller makes when a try gets no usable reply.
    int attempt = 1;
    int attempts = 1;
};

// Which try of a read its caller repeats when a try gets no usable reply.
struct Attempt {
    int number = 1;
    int of = 1;
};

class Link {
public:
    explicit Link(Timing timing = {});
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    void setFatalHandler(FatalHandler handler);
    void setConsole(ConsoleSink console);
    // Every request and reply from now on also goes to `trace` (null: no trace). Blocking.
    void setTrace(std::shared_ptr<Trace> trace);
    const Timing& timing() const;

    // Called on the GUI thread as a blocking call starts there (true) and once it is over
    // (false), with what it waits for, so the window can show that it waits; never for other
    // threads' calls. Blocking calls do not nest, so the calls come in pairs. Set it on the GUI
    // thread.
    using BusyHook = std::function<void(bool busy, const LinkWait& wait)>;
    void setBusyHook(BusyHook hook);

    // --- serial link ---
    // Enumerates, picks the gateway's port, opens it at 115200 baud with DTR/RTS,
    // asserts break, reads a line (asserts break again when it came back empty). Says why
    // the port did not open: NoGatewayPort when no port is the gateway's, fault None when
    // it is open.
    PortOpenError InitSerial(const PortEnumerator& ports);
    // Opens and prepares one given port the same way (a device path or a pty).
    PortOpenError openSerialPath(const QString& path);
    bool serialOpen() const;

    // --- dispatch ---
    // Serial while its port is open, else one fresh WebSocket connection to globaluri.
    // Serial: the lock held over three tries; FatalFault::SerialLink after the third.
    Reply WriteCmd(const QByteArray& json);
    // The same, as try `attempt` of a read the caller repeats: the busy hook hears which.
    Reply WriteCmd(const QByteArray& json, Attempt attempt);
    // Same, on the link thread, result delivered on `context`'s thread (polls). When
    // `context` is destroyed before the reply arrives, `done` is not called. Meant to be
    // called on `context`'s thread; from another thread the result still arrives, by a
    // queued call.
    void WriteCmdAsync(const QByteArray& json, QObject* context, std::function<void(Reply)> done);
    // The controller list (command 11, every chunk joined) over whichever link is open.
    Reply readControllers();
    // The same for the controllers poll, its result queued back like WriteCmdAsync's.
    void readControllersAsync(QObject* context, std::function<void(Reply)> done);

    // --- network link ---
    // Login (command 33) and the snapshot on the same connection, in the order
    // 13, 10, 19, 21, 30, 26, 11 + chunks. Says what happened: None (accepted, snapshot
    // texts stored), LoginRefused, or what kept the login from taking place.
    LinkFailure login(const QUrl& uri, const QString& loginName, const QString& loginPassword);
    // The same login; true when the exchange took place (accepted or refused). A refused
    // login leaves Jcmd19Ln empty.
    bool WsDeviceDiscover(const QUrl& uri, const QString& loginName, const QString& loginPassword);
    QUrl globaluri() const;

    // --- snapshot ---
    // Two discarded line reads, then 26, 10, 19, 11, 21, 13 over the serial port, then
    // ReadDevice. A failed exchange has gone to FatalFault::SerialLink.
    LinkFailure ReadDeviceUSB();
    // Parses the raw texts: None; LoginRefused (nothing changed); or Undecodable, after
    // FatalFault::Snapshot went to the handler.
    LinkFailure ReadDevice();
    // The process-wide records. Read and change them on the GUI thread only.
    DeviceSnapshot& snapshot();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zelvo
