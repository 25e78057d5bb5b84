// The simulated gateway's core: its state, scenarios and request log, and each request
// turned into its reply.
#include "core.h"

#include "command_values.h"

#include "zelvo/link/json_read.h"

namespace zelvo::sim::detail {

namespace {

// Takes request text from a transport, logs it, lets a fault scenario step in, runs the command
// against one JSON state object and returns an Outcome that the transport carries out. The public
// methods of GatewayCore lock m_mutex; the private helpers here do not lock and count on the
// caller holding it, so calling a public method from a helper would deadlock. The gateway clock is
// stored as a base time plus an uptime reading and worked out on demand. beginRestart and
// finishRestart bracket a restart, and waitUntilBack sleeps until the second one signals m_back.
ojson statusReply(int cmd, int code) {
    return ojson{{"cmd", cmd}, {"response", code}};
}
ojson authReply(int cmd, int status) {
    return ojson{{"cmd", cmd}, {"arg", {{"auth_status", status}}}};
}

// These two commands report their result in arg.auth_status; a plain status goes in response. A
// forced error code has to use the matching shape.
bool isAuthCommand(int cmd) {
    return cmd == 33 || cmd == 34;
}

// A request read once, as the tool's replies are: nesting and size bounded before anything is
// built. Nothing when it is not JSON or passes those bounds.
std::optional<ojson> readRequest(const QByteArray& text) {
    JsonRead read = readJson(std::string_view(text.constData(), static_cast<size_t>(text.size())));
    return std::move(read.value);
}

// Puts `before`'s value of every `member` found in `now` (at any depth, on the same path) back
// in place; a member that `before` lacked is taken out again.
void keepOldMember(ojson& now, const ojson& before, const std::string& member) {
    if (now.is_object() && before.is_object()) {
        if (now.contains(member)) {
            if (before.contains(member)) {
                now[member] = before[member];
            } else {
                now.erase(member);
            }
        }
        for (auto& [key, value] : now.items()) {
            // The member itself was settled above, so the descent skips it. Keys that are new in
            // `now` have no old value to compare with.
            if (key != member && before.contains(key)) {
                keepOldMember(value, before[key], member);
            }
        }
    } else if (now.is_array() && before.is_array()) {
        // Elements are paired by index, not by content, and the longer array's extra elements stay
        // as they are.
        for (size_t i = 0; i < now.size() && i < before.size(); ++i) {
            keepOldMember(now[i], before[i], member);
        }
    }
}

// How the log keeps a request: its JSON, or else the text as received.
ojson logged(const std::optional<ojson>& request, const QByteArray& text) {
    return request ? *request : ojson(text.toStdString());
}

} // namespace

// Indent -1 keeps the text on one line, which the log needs for its one entry per line. The
// replace handler turns invalid UTF-8 into the replacement character; the default handler would
// throw, and a logged request may hold any bytes.
QByteArray dumpCompact(const ojson& value) {
    return QByteArray::fromStdString(
        value.dump(-1, ' ', false, nlohmann::detail::error_handler_t::replace));
}

GatewayCore::GatewayCore(std::function<std::chrono::milliseconds()> uptime)
    : m_uptime(uptime ? std::move(uptime) : [] {
          // The steady clock does not jump when the host's time is changed, so neither does the
          // simulated clock.
          return std::chrono::duration_cast<std::chrono::milliseconds>(
              std::chrono::steady_clock::now().time_since_epoch());
      }) {
    // Runs after m_uptime is initialised, because setState reaches resetClock, which calls it.
    setState(SimulatedGateway::defaultState());
}

// Both values must be taken together: clockNow adds the uptime passed since m_clockSet to
// m_clockBase.
void GatewayCore::resetClock(const QDateTime& value) {
    m_clockBase = value;
    m_clockSet = m_uptime();
}

// For example, a base of 14:07:09 set at uptime 5000 ms gives 14:07:12 at uptime 8000 ms.
QDateTime GatewayCore::clockNow() const {
    return m_clockBase.addMSecs((m_uptime() - m_clockSet).count());
}

// Replaces the whole state and repairs its shape, so that the command handlers can index these
// sections without checking. Scenarios, the request log and a restart under way are not touched.
void GatewayCore::setState(const ojson& state) {
    std::lock_guard lock(m_mutex);
    m_state = state.is_object() ? state : ojson::object();
    for (const char* key : {"system", "clock", "plant", "network", "cloud", "internet"}) {
        if (!m_state.contains(key) || !m_state[key].is_object()) {
            m_state[key] = ojson::object();
        }
    }
    if (!m_state.contains("controllers") || !m_state["controllers"].is_array()) {
        m_state["controllers"] = ojson::array();
    }
    if (!m_state.contains("received_tables") || !m_state["received_tables"].is_array()) {
        m_state["received_tables"] = ojson::array();
    }
    // Command 35 puts this member into its reply as it stands, so it has to exist even when no
    // plant file was given.
    if (!m_state.contains("plant_file") || !m_state["plant_file"].is_string()) {
        m_state["plant_file"] = "";
    }
    QDateTime clock;
    const ojson& c = m_state["clock"];
    if (isString(c, "rtc_value")) {
        clock = parseClock(c["rtc_value"].get<std::string>());
    }
    if (!clock.isValid()) {
        const QDateTime now = QDateTime::currentDateTime();
        // The host's local date and time are relabelled as UTC. The digits stay those of the local
        // clock, and adding milliseconds later never crosses a daylight saving change.
        clock = QDateTime(now.date(), now.time(), Qt::UTC);
    }
    resetClock(clock);
    // Half-finished transfers belong to the state just replaced.
    m_transfers.clear();
}

ojson GatewayCore::state() const {
    std::lock_guard lock(m_mutex);
    // m_state keeps the rtc_value that was last stored, so the running time is written into the
    // copy only.
    ojson copy = m_state;
    copy["clock"]["rtc_value"] = formatClock(clockNow());
    return copy;
}

void GatewayCore::setScenarios(const std::vector<Scenario>& scenarios) {
    std::lock_guard lock(m_mutex);
    m_scenarios.clear();
    for (const auto& s : scenarios) {
        // A scenario with times 0 must not enter the list: matchScenario counts down only values
        // above zero, so a stored 0 would match without end.
        if (s.fault != Fault::None && s.times != 0) {
            m_scenarios.push_back(s);
        }
    }
}

void GatewayCore::addScenario(const Scenario& scenario) {
    std::lock_guard lock(m_mutex);
    if (scenario.fault != Fault::None && scenario.times != 0) {
        m_scenarios.push_back(scenario);
    }
}

std::vector<Scenario> GatewayCore::scenarios() const {
    std::lock_guard lock(m_mutex);
    return m_scenarios;
}

Result<> GatewayCore::openLog(const QString& path) {
    // The file is opened before the lock is taken, and m_log changes only on success. A failed
    // call therefore leaves an earlier log in use.
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        return Failure{
            QStringLiteral("cannot write the log file %1: %2").arg(path, file->errorString())};
    }
    std::lock_guard lock(m_mutex);
    m_log = std::move(file);
    return {};
}

