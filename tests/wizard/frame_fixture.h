#pragma once
// What the window tests share: answered dialogs, an observed end of the process, a simulated
// gateway on a pseudo-terminal behind an injected port list, and bounded waits.
#include "zelvo/link/ports.h"
#include "zelvo/sim/gateway.h"
#include "wizard/kit/dialogs.h"
#include "wizard/shell/mainwindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace zelvo::wizard::frametest {

inline bool onGuiThread() {
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Answers boxes from a script and records each one, with the thread it was shown on.
class AnsweringDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind;
        QString title;
        QString text;
        bool onGui = false;
        QString detail; // beneath the text of a detailed box
        // The button Enter presses (questions only).
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    };

    void warning(const QString& title, const QString& text) override {
        add("warning", title, text);
    }
    void error(const QString& title, const QString& text) override { add("error", title, text); }
    void detailedError(const QString& title, const QString& text, const QString& detail) override {
        add("error", title, text, detail);
    }
    void information(const QString& title, const QString& text) override {
        add("information", title, text);
    }
    bool okCancel(const QString& title, const QString& text, Consequence consequence) override {
        add("okCancel", title, text, {}, defaultButtonOf(consequence));
        std::lock_guard lock(m_mutex);
        if (okAnswers.empty()) {
            return true;
        }
        const bool answer = okAnswers.front();
        okAnswers.pop_front();
        return answer;
    }
    QString openFile(const QString& title, const QString&) override {
        add("openFile", title, {});
        return nextFile();
    }
    QString saveFile(const QString& title, const QString& proposed, const QString&) override {
        add("saveFile", title, proposed);
        return nextFile();
    }

    std::vector<Shown> shown() const {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }
    std::deque<bool> okAnswers;      // empty: OK
    std::deque<QString> fileAnswers; // empty: the chooser is cancelled
    // Runs as each box is shown, to look at the rest of the screen at that moment.
    std::function<void()> whenShown;

private:
    QString nextFile() {
        std::lock_guard lock(m_mutex);
        if (fileAnswers.empty()) {
            return {};
        }
        QString answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
    void add(const char* kind, const QString& title, const QString& text,
             const QString& detail = {},
             QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
        {
            std::lock_guard lock(m_mutex);
            m_shown.push_back(
                {QString::fromLatin1(kind), title, text, onGuiThread(), detail, defaultButton});
        }
        if (whenShown) {
            whenShown();
        }
    }
    mutable std::mutex m_mutex;
    std::vector<Shown> m_shown;
};

// Stands in for the end of the process.
struct EndRecorder {
    std::atomic<int> calls{0};
    std::atomic<int> status{-1};
    std::atomic<bool> immediately{false};
    std::atomic<bool> onGui{false};

    EndProcess hook() {
        return [this](int s, EndMode mode) {
            status = s;
            immediately = mode == EndMode::Immediately;
            onGui = onGuiThread();
            ++calls;
        };
    }
};

// Handles events until `done` holds; `limitMs` is an upper bound only.
template <typename Pred> bool waitUntil(Pred done, int limitMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

inline const QString kGatewayHardwareId =
    QStringLiteral("USB VID:PID=0483:5740 SER=SIM LOCATION=1-1");

// A simulated gateway, started on the pseudo-terminal, the WebSocket or both; started() and
// error() say how the start went.
class StartedGateway {
public:
    bool started() const { return m_started; }
    QString error() const { return m_error; }
    sim::SimulatedGateway& gateway() { return *m_gateway; }

protected:
    StartedGateway(bool serial, bool websocket, std::optional<int> restartMs = {}) {
        sim::Options options;
        options.serial = serial;
        options.websocket = websocket;
        if (restartMs) {
            options.restartMs = *restartMs;
        }
        m_gateway = std::make_unique<sim::SimulatedGateway>(options);
        const sim::Result<> started = m_gateway->start();
        m_started = started.ok();
        m_error = started.error();
    }

    std::unique_ptr<sim::SimulatedGateway> m_gateway;

private:
    bool m_started = false;
    QString m_error;
};

// A simulated gateway answering on a pseudo-terminal only.
class SerialGateway : public StartedGateway {
public:
    SerialGateway() : StartedGateway(true, false) {}
    // With a restart (command 31) that keeps it away for `restartMs` only.
    explicit SerialGateway(int restartMs) : StartedGateway(true, false, restartMs) {}

    // The port list a computer with this gateway plugged in would show.
    FixedPortEnumerator ports() const {
        const QString pty = m_gateway->ptyPath();
        return FixedPortEnumerator({{QStringLiteral("ttyACM0"), QStringLiteral("Simulated gateway"),
                                     kGatewayHardwareId, pty}});
    }

    // The command numbers the gateway received, in order.
    std::vector<int> commands() const {
        std::vector<int> out;
        for (const auto& entry : m_gateway->requests()) {
            const auto& request = entry["request"];
            if (request.is_object() && request.contains("cmd")) {
                out.push_back(request["cmd"].get<int>());
            }
        }
        return out;
    }
};

// A simulated gateway answering on a WebSocket on 127.0.0.1 only.
class NetworkGateway : public StartedGateway {
public:
    NetworkGateway() : StartedGateway(false, true) {}
    // "127.0.0.1:PORT", as the device list or the address field holds it.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_gateway->wsPort()); }
    // The gateway as a search would find it.
    ServiceInfo service(const QString& instance = QStringLiteral("ZELVO-SIM")) const {
        return {instance + QStringLiteral("._http._tcp.local."), QStringLiteral("127.0.0.1"),
                m_gateway->wsPort()};
    }
};

// Options with shrunk waits, answered dialogs and an observed end.
inline StartupOptions testOptions(const PortEnumerator& ports, Dialogs& dialogs,
                                  EndRecorder& end, QStringList* console = nullptr) {
    StartupOptions options;
    options.ports = &ports;
    options.dialogs = &dialogs;
    options.timing = Timing::shrunk(20);
    options.timing.serialSilence = std::chrono::milliseconds(5); // never speaks unasked
    options.waits = WizardTiming::shrunk(100);
    options.endProcess = end.hook();
    // No test searches the real network: the device list stays empty unless a test lists
    // its own gateways.
    options.browse = fixedBrowserFactory({});
    options.openUrl = [](const QUrl&) {};
    if (console) {
        options.console = [console](const QString& line) { console->append(line); };
    } else {
        options.console = [](const QString&) {};
    }
    return options;
}

} // namespace zelvo::wizard::frametest
