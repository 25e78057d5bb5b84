// A profile upload to one controller: the Load rule, the workbook compiled, both tables sent.
#include "settings/sequences/profile_upload.h"

#include "zelvo/link/record.h"
#include "zelvo/link/wire.h"
#include "zelvo/profile/transfer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace zelvo::settings {

// Compiles a workbook's profile table, sends it chunk by chunk, and only then compiles and sends
// the language table. Each chunk waits for its verdict before the next one goes out, with a pause
// in between that can keep the application's event loop running. The last table's result is kept
// in the UploadResult, from which the message is made. The compiler object must live through the
// whole upload, since both tables come from it.
QString toText(TableEnd end) {
    switch (end) {
    case TableEnd::NoReply:
        return QCoreApplication::translate("profile_upload", "Device timeout");
    case TableEnd::Refused:
        return QCoreApplication::translate("profile_upload", "Message error from device");
    case TableEnd::Acknowledged:
    case TableEnd::Empty:
        break;
    }
    return {};
}

TableEnd chunkVerdict(const Reply& reply) {
    const std::optional<ojson> response = responseMember(reply);
    // A reply that arrived but has no response member ends up here as well, so it reads as a
    // timeout.
    if (!response)
        return TableEnd::NoReply;
    const ojson* it = &*response;
    // Only the number 0 acknowledges; any other value, of any type, is the gateway's refusal.
    const bool zero = (it->is_number_integer() && it->get<long long>() == 0) ||
                      (it->is_number_float() && it->get<double>() == 0.0);
    return zero ? TableEnd::Acknowledged : TableEnd::Refused;
}

void pauseWithoutInput(std::chrono::milliseconds duration) {
    auto* app = QCoreApplication::instance();
    // Only the application's own thread gets an event loop here; elsewhere a plain sleep blocks
    // nothing but the caller.
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        QThread::msleep(static_cast<unsigned long>(duration.count()));
        return;
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // The pause is part of the transfer's pace: a coarse timer would add up to 5% per chunk.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(duration);
    // Timers and queued calls run inside this loop, so other code on this thread can execute in
    // the middle of a transfer. User input is held back until later, not dropped.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

TableResult sendTable(Link& link, const CompiledTable& table, const QString& dest, int deviceAddr,
                      std::chrono::milliseconds pause, const TableHooks& hooks) {
    TableResult result;
    // Leaves the result at its defaults: Empty, with no chunk counted and no hook called.
    if (table.isEmpty())
        return result;
    const std::vector<ojson> args = profile::chunkArgs(table.bytes, dest, table.path, deviceAddr);
    const int count = static_cast<int>(args.size());
    if (hooks.starting)
        hooks.starting(dest, count, table.bytes.size());
    for (int i = 0; i < count; ++i) {
        result.lastReply = link.WriteCmd(wireBytes(makeCommand(38, args[size_t(i)])));
        result.end = chunkVerdict(result.lastReply);
        // The failed reply stays in lastReply, and acknowledged holds the number of chunks
        // accepted before it.
        if (result.end != TableEnd::Acknowledged)
            return result;
        ++result.acknowledged;
        if (hooks.acknowledged) {
            // The last chunk may be short, so the product is capped: 450 bytes in chunks of 200
            // report 200, 400 and then 450, not 600.
            const qsizetype sent =
                std::min<qsizetype>(qsizetype(i + 1) * profile::kChunkBytes, table.bytes.size());
            hooks.acknowledged({dest, i + 1, count, sent, table.bytes.size()});
        }
        // Three chunks make two pauses; the last is followed by none.
        if (i + 1 < count) {
            if (hooks.pause)
                hooks.pause(pause);
            else
                pauseWithoutInput(pause);
        }
    }
    return result;
}

bool takesProfile(int portGroup, int virt) {
    return portGroup == 4 && virt != 1;
}

Expected<CompiledWorkbook, ProfileError> compileWorkbook(const QString& path) {
    // The compiler moves out with the result because compileLanguage() is called on the same
    // object later.
    CompiledWorkbook workbook{std::make_unique<LoadMyProfile>(), {}};
    auto profile = workbook.compiler->compile(path);
    if (!profile)
        return profile.error();
    workbook.profile = std::move(profile.value());
    return workbook;
}

QString UploadResult::message() const {
    switch (end) {
    case UploadEnd::Done:
        return QCoreApplication::translate("profile_upload", "Done!");
    case UploadEnd::ProfileFault:
    case UploadEnd::LanguageFault:
        return fault ? fault->text : QString();
    case UploadEnd::ProfileSend:
    case UploadEnd::LanguageSend:
        break;
    }
    // Only the two send failures get here, so the table's own end supplies the text.
    return toText(table.end);
}

namespace {

// Takes the result so far by value, so what was already sent stays recorded beside the fault.
UploadResult faulted(UploadResult result, UploadEnd end, const ProfileError& fault,
                     const UploadHooks& hooks) {
    result.end = end;
    result.fault = fault;
    if (hooks.workbookFault)
        hooks.workbookFault(fault);
    return result;
}

// Sends one table; false when the upload stops there.
bool sendOne(Link& link, const CompiledTable& table, const QString& dest, int deviceAddr,
             std::chrono::milliseconds pause, const UploadHooks& hooks, UploadResult& result) {
    result.dest = dest;
    result.table = sendTable(link, table, dest, deviceAddr, pause, hooks.table);
    if (hooks.tableEnded)
        hooks.tableEnded(dest, result.table);
    // Empty is not Acknowledged, so a table without bytes ends the upload too.
    return result.table.end == TableEnd::Acknowledged;
}

} // namespace

UploadResult uploadProfile(Link& link, CompiledWorkbook& workbook, int deviceAddr,
                           std::chrono::milliseconds pause, const UploadHooks& hooks) {
    UploadResult result;
    result.profileBytes = workbook.profile.bytes.size();
    if (!sendOne(link, workbook.profile, kProfileDest, deviceAddr, pause, hooks, result)) {
        result.end = UploadEnd::ProfileSend;
        return result;
    }
    // Built only now: the language table follows an accepted profile table.
    auto language = workbook.compiler->compileLanguage();
    // At this point dest and table still describe the profile table, the last one sent.
    if (!language)
        return faulted(std::move(result), UploadEnd::LanguageFault, language.error(), hooks);
    result.languageBytes = language->bytes.size();
    if (!sendOne(link, *language, kLanguageDest, deviceAddr, pause, hooks, result)) {
        result.end = UploadEnd::LanguageSend;
        return result;
    }
    result.end = UploadEnd::Done;
    return result;
}

UploadResult uploadProfile(Link& link, const QString& workbookPath, int deviceAddr,
                           std::chrono::milliseconds pause, const UploadHooks& hooks) {
    auto workbook = compileWorkbook(workbookPath);
    // Starts from a fresh result, so dest is blank and the table's end is Empty: nothing went out.
    if (!workbook)
        return faulted(UploadResult(), UploadEnd::ProfileFault, workbook.error(), hooks);
    return uploadProfile(link, *workbook, deviceAddr, pause, hooks);
}

} // namespace zelvo::settings