std::vector<ojson> GatewayCore::requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void GatewayCore::clearRequests() {
    std::lock_guard lock(m_mutex);
    m_requests.clear();
}

// The caller holds m_mutex. The entry is kept in memory whether or not a log file is open.
void GatewayCore::record(LinkKind link, int conn, const QByteArray& raw, const ojson& request) {
    ojson entry{{"link", link == LinkKind::Serial ? "serial" : "ws"},
                {"conn", conn},
                {"request", request},
                {"raw", raw.toStdString()}};
    if (m_log) {
        m_log->write(dumpCompact(entry) + '\n');
        // Flushed after each entry, so that a reader of the file sees a request without waiting
        // for a buffer to fill.
        m_log->flush();
    }
    // The move empties `entry`, so it must come after the write to the file.
    m_requests.push_back(std::move(entry));
}

// The first fitting scenario in list order wins, and picking it uses up one of its times. With
// times 2 the first match leaves 1 and the second removes it; a negative count never runs out.
std::optional<Scenario> GatewayCore::matchScenario(int command) {
    for (auto it = m_scenarios.begin(); it != m_scenarios.end(); ++it) {
        // A negative command in the scenario fits any request, including one without a usable
        // command number.
        if (it->command >= 0 && it->command != command) {
            continue;
        }
        if (it->fault == Fault::RefuseLogin && command != 33) {
            continue;
        }
        // Copied before the erase below, which destroys the element that `it` points to.
        Scenario s = *it;
        if (it->times > 0 && --it->times == 0) {
            m_scenarios.erase(it);
        }
        return s;
    }
    return std::nullopt;
}

