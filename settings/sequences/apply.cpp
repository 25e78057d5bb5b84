// The apply sequence over the link, with its stop rules.
#include "settings/sequences/apply.h"

#include "zelvo/link/record.h"

#include <QCoreApplication>

namespace zelvo::settings {

// Sends an apply plan to the gateway step by step and turns the outcome into words for the
// installer. The run works on the link's snapshot: requests are built from its records, the plan's
// rows are copied into its controller list, and the plant record read back replaces the old one.
// Each exchange becomes a StepReport that goes to the step hook, and a refused or unconfirmed one
// ends the run and is kept in the result. The text functions then build the message from that kept
// report, so they need no link. Order matters, because later steps rely on records that earlier
// ones changed.
int commandOf(ApplyStep step) {
    switch (step) {
    case ApplyStep::PlantFile:
        return 34;
    case ApplyStep::Plant:
        return 20;
    case ApplyStep::Cloud:
        return 27;
    case ApplyStep::PlantRead:
        return 19;
    case ApplyStep::Controller:
        return 12;
    case ApplyStep::Modbus:
        return 37;
    case ApplyStep::Clock:
        return 14;
    case ApplyStep::Network:
        return 22;
    case ApplyStep::Restart:
        return 31;
    }
    // Reached only with a value outside the enum. The switch has no default, so a compiler can
    // warn when a new step lacks its command.
    return -1;
}

// The name is looked up by command number, so a step's words follow whatever commandOf gives for
// it.
QString toText(ApplyStep step) {
    return commandName(commandOf(step));
}

QString toText(StepOutcome outcome) {
    switch (outcome) {
    case StepOutcome::Ok:
        return QCoreApplication::translate("apply", "confirmed");
    case StepOutcome::Refused:
        return QCoreApplication::translate("apply", "refused by the gateway (response -1)");
    case StepOutcome::Unconfirmed:
        return QCoreApplication::translate("apply", "not confirmed (no status reply)");
    case StepOutcome::AuthRefused:
        return QCoreApplication::translate("apply",
                                           "refused by the gateway (wrong plant name or password)");
    case StepOutcome::NotRead:
        return QCoreApplication::translate("apply", "sent");
    }
    return {};
}

QString ApplyResult::message() const {
    switch (end) {
    case ApplyEnd::Done:
        // modbusUnread is set only where the sequence ends without a Modbus write, so it is looked
        // at under Done alone.
        if (modbusUnread)
            return QCoreApplication::translate(
                       "apply", "Done, except Modbus: its settings could not be read (%1), so "
                                "they were not written and the gateway was not restarted.")
                .arg(toText(*modbusUnread));
        return QCoreApplication::translate("apply", "Done!");
    case ApplyEnd::Restarted:
        return QCoreApplication::translate("apply", "Application restart!");
    case ApplyEnd::Stopped:
        break;
    }
    // Only these two steps have a warning of their own; a stop at another step gets the general
    // text below.
    if (stoppedAt && stoppedAt->step == ApplyStep::Modbus)
        return QCoreApplication::translate("apply", "Error writing modbus parameters");
    if (stoppedAt && stoppedAt->step == ApplyStep::PlantFile)
        return QCoreApplication::translate("apply", "Wrong password or name");
    return QCoreApplication::translate("apply", "Error writing device configuration");
}

QString ApplyResult::line() const {
    // An interrupted run is Stopped with no stoppedAt, so there is no step to describe and the
    // message stands alone.
    if (end != ApplyEnd::Stopped || !stoppedAt)
        return message();
    return QStringLiteral("%1: %2").arg(message(), describe(*stoppedAt));
}

namespace {

// A status reply's verdict. Anything that is not a status reply cannot confirm the write.
StepOutcome statusOutcome(const Reply& reply) {
    // A code other than -1 confirms the write: 0 and 5 both give Ok, while a reply without a code
    // gives Unconfirmed.
    const auto code = responseCode(reply);
    if (!code)
        return StepOutcome::Unconfirmed;
    return *code == -1 ? StepOutcome::Refused : StepOutcome::Ok;
}

} // namespace

QString describe(const StepReport& report) {
    QString step = toText(report.step);
    // The index counts from 0 and the text from 1: index 2 reads "for controller 3".
    if (report.step == ApplyStep::Controller)
        step += QCoreApplication::translate("apply", " for controller %1").arg(report.index + 1);
    QString outcome = toText(report.outcome);
    // No reply at all: the link's reason says why, which a missing status cannot.
    if (report.outcome == StepOutcome::Unconfirmed && !report.reply)
        outcome = QCoreApplication::translate("apply", "not confirmed (no reply: %1)")
                      .arg(toText(report.reply.failure()));
    if (report.authStatus)
        outcome += QStringLiteral(", auth_status %1").arg(*report.authStatus);
    // These words are the whole answer except for a refused plant file, where they become the
    // reason inside a longer sentence.
    const QString words = step + QLatin1Char(' ') + outcome;
    if (report.step != ApplyStep::PlantFile || report.outcome != StepOutcome::AuthRefused)
        return words;
    // The upload went with the name and password of the plant the file names, once the gateway
    // held that plant: what is left is a file that is not that plant's.
    return QCoreApplication::translate(
               "apply", "the gateway refused the plant file for plant \"%1\": %2. Check that "
                        "the plant file is the one of plant \"%1\" (a backup of it made with "
                        "its secrets), or take \"plant_file\" out of the settings file to "
                        "restore the rest.")
        .arg(report.plantName, words);
}

ApplyResult apply(Link& link, const ApplyPlan& plan, const ApplyHooks& hooks) {
    ApplyResult result;
    DeviceSnapshot& snap = link.snapshot();
    // Runs before keepGoing is first asked, so it is called even when the run then ends without an
    // exchange.
    if (hooks.beforeFirstWrite)
        hooks.beforeFirstWrite();

    // True (and the sequence ended) when the caller wants no further exchange.
    const auto interrupted = [&] {
        if (!hooks.keepGoing || hooks.keepGoing())
            return false;
        // Ends the run without touching what was already sent: earlier writes stay in the gateway.
        result.end = ApplyEnd::Stopped;
        result.interrupted = true;
        return true;
    };
    // Takes the report after the exchange and returns true when the sequence must end. The hook
    // runs first, so it also sees the failing step.
    const auto stop = [&](const StepReport& report) {
        if (hooks.step)
            hooks.step(report);
        if (report.outcome == StepOutcome::Ok || report.outcome == StepOutcome::NotRead)
            return false;
        result.end = ApplyEnd::Stopped;
        result.stoppedAt = report;
        return true;
    };
    // The upload authenticates with the plant's name and password, which the gateway takes
    // only while it holds that plant: a replacement gateway gets it from the plant write first.
    const auto uploadPlantFileStep = [&] {
        if (interrupted())
            return false;
        const PlantFileUpload& upload = *plan.plantFile;
        // The values follow StepReport's field order, so a field moved there must be moved here
        // too. The outcome starts as Unconfirmed and stays so when the upload yields no
        // auth_status.
        StepReport report{ApplyStep::PlantFile, -1, {}, {}, StepOutcome::Unconfirmed, {},
                          upload.plantName};
        const Result<long long> auth =
            uploadPlantFile(link, upload.plantName, upload.plantPassword, upload.bytes);
        if (auth) {
            report.authStatus = *auth;
            report.outcome = *auth == 0 ? StepOutcome::Ok : StepOutcome::AuthRefused;
        }
        // The sense turns round here: stop() says true to end, while this step and exchange() say
        // true to go on.
        return !stop(report);
    };
    // Plant and cloud go as a pair: with only one of them in the plan, neither is written.
    const bool plantWritten = plan.plant && plan.cloud;
    // Decided before any write, while snap.Jcmd19 is still the record last read. If the gateway
    // holds plant A and the file belongs to plant B, the upload waits for the plant write; without
    // a plant write it goes out at once.
    const bool uploadAfterPlant =
        plan.plantFile && plantWritten &&
        makesNewPlant(
            snap.Jcmd19,
            PlantIdentity{plan.plantFile->plantName, plan.plantFile->plantPassword, {}, {}, {}});
    if (plan.plantFile && !uploadAfterPlant && !uploadPlantFileStep())
        return result;
    if (plantWritten) {
        // "Save Config." with these values: both requests are made of the records as read.
        const QByteArray cloudRequest = cloudWrite(*plan.cloud, snap.Jcmd26);
        const QByteArray plantRequest = plantWrite(*plan.plant, snap.Jcmd19);
        if (interrupted())
            return result;
        // The exchange takes place while the report is being built. The empty outcome means Ok,
        // the first enumerator, so statusOutcome must fill it in before stop() looks at it.
        StepReport plant{
            ApplyStep::Plant, -1, plantRequest, link.WriteCmd(plantRequest), {}, {}, {}};
        plant.outcome = statusOutcome(plant.reply);
        if (stop(plant))
            return result;
        if (uploadAfterPlant && !uploadPlantFileStep())
            return result;
        // Reached only once the plant write is confirmed and a plant file that had to wait is
        // accepted. cloudRequest is already built, so this call cannot change what is sent.
        keepCloud(snap.Jcmd26, *plan.cloud);
        if (interrupted())
            return result;
        StepReport cloud{
            ApplyStep::Cloud, -1, cloudRequest, link.WriteCmd(cloudRequest), {}, {}, {}};
        cloud.outcome = statusOutcome(cloud.reply);
        if (stop(cloud))
            return result;
        if (interrupted())
            return result;
        StepReport read{ApplyStep::PlantRead, -1, fixedRequest(19), {}, {}, {}, {}};
        read.reply = link.WriteCmd(read.request);
        const auto record = recordOf(read.reply);
        // A read has no status code to judge: a record in the reply is what counts as success.
        // Without one the old snapshot record stays and the run ends before the controllers.
        read.outcome = record ? StepOutcome::Ok : StepOutcome::Unconfirmed;
        if (record)
            snap.Jcmd19 = *record;
        if (stop(read))
            return result;
    }

    // Must come before the controller loop, which builds its requests from these entries. A
    // refused port is only reported and does not end the sequence.
    result.invalidComPorts = copyRows(snap.Jcmd11Full, plan.rows);
    for (int index : result.invalidComPorts)
        if (hooks.invalidComPort)
            hooks.invalidComPort(index);

    // Sends one request; returns false when the sequence must stop.
    const auto exchange = [&](ApplyStep step, int index, const QByteArray& request,
                              bool statusRead) {
        if (interrupted())
            return false;
        StepReport report{step, index, request, link.WriteCmd(request), StepOutcome::NotRead,
                          {},   {}};
        if (statusRead)
            report.outcome = statusOutcome(report.reply);
        if (hooks.step)
            hooks.step(report);
        // NotRead passes this test, so with statusRead false the only way to get false from here
        // is an interruption.
        if (report.outcome == StepOutcome::Refused || report.outcome == StepOutcome::Unconfirmed) {
            result.end = ApplyEnd::Stopped;
            result.stoppedAt = report;
            return false;
        }
        return true;
    };

    // Goes through the whole controller list, not only the rows of the plan. A refusal at the
    // third of five leaves two written and the last two unsent.
    const int count = static_cast<int>(snap.Jcmd11Full.entries.size());
    for (int i = 0; i < count; ++i) {
        const QByteArray request = wireBytes(UpdateDevice(snap.Jcmd11Full, i, kEraseNone, 0));
        if (!exchange(ApplyStep::Controller, i, request, true))
            return result;
    }
    // Without Modbus settings in the plan the step is skipped and the sequence goes on to the
    // clock.
    if (plan.modbus && !exchange(ApplyStep::Modbus, -1, configureModbus(*plan.modbus), true))
        return result;

    snap.deltatime = 0; // the gateway is given the computer's time
    // The hook may have been emptied by the caller, hence the fallback to the system clock.
    const QDateTime now = hooks.now ? hooks.now() : QDateTime::currentDateTime();
    // The reply is not judged, so a lost one does not keep the network write from going out; only
    // an interruption returns here.
    if (!exchange(ApplyStep::Clock, -1, clockWrite(plan.clock, now.toLocalTime()), false) &&
        result.interrupted)
        return result;

    if (!exchange(ApplyStep::Network, -1, ConfigureIP(plan.network), true))
        return result;

    // The restart goes only with a Modbus write. Without one the run ends here as Done, and
    // modbusUnread, when set, tells message() to say why.
    if (!plan.modbus) {
        result.end = ApplyEnd::Done;
        result.modbusUnread = plan.modbusUnread;
        return result;
    }
    // Restarted means that the request was sent: its reply, or the lack of one, changes nothing.
    if (!exchange(ApplyStep::Restart, -1,
                  wireBytes(makeCommand(31, ojson{{"emulate_hard_reset", true}})), false) &&
        result.interrupted)
        return result;
    result.end = ApplyEnd::Restarted;
    return result;
}

} // namespace zelvo::settings
