// Fault scenarios of the simulated gateway: their names, parsed from text and written back.
#include "zelvo/sim/gateway.h"

#include <QRegularExpression>

namespace zelvo::sim {

namespace {

// Translates fault scenarios between text and Scenario values, and words the status codes of the
// chunk transfer. The name table serves both directions: toText(Fault) searches it by fault,
// parseScenario by word. toText(const Scenario&) puts the parameter, command and repeat count in
// the order in which parseScenario reads them. A new fault word has to go into the table and also
// into the regular expression in parseScenario, which lists the words itself.
struct FaultName {
    Fault fault;
    const char* name;
};

constexpr FaultName kFaultNames[] = {
    {Fault::None, "none"},
    {Fault::Silent, "silent"},
    {Fault::ShortReply, "short-reply"},
    {Fault::BadUtf8, "bad-utf8"},
    {Fault::NotJson, "not-json"},
    {Fault::ResponseCode, "response"},
    {Fault::RefuseLogin, "refuse-login"},
    {Fault::DropConnection, "drop-connection"},
    {Fault::SlowReply, "slow"},
    {Fault::NoStatus, "no-status"},
    {Fault::KeepOld, "keep-old"},
};

constexpr int kDefaultSlowMs = 1000;

} // namespace

QString toText(Fault fault) {
    for (const auto& f : kFaultNames) {
        if (f.fault == fault) {
            return QString::fromLatin1(f.name);
        }
    }
    // Reached for a fault that has no row in the table; parseScenario does not accept this word.
    return QStringLiteral("unknown");
}

// Fault response with code -1, command 12 and times 1 becomes "response:-1@12x1". A negative
// command or times leaves its part out.
QString toText(const Scenario& s) {
    QString text = toText(s.fault);
    if (s.fault == Fault::ResponseCode) {
        text += QStringLiteral(":%1").arg(s.code);
    } else if (s.fault == Fault::SlowReply) {
        text += QStringLiteral(":%1").arg(s.delayMs);
    } else if (s.fault == Fault::KeepOld) {
        text += QLatin1Char(':') + s.member;
    }
    if (s.command >= 0) {
        text += QStringLiteral("@%1").arg(s.command);
    }
    if (s.times >= 0) {
        text += QStringLiteral("x%1").arg(s.times);
    }
    return text;
}

QString toText(TransferStatus status) {
    switch (status) {
    case TransferStatus::Ok:
        return QStringLiteral("chunk accepted");
    case TransferStatus::BadRequest:
        return QStringLiteral("malformed chunk request");
    case TransferStatus::OutOfOrder:
        return QStringLiteral("chunk out of order");
    case TransferStatus::BadChunkSize:
        return QStringLiteral("chunk of the wrong size");
    case TransferStatus::BadChecksum:
        return QStringLiteral("table checksum does not match");
    }
    return QStringLiteral("unknown transfer status");
}

std::optional<Scenario> parseScenario(const QString& text) {
    // NAME[:PARAM][@CMD][xTIMES]; PARAM is a number, or keep-old's record member name.
    static const QRegularExpression re(QStringLiteral(
        R"(^(none|silent|short-reply|bad-utf8|not-json|response|refuse-login|drop-connection|slow|no-status|keep-old))"
        R"((?:\s*:\s*(-?\d+|[a-z_][a-z0-9_]*))?(?:\s*@\s*(\d+))?(?:\s*x\s*(\d+))?$)"));
    // Trimmed and lower-cased first, so " Slow:250 " matches as "slow:250"; a keep-old member name
    // is lower-cased with the rest.
    const auto m = re.match(text.trimmed().toLower());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    Scenario s;
    const QString name = m.captured(1);
    bool found = false;
    for (const auto& f : kFaultNames) {
        if (name == QLatin1String(f.name)) {
            s.fault = f.fault;
            found = true;
        }
    }
    if (!found) {
        return std::nullopt;
    }
    const QString paramText = m.captured(2);
    const bool hasParam = !paramText.isEmpty();
    bool ok = true;
    if (s.fault == Fault::KeepOld) {
        // Always names its member, and a member name is never a number.
        if (!hasParam || paramText.front().isDigit() || paramText.front() == QLatin1Char('-')) {
            return std::nullopt;
        }
        s.member = paramText;
    } else {
        // The pattern also lets a word through as parameter, so toInt refuses "slow:abc" here, as
        // well as a number too large for int.
        const int param = hasParam ? paramText.toInt(&ok) : 0;
        if (!ok) {
            return std::nullopt;
        }
        switch (s.fault) {
        case Fault::ResponseCode:
            s.code = hasParam ? param : -1;
            break;
        case Fault::SlowReply:
            // "slow:-5" is refused, "slow:250" waits 250 ms and a bare "slow" takes
            // kDefaultSlowMs.
            if (hasParam && param < 0) {
                return std::nullopt;
            }
            s.delayMs = hasParam ? param : kDefaultSlowMs;
            break;
        default:
            if (hasParam) {
                return std::nullopt; // only "response" and "slow" take a value
            }
        }
    }
    // Without "@CMD" the command keeps the default of Scenario. The pattern admits digits alone,
    // so what toInt can still refuse is an overflow.
    if (m.hasCaptured(3) && !m.captured(3).isEmpty()) {
        s.command = m.captured(3).toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    if (m.hasCaptured(4) && !m.captured(4).isEmpty()) {
        s.times = m.captured(4).toInt(&ok);
        // "x0" matches the pattern but is refused here: a repeat count starts at 1.
        if (!ok || s.times < 1) {
            return std::nullopt;
        }
    }
    return s;
}

} // namespace zelvo::sim
