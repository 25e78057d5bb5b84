// A compiled table cut into the chunks of command 38 requests.
#include "zelvo/profile/transfer.h"

#include <QCryptographicHash>

namespace zelvo::profile {

// Cuts a compiled table into JSON argument objects, one per chunk of at most kChunkBytes, each
// with its slice in base64, the chunk count and its 1-based index. An empty table gives no
// objects.
int chunkCount(qsizetype tableBytes) {
    return int(tableBytes / kChunkBytes + (tableBytes % kChunkBytes ? 1 : 0));
}

QString workbookFileName(const QString& path) {
    // Both separators count, whatever the platform. Without one, cut is -1 and the whole path is
    // the name.
    const qsizetype cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    return path.mid(cut + 1);
}

QString tableChecksum(const QByteArray& table) {
    return QString::fromLatin1(
        QCryptographicHash::hash(table, QCryptographicHash::Sha256).toBase64());
}

std::vector<nlohmann::ordered_json> chunkArgs(const QByteArray& table, const QString& dest,
                                              const QString& workbookPath, int deviceAddr) {
    std::vector<nlohmann::ordered_json> out;
    const int count = chunkCount(table.size());
    // Taken over the whole table, so every chunk carries the same checksum.
    const std::string checksum = tableChecksum(table).toStdString();
    const std::string name = workbookFileName(workbookPath).toStdString();
    for (int i = 0; i < count; ++i) {
        nlohmann::ordered_json arg;
        arg["chunk_num"] = count;
        arg["chunk_index"] = i + 1;
        arg["Dest"] = dest.toStdString();
        arg["name"] = name;
        arg["device_addr"] = deviceAddr;
        // mid() stops at the end of the table, so the last chunk may be shorter.
        arg["data"] = table.mid(qsizetype(i) * kChunkBytes, kChunkBytes).toBase64().toStdString();
        arg["checksum"] = checksum;
        out.push_back(std::move(arg));
    }
    return out;
}

} // namespace zelvo::profile
