// The support trace: masking of secrets in raw wire text and the line writer.
#include "zelvo/link/trace.h"

#include "zelvo/link/file_out.h"
#include "zelvo/link/secrets.h"

#include <nlohmann/json.hpp>

namespace zelvo {

namespace {

// Index just past the JSON string that opens at `start` (a quote), or -1 when it is cut.
qsizetype endOfString(const QByteArray& text, qsizetype start) {
    for (qsizetype i = start + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return -1;
}

bool isSecretName(const QByteArray& name, PlantFileInTrace plantFile) {
    return isSecretMember(std::string_view(name.constData(), size_t(name.size()))) ||
           (plantFile == PlantFileInTrace::Masked && name.toLower() == "plant_file");
}

qsizetype skipBlanks(const QByteArray& text, qsizetype i) {
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) {
        ++i;
    }
    return i;
}

} // namespace

QByteArray maskSecrets(const QByteArray& text, PlantFileInTrace plantFile) {
    QByteArray out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out.append(text[i++]);
            continue;
        }
        const qsizetype nameEnd = endOfString(text, i);
        if (nameEnd < 0) {
            out.append(text.mid(i));
            break;
        }
        out.append(text.mid(i, nameEnd - i));
        const QByteArray name = text.mid(i + 1, nameEnd - i - 2);
        i = nameEnd;
        const qsizetype colon = skipBlanks(text, i);
        if (colon >= text.size() || text[colon] != ':' || !isSecretName(name, plantFile)) {
            continue;
        }
        const qsizetype value = skipBlanks(text, colon + 1);
        if (value >= text.size() || text[value] != '"') {
            continue; // not a text value: nothing secret to hide
        }
        out.append(text.mid(i, value - i));
        const qsizetype valueEnd = endOfString(text, value);
        const bool empty = valueEnd == value + 2;
        out.append('"');
        if (!empty) {
            out.append(kSecretMask);
        }
        // A value cut short still hides what it holds.
        out.append('"');
        i = valueEnd < 0 ? text.size() : valueEnd;
    }
    return out;
}

bool carriesSecret(const QByteArray& text) {
    return maskSecrets(text, PlantFileInTrace::Kept) != text;
}

Expected<Done, QString> Trace::open(const QString& path) {
    // Wire text may carry the plant's own data even with secrets masked: the owner's alone.
    Expected<FileStream, QString> file = openStreamOut(path, FileAccess::Private);
    if (!file) {
        return file.error();
    }
    std::lock_guard lock(m_mutex);
    m_file = std::move(*file);
    return Done();
}

bool Trace::isOpen() const {
    std::lock_guard lock(m_mutex);
    return m_file != nullptr;
}

void Trace::record(const char* link, TraceDirection direction, const QByteArray& bytes) {
    nlohmann::ordered_json line;
    line["time"] = now().toUTC().toString(Qt::ISODateWithMs).toStdString();
    line["link"] = link;
    line["direction"] = direction == TraceDirection::Out ? "out" : "in";
    line["bytes"] = maskSecrets(bytes, m_plantFile).toStdString();
    // Bytes that are not UTF-8 show as U+FFFD rather than losing the line.
    const std::string text =
        line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    std::lock_guard lock(m_mutex);
    if (m_file) {
        std::fwrite(text.data(), 1, text.size(), m_file.get());
        std::fflush(m_file.get());
    }
}

} // namespace zelvo
