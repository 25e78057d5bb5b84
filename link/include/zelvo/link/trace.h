#pragma once
// A support trace: every request and reply on the wire as one JSON line, secrets masked.
#include "zelvo/expected.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>

namespace zelvo {

enum class TraceDirection { Out, In };

// The plant file travels whole in Base64 (the request of command 34, the reply of command
// 35): the plant's own data, and megabytes of it. A trace holds it only when asked to.
enum class PlantFileInTrace { Masked, Kept };

// The text with the value of every member whose name holds "password", "psk" or "key", and
// unless kept that of "plant_file", replaced by "********" (an empty value stays empty, so
// the trace still shows that none was set). Works on the raw text, also on a line that is not
// whole JSON (a serial line's prefix, a cut reply), and leaves every other byte as it was.
QByteArray maskSecrets(const QByteArray& text,
                       PlantFileInTrace plantFile = PlantFileInTrace::Masked);
// True when `text` carries a password or key that maskSecrets would hide.
bool carriesSecret(const QByteArray& text);

class Trace {
public:
    explicit Trace(PlantFileInTrace plantFile = PlantFileInTrace::Masked)
        : m_plantFile(plantFile) {}

    // Appends to where `path` leads, through openStreamOut ("-": standard output; a link is
    // followed; a FIFO or device is written in place; a new file is 0600); the reason when it
    // cannot be opened.
    Expected<Done, QString> open(const QString& path);
    bool isOpen() const;
    // One line: {"time": ..., "link": ..., "direction": "out"|"in", "bytes": ...}.
    // Callable from any thread; lines never interleave.
    void record(const char* link, TraceDirection direction, const QByteArray& bytes);

    // The clock of the time stamps (tests fix it).
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

private:
    const PlantFileInTrace m_plantFile;
    mutable std::mutex m_mutex;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> m_file{nullptr, &std::fclose};
};

} // namespace zelvo
