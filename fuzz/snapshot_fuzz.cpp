// libFuzzer target: the snapshot records. The input's fields (split at "\x1e") are the raw
// replies to commands 19, 10, 21, 26, 11 and 13, in that order; repeats (see input.h) expanded.
#include "input.h"

#include "zelvo/link/snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<QByteArray> f = zelvo::fuzz::splitFields(data, size);
    auto field = [&](std::size_t i) { return i < f.size() ? QString::fromUtf8(f[i]) : QString(); };
    zelvo::DeviceSnapshot snap;
    snap.Jcmd19Ln = field(0);
    snap.Jcmd10Ln = field(1);
    snap.Jcmd21Ln = field(2);
    snap.Jcmd26Ln = field(3);
    snap.Jcmd11FullLn = field(4);
    snap.Jcmd13Ln = field(5);
    const QDateTime now(QDate(2024, 3, 5), QTime(14, 7, 13), Qt::LocalTime);
    (void)zelvo::parseSnapshot(
        snap, [](const QString&) {}, now);
    return 0;
}
