// The mDNS browser against the simulated gateway's responder, inside a private network
// namespace (see run-in-netns.sh): what is listed, under which name and address.
#include "zelvo/link/discovery.h"
#include "zelvo/sim/mdns_responder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QFile>
#include <nlohmann/json.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <vector>

namespace zelvo {
namespace {

// Upper bound for anything to show up; found services come within milliseconds.
constexpr int kLimitMs = 10000;

// Resolving may take 1.5 seconds, well below kLimitMs, so a service that does not resolve can
// still be reported before a wait gives up.
Timing discoveryTiming() {
    Timing t;
    t.mdnsResolveTimeout = milliseconds(1500);
    return t;
}

// Does what the device list does with every report, and records it.
class Recorder final : public ServiceListener {
public:
    // Resolves, judges and records under one lock. A test that sees a name in added() therefore
    // also finds its outcome in listed() or errors(), which is why the tests can wait for the
    // count of added() and then read the others without waiting. A verdict other than Listed and
    // NoIpv4 leaves the name in added() alone.
    void add_service(ServiceBrowser& browser, const QString& type, const QString& name) override {
        std::lock_guard lock(m_mutex);
        ListedGateway gateway;
        const ServiceVerdict verdict = judgeService(browser.get_service_info(type, name), &gateway);
        m_added.push_back(name);
        if (verdict == ServiceVerdict::Listed) {
            m_listed.push_back(gateway.line + QLatin1Char('\t') + gateway.address);
        } else if (verdict == ServiceVerdict::NoIpv4) {
            m_errors.push_back(name);
        }
    }
    // Records the name only and does not resolve it again, so listed() keeps the address from the
    // first report.
    void update_service(ServiceBrowser&, const QString&, const QString& name) override {
        std::lock_guard lock(m_mutex);
        m_updated.push_back(name);
    }
    void remove_service(ServiceBrowser&, const QString&, const QString& name) override {
        std::lock_guard lock(m_mutex);
        m_removed.push_back(name);
    }

    QStringList listed() const { return copy(m_listed); }
    QStringList added() const { return copy(m_added); }
    QStringList errors() const { return copy(m_errors); }
    QStringList updated() const { return copy(m_updated); }

private:
    // Takes the list by reference so that the copy is made under the lock; passed by value, it
    // would be copied before the lock is held.
    QStringList copy(const QStringList& list) const {
        std::lock_guard lock(m_mutex);
        return list;
    }
    mutable std::mutex m_mutex;
    QStringList m_added, m_listed, m_errors, m_updated, m_removed;
};

// Sleeps between checks and runs no Qt events, so it suits only conditions that other threads
// bring about or that done() itself moves forward, as the fleet tests do by reading from a
// process.
template <typename Pred> bool waitFor(Pred done, int limitMs = kLimitMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs) {
            return false;
        }
        QThread::msleep(2);
    }
    return true;
}

sim::Announcement announce(const char* instance, const char* address, quint16 port = 80) {
    sim::Announcement a;
    a.instance = QString::fromLatin1(instance);
    a.address = QHostAddress(QString::fromLatin1(address));
    a.port = port;
    return a;
}

// A running search together with the recorder it reports to. It starts on construction, so where a
// Search stands in a test decides whether it begins before or after an announcement.
struct Search {
    Search() {
        StartedBrowser started = mdnsBrowserFactory(discoveryTiming())(
            QString::fromLatin1(kGatewayServiceType), recorder);
        EXPECT_TRUE(started) << (started ? std::string() : started.error().toStdString());
        // EXPECT_TRUE does not leave the constructor, so after a failed start browser stays null.
        if (started)
            browser = std::move(*started);
    }
    // Declared before browser, so it is destroyed after it: the browser holds a reference to the
    // recorder and must go first.
    Recorder recorder;
    std::unique_ptr<ServiceBrowser> browser;
};

// The caller has to keep the returned pointer for as long as the service should answer, even if it
// never uses it again, as with other and later below.
std::unique_ptr<sim::MdnsResponder> respond(const sim::Announcement& a) {
    auto responder = std::make_unique<sim::MdnsResponder>();
    const sim::Result<> started = responder->start(a);
    // The text after << is evaluated only when the check fails, so error() is read only for a
    // failed start.
    EXPECT_TRUE(started) << started.error().toStdString();
    return responder;
}

