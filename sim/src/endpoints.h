#pragma once
// The gateway's two transports, living on the gateway thread: the serial line protocol on
// the master side of a pseudo-terminal and the WebSocket endpoint.
#include "core.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <map>

class QSocketNotifier;
class QTcpServer;
class QTcpSocket;
class QWebSocket;
class QWebSocketServer;

namespace zelvo::sim::detail {

inline constexpr const char* kWsPath = "/websocket/setup_connect.cgi";

class Endpoints : public QObject {
    Q_OBJECT
public:
    Endpoints(GatewayCore& core, Options options);
    ~Endpoints() override;

    // Both run on the gateway thread.
    Result<> startAll();
    void stopAll();

    QString ptyPath() const { return m_ptyPath; }
    quint16 wsPort() const { return m_wsPort; }

private:
    // serial
    Result<> openPty();
    void closePty();
    void onSerialReadable();
    void processSerialLine(const QByteArray& line);
    void enqueueSerial(const QByteArray& bytes, int delayMs, bool restartAfter);
    void pumpSerial();
    void flushSerial();

    // WebSocket
    Result<> listenWs();
    void onTcpConnection();
    void checkHandshake(QTcpSocket* socket);
    void onWsConnection();
    void onWsMessage(QWebSocket* socket, const QByteArray& data);
    void sendWs(QWebSocket* socket, const Outcome& outcome);

    void startRestart();
    void finishRestart();

    enum class Stage { Fresh, LoggedIn, Refused, Served };
    struct Conn {
        int id = 0;
        Stage stage = Stage::Fresh;
    };

    GatewayCore& m_core;
    Options m_options;

    int m_master = -1;
    int m_slave = -1; // kept open so the tool may close and reopen the port
    QString m_ptyPath;
    bool m_madeLink = false;
    QSocketNotifier* m_readNotifier = nullptr;
    QSocketNotifier* m_writeNotifier = nullptr;
    QByteArray m_serialIn;
    QByteArray m_serialOut;
    struct Pending {
        QByteArray bytes;
        qint64 due = 0;
        bool restartAfter = false;
    };
    std::deque<Pending> m_serialQueue;
    QTimer* m_serialTimer = nullptr;
    QElapsedTimer m_monotonic;

    QTcpServer* m_tcp = nullptr;
    QWebSocketServer* m_wsServer = nullptr;
    quint16 m_wsPort = 0;
    int m_nextConn = 1;
    std::map<QWebSocket*, Conn> m_conns;
    QTimer* m_restartTimer = nullptr;
};

} // namespace zelvo::sim::detail
