#pragma once
// Fuzz inputs turned into what the decoders and readers take: text, and workbook archives built
// from a plain list of entries so that mutations reach the XML rather than the deflate stream.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace zelvo::fuzz {

// Expands repeats written as "\x02" COUNT "\x03" TEXT "\x04" (COUNT in decimal, at most
// 200,000; the whole result at most 8 MiB, for all entries of an input together): a few bytes of
// input reach the nesting depths and sizes that hand-made hostile files reach.
QByteArray expandRepeats(const QByteArray& in);

// Workbook entries: the input is split at lines "@@ NAME"; each entry's bytes run to the next
// such line and have their repeats expanded.
std::vector<std::pair<QString, QByteArray>> splitEntries(const QByteArray& in);

// The workbook archive of a fuzz input: an input that starts with "PK" is taken as an archive
// as it is, anything else as entries, stored uncompressed.
QByteArray workbookBytes(const std::uint8_t* data, std::size_t size);

// Input split into fields at the byte "\x1e".
std::vector<QByteArray> splitFields(const std::uint8_t* data, std::size_t size);

} // namespace zelvo::fuzz
