#pragma once
// Numbers as an installer types them and IPv4 addresses as dotted text: the one reader of
// digits and the one reader and writer of dotted addresses, for the controllers' custom ports,
// the address search and the settings alike.
#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <optional>

namespace zelvo {

// A number written in ASCII digits only, at most `maxDigits` of them (no sign, no blanks).
std::optional<qint64> decimalOf(QStringView text, qsizetype maxDigits);

// Dotted IPv4: four parts of one to eight ASCII digits (leading zeros accepted), each at most
// 255; no blanks, no sign. The number holds the first part in its most significant byte.
std::optional<quint32> ipv4Number(const QString& text);
// An address a device can be given: a dotted IPv4 address other than 0.0.0.0, which stands for
// no address at all (a gateway in DHCP mode reports it, a network block may start at it).
std::optional<quint32> deviceIpv4(const QString& text);
// The number as a dotted address, most significant byte first: "192.168.1.10".
QString ipv4Text(quint32 number);

} // namespace zelvo
