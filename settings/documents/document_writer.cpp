// The settings layer's name for the one file writer: its result in the layer's shape.
#include "settings/documents/document_writer.h"

#include "zelvo/link/file_out.h"

namespace zelvo::settings {

Result<Done> writeSettingsDocument(const QString& path, const QByteArray& text, bool secrets) {
    const auto written =
        writeFileOut(path, text, secrets ? FileAccess::Private : FileAccess::Shared);
    if (!written)
        return refusal({}, QStringLiteral("cannot write %1: %2").arg(path, written.error()));
    return Done();
}

} // namespace zelvo::settings