TEST(Discovery, GatewaysAreListedByNameWithTheirOwnAddresses) {
    auto first = respond(announce("ZELVO-0042", "127.0.0.1"));
    auto second = respond(announce("ZELVO-0043", "127.0.0.2", 8123));
    auto other = respond(announce("zelvo-printer", "127.0.0.3"));
    Search search;
    // Waits for all three services, the printer included. Its absence from the list then means
    // that it was judged and passed over, not that it had yet to be heard.
    ASSERT_TRUE(waitFor([&] { return search.recorder.added().size() == 3; }))
        << search.recorder.added().join(QLatin1Char(' ')).toStdString();
    QStringList listed = search.recorder.listed();
    // Answers may arrive in either order, so the lines are sorted before the comparison.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("ZELVO-0042\t127.0.0.1"),
                                   QStringLiteral("ZELVO-0043\t127.0.0.2:8123")}));
    EXPECT_TRUE(search.recorder.errors().isEmpty());
}

TEST(Discovery, ServiceWithoutIpv4IsAnErrorAndLaterOnesStillCount) {
    auto v6only = respond(announce("ZELVO-V6", "::1"));
    Search search;
    // Announced after the search began, so it shows that a failed service does not end the search.
    auto later = respond(announce("ZELVO-0044", "127.0.0.4"));
    ASSERT_TRUE(waitFor([&] { return search.recorder.added().size() == 2; }));
    EXPECT_EQ(search.recorder.listed(), QStringList{QStringLiteral("ZELVO-0044\t127.0.0.4")});
    // Errors hold the full service name with its type, while a listed line holds the bare instance
    // name.
    EXPECT_EQ(search.recorder.errors(), QStringList{QStringLiteral("ZELVO-V6._http._tcp.local.")});
}

TEST(Discovery, ChangedAnnouncementIsReportedAsAnUpdateOnly) {
    auto gateway = respond(announce("ZELVO-0042", "127.0.0.1"));
    Search search;
    // The first details must be resolved before the change, or the changed ones could be the first
    // ones seen.
    ASSERT_TRUE(waitFor([&] { return search.recorder.listed().size() == 1; }));
    gateway->change(announce("ZELVO-0042", "127.0.0.9", 8080));
    ASSERT_TRUE(waitFor([&] { return !search.recorder.updated().isEmpty(); }));
    EXPECT_EQ(search.recorder.added().size(), 1) << "still one service";
    // The details first resolved are what the listener may still ask for.
    const auto info = search.browser->get_service_info(
        QString::fromLatin1(kGatewayServiceType), QStringLiteral("ZELVO-0042._http._tcp.local."));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->ipv4, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(info->port, 80);
}

TEST(Discovery, AStoppedSearchReportsNothingMore) {
    // Only its browser is stopped below; the recorder lives on and can be asked at the end.
    Search stopped;
    stopped.browser.reset(); // stopped before anything was announced
    auto gateway = respond(announce("ZELVO-0042", "127.0.0.1"));
    // A search still running hears the gateway; the stopped one would have heard the same
    // announcement and answers, yet reports nothing.
    Search running;
    ASSERT_TRUE(waitFor([&] { return running.recorder.listed().size() == 1; }));
    EXPECT_TRUE(stopped.recorder.added().isEmpty());
}

} // namespace
} // namespace zelvo

