// The apply sequence over the link, with its stop rules.
#include "zelvo/settings/apply.h"

namespace zelvo::settings {

QString toText(ApplyStep step) {
    switch (step) {
    case ApplyStep::Controller:
        return QStringLiteral("controller write (command 12)");
    case ApplyStep::Modbus:
        return QStringLiteral("Modbus write (command 37)");
    case ApplyStep::Clock:
        return QStringLiteral("clock write (command 14)");
    case ApplyStep::Network:
        return QStringLiteral("network write (command 22)");
    case ApplyStep::Restart:
        return QStringLiteral("restart (command 31)");
    }
    return {};
}

QString toText(StepOutcome outcome) {
    switch (outcome) {
    case StepOutcome::Ok:
        return QStringLiteral("confirmed");
    case StepOutcome::Refused:
        return QStringLiteral("refused by the gateway (response -1)");
    case StepOutcome::Unconfirmed:
        return QStringLiteral("not confirmed (no status reply)");
    case StepOutcome::NotRead:
        return QStringLiteral("sent");
    }
    return {};
}

QString ApplyResult::message() const {
    switch (end) {
    case ApplyEnd::Done:
        return QStringLiteral("Done!");
    case ApplyEnd::Restarted:
        return QStringLiteral("Application restart!");
    case ApplyEnd::Stopped:
        break;
    }
    if (stoppedAt && stoppedAt->step == ApplyStep::Modbus)
        return QStringLiteral("Error writing modbus parameters");
    // Reached by a stop at a controller or the network write; the clock and restart steps are not
    // judged and so cannot stop the sequence.
    return QStringLiteral("Error writing device configuration");
}

namespace {

// A status reply's verdict. Anything that is not a status reply cannot confirm the write.
StepOutcome statusOutcome(const Reply& reply) {
    if (!reply)
        return StepOutcome::Unconfirmed;
    // With exceptions turned off, bad JSON comes back as a discarded value instead of throwing.
    const ojson value = ojson::parse(reply->toStdString(), nullptr, false);
    if (value.is_discarded() || !value.is_object())
        return StepOutcome::Unconfirmed;
    const auto it = value.find("response");
    if (it == value.end() || !it->is_number_integer())
        return StepOutcome::Unconfirmed;
    // -1 is the one refusal; another integer, such as 0 or 5, confirms. A "response" of 0.0 or "0"
    // has already been turned away above as unconfirmed.
    return it->get<long long>() == -1 ? StepOutcome::Refused : StepOutcome::Ok;
}

} // namespace

ApplyResult apply(Link& link, const ApplyPlan& plan, const ApplyHooks& hooks) {
    ApplyResult result;
    DeviceSnapshot& snap = link.snapshot();

    // The edits go into the link's own snapshot before anything is sent, because the controller
    // requests below are built from it. A stop does not take them out again.
    result.invalidComPorts = copyRows(snap.Jcmd11Full, plan.rows);
    for (int index : result.invalidComPorts)
        if (hooks.invalidComPort)
            hooks.invalidComPort(index);

    // Sends one request; returns false when the sequence must stop.
    const auto exchange = [&](ApplyStep step, int index, const QByteArray& request,
                              bool statusRead) {
        // The request is sent while the report is being built. An outcome left at NotRead does not
        // count as a stop, so an exchange with statusRead false returns true even when its reply
        // failed.
        StepReport report{step, index, request, link.WriteCmd(request), StepOutcome::NotRead};
        if (statusRead)
            report.outcome = statusOutcome(report.reply);
        // The hook also sees the report that stops the sequence.
        if (hooks.step)
            hooks.step(report);
        if (report.outcome == StepOutcome::Refused || report.outcome == StepOutcome::Unconfirmed) {
            result.end = ApplyEnd::Stopped;
            result.stoppedAt = report;
            return false;
        }
        return true;
    };

    // Controllers go first, one command 12 per entry, whether or not it was edited. A stop sends
    // nothing to undo the writes before it.
    const int count = static_cast<int>(snap.Jcmd11Full.entries.size());
    for (int i = 0; i < count; ++i) {
        const QByteArray request = wireBytes(UpdateDevice(snap.Jcmd11Full, i, kEraseNone, 0));
        if (!exchange(ApplyStep::Controller, i, request, true))
            return result;
    }
    if (plan.modbus && !exchange(ApplyStep::Modbus, -1, configureModbus(*plan.modbus), true))
        return result;

    snap.deltatime = 0; // the gateway is given the computer's time
    const QDateTime now = hooks.now ? hooks.now() : QDateTime::currentDateTime();
    exchange(ApplyStep::Clock, -1, clockWrite(plan.clock, now.toLocalTime()), false);

    if (!exchange(ApplyStep::Network, -1, ConfigureIP(plan.network), true))
        return result;

    // Without Modbus settings there is no restart, and the network write is the last request.
    if (!plan.modbus) {
        result.end = ApplyEnd::Done;
        return result;
    }
    exchange(ApplyStep::Restart, -1,
             wireBytes(makeCommand(31, ojson{{"emulate_hard_reset", true}})), false);
    // Reached even if the restart got no reply, since that reply is not judged.
    result.end = ApplyEnd::Restarted;
    return result;
}

} // namespace zelvo::settings
