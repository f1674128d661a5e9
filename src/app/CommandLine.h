// The program's command line beside Qt's own options.
#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <optional>

namespace kamre {

// The arguments without Qt's own options (-platform offscreen, -display :1, -style fusion,
// -reverse, ... with one dash or two) and their values, which the application object takes; the
// program's own parser then sees only its options and refuses anything else.
QStringList withoutQtOptions(const QStringList& arguments);

// --remote takes an optional value (--remote, --remote PORT, --remote ADDR:PORT): a --remote
// that the next argument does not follow as its value (the end, or an option) is given the
// empty value, as --remote=, for the parser to take it as an option with a value.
QStringList withRemoteValue(const QStringList& arguments);

// Where remote control listens.
struct RemoteAddress {
    QHostAddress address;
    quint16 port = 0; // 0: a free port the system chooses
};
inline constexpr quint16 kRemotePort = 5025; // the raw-socket SCPI port

// The address of a --remote value: empty for 127.0.0.1:5025, PORT for 127.0.0.1:PORT, or
// ADDR:PORT with an IPv4 address, "localhost" or an IPv6 address in brackets ([::1]:5025). No
// host name is looked up. Nothing, and a message for the terminal, when the value is none of
// these.
std::optional<RemoteAddress> parseRemoteAddress(const QString& value, QString* error);

// What the terminal is told when remote control listens on an address others can reach
// (anything but a loopback address); empty for a loopback address.
QString remoteExposureWarning(const RemoteAddress& remote);

// ADDR:PORT as the user writes it ([ADDR]:PORT for IPv6).
QString remoteAddressText(const QHostAddress& address, quint16 port);

} // namespace kamre