void GatewayCore::beginRestart() {
    std::lock_guard lock(m_mutex);
    m_restarting = true;
    m_transfers.clear();
}

void GatewayCore::finishRestart() {
    {
        std::lock_guard lock(m_mutex);
        m_restarting = false;
        ojson& sys = m_state["system"];
        // The clock runs on through a restart, so this is the simulated time at which the gateway
        // came back.
        sys["reset_time"] = formatClock(clockNow());
        // A count of 17 becomes 18; a missing or non-integer count becomes 1.
        sys["boot_count"] = (isInt(sys, "boot_count") ? sys["boot_count"].get<int64_t>() : 0) + 1;
    }
    // Signalled after the lock is released, so a woken waiter need not block on the mutex again.
    m_back.notify_all();
}

bool GatewayCore::restarting() const {
    std::lock_guard lock(m_mutex);
    return m_restarting;
}

bool GatewayCore::waitUntilBack(std::chrono::milliseconds limit) const {
    std::unique_lock lock(m_mutex);
    // The condition is tested before sleeping, so this returns at once when no restart is under
    // way. The wait releases m_mutex, which lets finishRestart take it.
    return m_back.wait_for(lock, limit, [this] { return !m_restarting; });
}

// Uses up no scenario and leaves the state alone.
void GatewayCore::note(LinkKind link, int conn, const QByteArray& raw, const QByteArray& json) {
    std::lock_guard lock(m_mutex);
    record(link, conn, raw, logged(readRequest(json), json));
}

// The order matters: the request is logged first, even when a fault then swallows it, and a
// scenario is chosen before the command can change anything. The lock is held throughout, so no
// other caller sees a command half applied.
Outcome GatewayCore::handle(LinkKind link, int conn, const QByteArray& raw,
                            const QByteArray& json) {
    std::lock_guard lock(m_mutex);
    Outcome out;
    const std::optional<ojson> request = readRequest(json);
    record(link, conn, raw, logged(request, json));
    if (request && request->is_object() && isInt(*request, "cmd")) {
        const auto cmd = (*request)["cmd"].get<int64_t>();
        // Numbers outside 0 to 65535 are treated like a missing one: 70000 gives -1 and does not
        // wrap into another command.
        out.command = (cmd >= 0 && cmd <= 0xFFFF) ? static_cast<int>(cmd) : -1;
    }

    const auto scenario = matchScenario(out.command);
    std::optional<int> forcedCode;
    std::optional<std::string> keptMember;
    if (scenario) {
        switch (scenario->fault) {
        case Fault::Silent:
        case Fault::ShortReply:
        case Fault::BadUtf8:
        case Fault::NotJson:
        case Fault::DropConnection:
            // The request never got through to the gateway: nothing is applied.
            out.transportFault = scenario->fault;
            return out;
        case Fault::RefuseLogin:
            // matchScenario offers this fault to command 33 only, so the number can be fixed here.
            // loginAccepted stays false.
            out.messages.push_back(dumpCompact(authReply(33, 1)));
            return out;
        case Fault::NoStatus:
            out.messages.push_back(dumpCompact(ojson{{"cmd", out.command}}));
            return out;
        case Fault::ResponseCode:
            if (scenario->code != 0) {
                // A failed command changes nothing.
                const int cmd = out.command;
                out.messages.push_back(dumpCompact(isAuthCommand(cmd)
                                                       ? authReply(cmd, scenario->code)
                                                       : statusReply(cmd, scenario->code)));
                return out;
            }
            // With code 0 the command does run, and a failure in `response` is reported as
            // success. Replies to 33 and 34 have no such member and keep their own status.
            forcedCode = 0;
            break;
        case Fault::SlowReply:
            out.delayMs = scenario->delayMs;
            break;
        case Fault::KeepOld:
            keptMember = scenario->member.toStdString();
            break;
        case Fault::None:
            break;
        }
    }

    // Checked after the scenarios, so a fault can also hit a request without a command. The reply
    // has no cmd because there is none to echo.
    if (out.command < 0) {
        out.messages.push_back(dumpCompact(ojson{{"response", -1}}));
        return out;
    }
    // Returns before the old-value and forced-code steps, which do not apply to this read; a
    // slow-reply delay is still in `out`.
    if (out.command == 11) {
        out.messages = cmd11Chunks();
        return out;
    }
    // The request can be dereferenced here: a command of 0 or more was set only after it parsed as
    // an object. A missing arg reaches the handlers as null.
    const ojson arg = request->contains("arg") ? (*request)["arg"] : ojson();
    // A gateway that answers a write as usual yet keeps one old value: only a read-back finds it.
    const std::optional<ojson> before = keptMember ? std::optional<ojson>(m_state) : std::nullopt;
    ojson reply = handleCommand(out.command, arg, out.restart);
    if (before) {
        // Runs after the reply was built, so the reply still reports the write as the handler
        // judged it.
        keepOldMember(m_state, *before, *keptMember);
    }
    if (forcedCode && reply.contains("response")) {
        reply["response"] = *forcedCode;
    }
    if (out.command == 33) {
        // The WebSocket side uses this flag to decide whether the connection may ask for more.
        out.loginAccepted = reply["arg"]["auth_status"] == 0;
    }
    out.messages.push_back(dumpCompact(reply));
    return out;
}

