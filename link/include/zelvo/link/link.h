#pragma once
// The device link: one serial port or a WebSocket gateway, one exchange at a time.
//
// A dedicated link thread owns the transports. Every exchange runs on that thread, one at a
// time (that queue is the link lock).
//
// What a page may call from where:
// - Blocking calls (WriteCmd, ReadLineUSB, WsWrite, WsReadCmd11Asinc, WsDeviceDiscover,
//   ReadDeviceUSB, readSerialLine, openSerialPath, InitSerial) are for button actions and
//   page changes on the GUI thread, or for threads of one's own. A GUI-thread caller waits
//   in a local event loop that keeps painting but takes no user input.
// - During that wait the GUI thread still runs timers, the results of the asynchronous
//   calls and queued calls. Such code must not start a blocking exchange: it would run
//   inside another exchange's wait, and is refused (the process stops with a message, in
//   every build, so a test finds it). It may start asynchronous calls (WriteCmdAsync,
//   readControllersAsync); they queue behind the exchange under way.
// - The link thread itself (the fatal handler of an asynchronous call runs there) must not
//   start a blocking exchange either; that is refused the same way.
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
#include <functional>
#include <memory>
#include <optional>

namespace zelvo {

// Fatal link faults: "Fatal Error 1" (serial exchange failed three times) and
// "Fatal Error 2" (snapshot does not decode). The application installs a handler that
// shows the message and ends the process; the link itself never shows or exits anything.
// The handler runs on the thread that made the blocking call, after the link is free
// again; for the asynchronous calls it runs on the link thread. It may be called from any
// thread, so it must hand the message over to the GUI thread and must not start another
// blocking exchange itself.
using FatalHandler = std::function<void(const QString& message)>;

using Reply = std::optional<QString>; // nullopt: no reply (the failure was reported)

// One exchange with the reason when no reply came.
struct CommandResult {
    Reply reply;
    LinkFailure failure = LinkFailure::None;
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

    // Called on the GUI thread as a blocking exchange starts there (true) and once it is over
    // (false), so the window can show that it waits; never for other threads' exchanges.
    // Blocking exchanges do not nest, so the calls come in pairs. Set it on the GUI thread.
    void setBusyHook(std::function<void(bool busy)> hook);

    // --- serial link ---
    // Enumerates, picks the gateway's port, opens it at 115200 baud with DTR/RTS,
    // asserts break, reads a line (asserts break again when it came back empty). When the
    // gateway's port was found but did not open, `why` (if given) says which and why;
    // otherwise its fault is None.
    bool InitSerial(const PortEnumerator& ports, PortOpenError* why = nullptr);
    // Opens and prepares one given port the same way (a device path or a pty).
    bool openSerialPath(const QString& path, PortOpenError* why = nullptr);
    bool serialOpen() const;
    // One exchange: the lock held over three tries; "Fatal Error 1" after the third.
    Reply ReadLineUSB(const QByteArray& requestLine);
    // One raw line read (used by the serial snapshot read's two discarded lines).
    QByteArray readSerialLine();

    // --- dispatch ---
    // Serial while its port is open, else one fresh WebSocket connection to globaluri.
    Reply WriteCmd(const QByteArray& json);
    // The same exchange, telling why no reply came.
    CommandResult sendCommand(const QByteArray& json);
    // Same, on the link thread, result delivered on `context`'s thread (polls). When
    // `context` is destroyed before the reply arrives, `done` is not called. Meant to be
    // called on `context`'s thread; from another thread the result still arrives, by a
    // queued call.
    void WriteCmdAsync(const QByteArray& json, QObject* context, std::function<void(Reply)> done);
    // The controllers poll: command 11 over whichever link is open, result queued back.
    void readControllersAsync(QObject* context, std::function<void(Reply)> done);

    // --- network link ---
    // Login (command 33) and the snapshot on the same connection, in the order
    // 13, 10, 19, 21, 30, 26, 11 + chunks. Returns false when the exchange could not take
    // place (no connection, time-out, reply not JSON); a refused login returns true with
    // an empty Jcmd19Ln.
    bool WsDeviceDiscover(const QUrl& uri, const QString& loginName, const QString& loginPassword);
    // The same login, telling what happened: None (accepted, snapshot texts stored),
    // LoginRefused, or what kept the login from taking place.
    LinkFailure login(const QUrl& uri, const QString& loginName, const QString& loginPassword);
    Reply WsWrite(const QByteArray& json);
    Reply WsReadCmd11Asinc();
    QUrl globaluri() const;

    // --- snapshot ---
    // Two discarded line reads, then 26, 10, 19, 11, 21, 13 through ReadLineUSB, then
    // ReadDevice.
    bool ReadDeviceUSB();
    // Parses the raw texts; false on a refused login (nothing changed) or, after
    // "Fatal Error 2" went to the handler, on an undecodable snapshot.
    bool ReadDevice();
    // The process-wide records. Read and change them on the GUI thread only.
    DeviceSnapshot& snapshot();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zelvo
