// The simulated gateway's table transfer (38): profile and language tables in chunks.
#include "core.h"

#include "command_values.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace zelvo::sim::detail {

namespace {

// Receives a table in numbered chunks and keeps the finished one in the state. cmd38 holds one
// Transfer for a Dest in m_transfers, so a profile and a language table can be under way side by
// side. A request is checked for its form, then for being a repeat, then for its place in the
// sequence and its size; after the last chunk the checksum decides. A refusal after the form
// checks discards the transfer, and the sender has to begin again at chunk 1.
constexpr int kChunkBytes = 200;

// Gives Base64 text, not hex, because cmd38 compares it as a string with the checksum in the
// request.
std::string checksumOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64().toStdString();
}

} // namespace

// Profile and language tables arrive in chunks of 200 bytes, one `Dest` at a time; the last
// chunk completes the table, which must match the SHA-256 `checksum` carried by every chunk.
ojson GatewayCore::cmd38(const ojson& arg) {
    auto code = [](TransferStatus s) { return static_cast<int>(s); };
    if (!arg.is_object() || !isInt(arg, "chunk_num") || !isInt(arg, "chunk_index") ||
        !isString(arg, "Dest") || !isString(arg, "name") || !isInt(arg, "device_addr") ||
        !isString(arg, "data") || !isString(arg, "checksum")) {
        return code(TransferStatus::BadRequest);
    }
    const std::string dest = arg["Dest"].get<std::string>();
    if (dest != "Profile" && dest != "Language") {
        return code(TransferStatus::BadRequest);
    }
    const auto num = arg["chunk_num"].get<int64_t>();
    const auto index = arg["chunk_index"].get<int64_t>();
    const auto data = strictBase64(arg["data"]);
    if (num < 1 || index < 1 || index > num || !data) {
        return code(TransferStatus::BadRequest);
    }
    const std::string checksum = arg["checksum"].get<std::string>();
    const std::string name = arg["name"].get<std::string>();
    const auto addr = arg["device_addr"].get<int64_t>();
    const std::string dataText = arg["data"].get<std::string>();

    // Creates an empty Transfer on first use. t refers into the map, so it must not be touched
    // after an erase of dest.
    Transfer& t = m_transfers[dest];
    const bool sameTable =
        t.chunkNum == num && t.checksum == checksum && t.name == name && t.deviceAddr == addr;
    // Tested before the sequence: a repeated last chunk would otherwise be out of order, and a
    // repeated chunk 1 would clear what was collected. Nothing is appended twice.
    if (index == t.lastIndex && sameTable && dataText == t.lastData) {
        return code(TransferStatus::Ok); // the same chunk again (its answer was lost)
    }
    // Chunk 1 starts over, even in the middle of a transfer or after a finished one.
    if (index == 1) {
        t = Transfer{};
        t.chunkNum = static_cast<int>(num);
        t.checksum = checksum;
        t.name = name;
        t.deviceAddr = addr;
    } else if (t.complete || !sameTable || index != t.lastIndex + 1) {
        m_transfers.erase(dest);
        return code(TransferStatus::OutOfOrder);
    }
    const bool last = index == num;
    // A table of 450 bytes comes as 200, 200 and 50. Only the last chunk may be shorter, and it
    // may not be empty.
    if (data->isEmpty() || data->size() > kChunkBytes || (!last && data->size() != kChunkBytes)) {
        m_transfers.erase(dest);
        return code(TransferStatus::BadChunkSize);
    }
    t.bytes.append(*data);
    t.lastIndex = static_cast<int>(index);
    t.lastData = dataText;
    if (!last) {
        return code(TransferStatus::Ok);
    }
    if (checksumOf(t.bytes) != checksum) {
        m_transfers.erase(dest);
        return code(TransferStatus::BadChecksum);
    }
    // The finished transfer stays in the map so that a repeat of its last chunk is still answered
    // with Ok.
    t.complete = true;
    m_state["received_tables"].push_back(ojson{{"Dest", dest},
                                               {"name", name},
                                               {"device_addr", addr},
                                               {"chunk_num", num},
                                               {"size", t.bytes.size()},
                                               {"checksum", checksum},
                                               {"data", t.bytes.toBase64().toStdString()}});
    if (dest == "Profile") {
        // The controller at that running position reports the new profile by its name.
        ojson& list = m_state["controllers"];
        const auto order = controllerOrder(list);
        // addr counts from 1, the order list from 0. An address outside the list renames nothing,
        // but the table is kept and accepted.
        if (addr >= 1 && addr <= static_cast<int64_t>(order.size())) {
            ojson& entry = list[static_cast<size_t>(order[static_cast<size_t>(addr - 1)])];
            if (entry.contains("Profile")) {
                // Only the last extension is cut off: "pump.v2.json" is reported as "pump.v2".
                entry["Profile"] =
                    QFileInfo(QString::fromStdString(name)).completeBaseName().toStdString();
            }
        }
    }
    return code(TransferStatus::Ok);
}

} // namespace zelvo::sim::detail