// Reads build their reply straight from m_state, and writes return a number that is wrapped as a
// status. `restart` is only set here, never acted on, because the reply has to leave before the
// connection drops.
ojson GatewayCore::handleCommand(int cmd, const ojson& arg, bool& restart) {
    switch (cmd) {
    case 10:
        return recordReply(cmd, m_state["system"]);
    case 13: {
        // A copy, so that reading the time does not alter the stored clock section.
        ojson clock = m_state["clock"];
        clock["rtc_value"] = formatClock(clockNow());
        return recordReply(cmd, clock);
    }
    case 19:
        return recordReply(cmd, m_state["plant"]);
    case 21:
        return recordReply(cmd, m_state["network"]);
    case 26:
        return recordReply(cmd, m_state["cloud"]);
    case 30: {
        const ojson& net = m_state["internet"];
        return statusReply(cmd, isInt(net, "status") ? net["status"].get<int>() : -1);
    }
    case 35:
        return recordReply(cmd, ojson{{"plant_file", m_state["plant_file"]}});
    case 36:
        // A gateway without Modbus settings answers with a failure, not a record.
        if (m_state.contains("modbus") && m_state["modbus"].is_object()) {
            return recordReply(cmd, m_state["modbus"]);
        }
        return statusReply(cmd, -1);
    case 12:
        return statusReply(cmd, cmd12(arg).get<int>());
    case 14:
        return statusReply(cmd, cmd14(arg).get<int>());
    case 20:
        return statusReply(cmd, cmd20(arg).get<int>());
    case 22:
        return statusReply(cmd, cmd22(arg).get<int>());
    case 27:
        return statusReply(cmd, cmd27(arg).get<int>());
    case 31:
        // The type is checked before the value is fetched, since get<bool> throws on another type.
        // A false or missing flag is answered with -1.
        if (arg.is_object() && isBool(arg, "emulate_hard_reset") &&
            arg["emulate_hard_reset"].get<bool>()) {
            restart = true;
            return statusReply(cmd, 0);
        }
        return statusReply(cmd, -1);
    case 33:
        return authReply(cmd, cmd33(arg).get<int>());
    case 34:
        return authReply(cmd, cmd34(arg).get<int>());
    case 37:
        return statusReply(cmd, cmd37(arg).get<int>());
    case 38:
        return statusReply(cmd, cmd38(arg).get<int>());
    default:
        return statusReply(cmd, -1);
    }
}

} // namespace zelvo::sim::detail
