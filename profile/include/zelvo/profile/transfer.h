#pragma once
// Cutting a compiled table into the `arg` objects of its command 38 requests.
#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <vector>

namespace zelvo::profile {

constexpr int kChunkBytes = 200;

// Chunks a table of this length takes: whole chunks of 200 bytes, plus one for any rest.
int chunkCount(qsizetype tableBytes);
// The workbook's file name: the last component of its path, split at '/' and '\'.
QString workbookFileName(const QString& path);
// Base64 of the SHA-256 digest of the whole table (44 characters).
QString tableChecksum(const QByteArray& table);

// One `arg` object per chunk, members in the order chunk_num, chunk_index, Dest, name,
// device_addr, data, checksum. An empty table gives no chunk.
std::vector<nlohmann::ordered_json> chunkArgs(const QByteArray& table, const QString& dest,
                                              const QString& workbookPath, int deviceAddr);

} // namespace zelvo::profile