#ifdef ZELVO_CLI_PATH
namespace zelvo {
namespace {

// The outcome of one command line run. A status of -1 stands for a run that did not exit normally,
// which no expected exit code matches.
struct CliRun {
    int status = -1;
    QString out, err;
};

// Runs the discover command and blocks until it ends. The seconds have to stay below kLimitMs, as
// the command uses up its whole search time.
CliRun discover(int seconds) {
    QProcess p;
    p.setProgram(QStringLiteral(ZELVO_CLI_PATH));
    p.setArguments(
        {QStringLiteral("discover"), QStringLiteral("--seconds"), QString::number(seconds)});
    p.start();
    EXPECT_TRUE(p.waitForFinished(kLimitMs));
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

TEST(DiscoverCommand, OneLinePerGatewayAndANoteWhenThereIsNone) {
    {
        // Run before any responder exists. Finding nothing still counts as success: exit code 0
        // and an empty standard output, with the possible causes on standard error only.
        const CliRun none = discover(1);
        EXPECT_EQ(none.status, 0);
        EXPECT_EQ(none.out, QString());
        for (const char* cause : {"subnet", "VLAN", "5353", "network adapter"}) {
            EXPECT_TRUE(none.err.contains(QLatin1String(cause))) << none.err.toStdString();
        }
    }
    auto first = respond(announce("ZELVO-0042", "127.0.0.1"));
    auto second = respond(announce("ZELVO-0043", "127.0.0.2", 8123));
    auto other = respond(announce("Printer", "127.0.0.3"));
    // Ample time for every answer also on a loaded machine; the command always takes all of it.
    const CliRun found = discover(3);
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    QStringList lines = found.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("ZELVO-0042\t127.0.0.1"),
                                  QStringLiteral("ZELVO-0043\t127.0.0.2:8123")}));
    // With gateways found, the note about causes must not appear.
    EXPECT_EQ(found.err, QString());
}

// The lines come in natural order of the names, whatever order the answers came in.
TEST(DiscoverCommand, NamesInNaturalOrder) {
    // Keeps the four responders answering while the command runs. They are announced as 10, 2, 1,
    // 9, and a plain text sort would give 1, 10, 2, 9, so neither order passes for the natural
    // one.
    std::vector<std::unique_ptr<sim::MdnsResponder>> responders;
    responders.push_back(respond(announce("ZELVO-10", "127.0.0.10")));
    responders.push_back(respond(announce("ZELVO-2", "127.0.0.2")));
    responders.push_back(respond(announce("ZELVO-1", "127.0.0.1")));
    responders.push_back(respond(announce("ZELVO-9", "127.0.0.9", 8123)));
    const CliRun found = discover(3);
    EXPECT_EQ(found.status, 0) << found.err.toStdString();
    // Compared unsorted and as a whole, final line break included.
    EXPECT_EQ(found.out.toStdString(), "ZELVO-1\t127.0.0.1\n"
                                       "ZELVO-2\t127.0.0.2\n"
                                       "ZELVO-9\t127.0.0.9:8123\n"
                                       "ZELVO-10\t127.0.0.10\n");
}

} // namespace
} // namespace zelvo

