/*
 * Sends a compiled table to the gateway in command 38 chunks, strictly one at a time, with a pause
 * between them. sendTable drives the loop and chunkVerdict turns each reply into a table end; the
 * first verdict other than Acknowledged ends the transfer, and the chunks after it are not sent.
 * pauseWithoutInput does the waiting unless a hook replaces it, and toText words the two failures.
 */
#include "zelvo/settings/profile_upload.h"

#include "zelvo/link/json_read.h"
#include "zelvo/link/wire.h"
#include "zelvo/profile/transfer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace zelvo::settings {

QString toText(TableEnd end) {
    switch (end) {
    case TableEnd::NoReply:
        return QStringLiteral("Device timeout");
    case TableEnd::Refused:
        return QStringLiteral("Message error from device");
    case TableEnd::Acknowledged:
    case TableEnd::Empty:
        break;
    }
    return {};
}

TableEnd chunkVerdict(const Reply& reply) {
    if (!reply)
        return TableEnd::NoReply;
    const JsonRead read = readJson(*reply);
    if (!read.value || !read.value->is_object())
        return TableEnd::NoReply;
    const auto it = read.value->find("response");
    if (it == read.value->end())
        return TableEnd::NoReply;
    // Only the number 0 acknowledges; any other value, of any type, is the gateway's refusal.
    const bool zero = (it->is_number_integer() && it->get<long long>() == 0) ||
                      (it->is_number_float() && it->get<double>() == 0.0);
    return zero ? TableEnd::Acknowledged : TableEnd::Refused;
}

void pauseWithoutInput(std::chrono::milliseconds duration) {
    auto* app = QCoreApplication::instance();
    // On another thread, or without an application, there are no windows to keep alive and a plain
    // sleep will do.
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
    // Painting and other events go on during the pause; clicks and keys are held back and
    // delivered later, so they cannot start another action in the middle of it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

TableResult sendTable(Link& link, const CompiledTable& table, const QString& dest, int deviceAddr,
                      std::chrono::milliseconds pause, const TableHooks& hooks) {
    TableResult result;
    if (table.isEmpty())
        return result;
    const std::vector<ojson> args = profile::chunkArgs(table.bytes, dest, table.path, deviceAddr);
    const int count = static_cast<int>(args.size());
    if (hooks.starting)
        hooks.starting(dest, count, table.bytes.size());
    for (int i = 0; i < count; ++i) {
        result.lastReply = link.WriteCmd(wireBytes(makeCommand(38, args[size_t(i)])));
        result.end = chunkVerdict(result.lastReply);
        if (result.end != TableEnd::Acknowledged)
            return result;
        ++result.acknowledged;
        if (hooks.acknowledged) {
            const qsizetype sent =
                std::min<qsizetype>(qsizetype(i + 1) * profile::kChunkBytes, table.bytes.size());
            hooks.acknowledged({dest, i + 1, count, sent, table.bytes.size()});
        }
        // No pause follows the last chunk: 3 chunks take 2 pauses.
        if (i + 1 < count) {
            if (hooks.pause)
                hooks.pause(pause);
            else
                pauseWithoutInput(pause);
        }
    }
    return result;
}

} // namespace zelvo::settings