#ifdef ZELVO_SIM_PATH
namespace zelvo {
namespace {

// A simulated fleet announced by mDNS, each member under its own name and plant: fleet
// --discover takes every listed gateway, all logged in to the one plant given.
TEST(FleetCommand, DiscoverTakesEveryListedGatewayWithTheOnePlant) {
    QProcess sim;
    sim.setProgram(QStringLiteral(ZELVO_SIM_PATH));
    sim.setArguments({QStringLiteral("--fleet"), QStringLiteral("3"), QStringLiteral("--mdns"),
                      QStringLiteral("ZELVO-FLEET")});
    sim.start();
    ASSERT_TRUE(sim.waitForStarted(kLimitMs));
    QByteArray printed;
    // Each read drains what the simulator has printed, so the pieces are added up until three
    // "mdns: " lines are there. Only then is the fleet announced and the command worth starting.
    ASSERT_TRUE(waitFor([&] {
        sim.waitForReadyRead(50);
        printed += sim.readAllStandardOutput();
        return printed.count("mdns: ") == 3;
    })) << printed.toStdString();

    QTemporaryDir dir;
    const QString passwords = dir.filePath(QStringLiteral("passwords"));
    QFile f(passwords);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Narrowed to the owner after open() has created the file and before the password is written
    // to it.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write("Plant 2\tsecret-2\n");
    f.close();

    QProcess p;
    p.setProgram(QStringLiteral(ZELVO_CLI_PATH));
    p.setArguments({QStringLiteral("fleet"), QStringLiteral("status"), QStringLiteral("--discover"),
                    QStringLiteral("3"), QStringLiteral("--plant"), QStringLiteral("Plant 2"),
                    QStringLiteral("--passwords"), passwords, QStringLiteral("--json")});
    p.start();
    EXPECT_TRUE(p.waitForFinished(kLimitMs));
    // The simulator has to run until the command is done, since the command logs in to its
    // gateways.
    sim.terminate();
    sim.waitForFinished(kLimitMs);
    // The login fits just one of the three gateways, and a single failure is enough for exit code
    // 1.
    EXPECT_EQ(p.exitCode(), 1) << p.readAllStandardError().toStdString();
    // With exceptions turned off, text that is not JSON gives a discarded value, which fails the
    // is_array() check below instead of throwing.
    const auto report = nlohmann::ordered_json::parse(p.readAllStandardOutput().toStdString(),
                                                      nullptr, false);
    ASSERT_TRUE(report.is_array() && report.size() == 3) << report.dump();
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(report[i]["name"], "ZELVO-FLEET-" + std::to_string(i + 1));
        EXPECT_EQ(report[i]["plant"], "Plant 2");
        // Indexes start at 0 and names at 1, so i == 1 is ZELVO-FLEET-2, the member whose plant is
        // "Plant 2".
        EXPECT_EQ(report[i]["ok"], i == 1) << report[i].dump();
    }
    EXPECT_EQ(report[1]["device_name"], "Gateway 2");
}

// Ten and more gateways found: listed GW-2 before GW-10, each text line showing the name the
// gateway was found under.
TEST(FleetCommand, DiscoveredGatewaysInNaturalOrderWithTheirNames) {
    // Has to be ten or more: up to nine, a plain text sort and the natural order agree.
    constexpr int kFleet = 11;
    QProcess sim;
    sim.setProgram(QStringLiteral(ZELVO_SIM_PATH));
    sim.setArguments({QStringLiteral("--fleet"), QString::number(kFleet), QStringLiteral("--mdns"),
                      QStringLiteral("ZELVO-FLEET")});
    sim.start();
    ASSERT_TRUE(sim.waitForStarted(kLimitMs));
    QByteArray printed;
    ASSERT_TRUE(waitFor([&] {
        sim.waitForReadyRead(50);
        printed += sim.readAllStandardOutput();
        return printed.count("mdns: ") == kFleet;
    })) << printed.toStdString();

    QTemporaryDir dir;
    const QString passwords = dir.filePath(QStringLiteral("passwords"));
    QFile f(passwords);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    f.write("Plant 10\tsecret-10\n");
    f.close();

    QProcess p;
    p.setProgram(QStringLiteral(ZELVO_CLI_PATH));
    p.setArguments({QStringLiteral("fleet"), QStringLiteral("status"), QStringLiteral("--discover"),
                    QStringLiteral("3"), QStringLiteral("--plant"), QStringLiteral("Plant 10"),
                    QStringLiteral("--passwords"), passwords});
    p.start();
    EXPECT_TRUE(p.waitForFinished(kLimitMs));
    sim.terminate();
    sim.waitForFinished(kLimitMs);
    // Ten of the eleven logins fail, hence exit code 1, yet each gateway still gets its line
    // below.
    EXPECT_EQ(p.exitCode(), 1) << p.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), kFleet) << lines.join(QLatin1Char('\n')).toStdString();
    for (int k = 1; k <= kFleet; ++k) {
        const QString& line = lines[k - 1];
        // ADDRESS  PLANT  NAME  ...: the name as its own column, padded to the longest one.
        const QStringList columns = line.split(QStringLiteral("  "), Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 3) << line.toStdString();
        // Splitting at two spaces keeps "Plant 10" whole. Padding can leave one space over: a name
        // one character short of the longest is followed by three, and the third starts the next
        // column, so columns are trimmed.
        EXPECT_EQ(columns[1].trimmed(), QStringLiteral("Plant 10")) << line.toStdString();
        EXPECT_EQ(columns[2].trimmed(), QStringLiteral("ZELVO-FLEET-%1").arg(k))
            << line.toStdString();
        // The device name appears only where the login worked, which is the tenth gateway.
        EXPECT_EQ(line.contains(QStringLiteral("Gateway 10")), k == 10) << line.toStdString();
    }
}

} // namespace
} // namespace zelvo
#endif
#endif
