// The command line: Qt's own options set aside for the application object, and the address of
// remote control.
#include "app/CommandLine.h"

#include <QSet>

namespace kamre {

namespace {

// Qt's options that take a value, and those that take none (QGuiApplication, QApplication and
// the X11 platform).
const QSet<QString>& withValue()
{
    // clang-format off
    static const QSet<QString> names{
        "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet",
        "name", "title", "visual", "ncols", "fn", "font", "bg", "background", "fg", "foreground",
        "btn", "button"};
    // clang-format on
    return names;
}

const QSet<QString>& withoutValue()
{
    static const QSet<QString> names{"reverse", "widgetcount", "nograb", "dograb", "sync", "cmap"};
    return names;
}

} // namespace

QStringList withoutQtOptions(const QStringList& arguments)
{
    QStringList kept;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (i == 0 || !a.startsWith(QLatin1Char('-')) || a == QLatin1String("--")) {
            kept << a;
            continue;
        }
        const QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        if (withoutValue().contains(name) || name.startsWith(QLatin1String("qmljsdebugger=")))
            continue;
        if (withValue().contains(name)) {
            ++i; // its value
            continue;
        }
        kept << a;
    }
    return kept;
}

QStringList withRemoteValue(const QStringList& arguments)
{
    QStringList out;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        out << a;
        if (i == 0 || a != QLatin1String("--remote")) continue;
        const bool valueFollows =
            i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1Char('-'));
        if (!valueFollows) out.last() = QStringLiteral("--remote=");
    }
    return out;
}

namespace {

// A port's decimal digits, 0 to 65535.
std::optional<quint16> portNumber(const QString& text)
{
    if (text.isEmpty() || text.size() > 5) return std::nullopt;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return std::nullopt;
    const uint n = text.toUInt();
    if (n > 65535) return std::nullopt;
    return quint16(n);
}

} // namespace

std::optional<RemoteAddress> parseRemoteAddress(const QString& value, QString* error)
{
    const auto fail = [&](const QString& why) -> std::optional<RemoteAddress> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (value.isEmpty()) return RemoteAddress{QHostAddress(QHostAddress::LocalHost), kRemotePort};
    const qsizetype colon = value.lastIndexOf(u':');
    const QString portText = colon < 0 ? value : value.mid(colon + 1);
    const std::optional<quint16> port = portNumber(portText);
    if (!port)
        return fail(QStringLiteral("--remote takes PORT or ADDR:PORT, the port a number from 0 to "
                                   "65535: '%1'")
                        .arg(value));
    if (colon < 0) return RemoteAddress{QHostAddress(QHostAddress::LocalHost), *port};
    QString host = value.left(colon);
    const bool bracketed = host.startsWith(u'[') && host.endsWith(u']') && host.size() > 2;
    if (bracketed) host = host.mid(1, host.size() - 2);
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return RemoteAddress{QHostAddress(QHostAddress::LocalHost), *port};
    QHostAddress address;
    // An IPv6 address needs its brackets, an IPv4 address has none.
    const bool parsed = address.setAddress(host) &&
                        (address.protocol() == QAbstractSocket::IPv6Protocol) == bracketed;
    if (!parsed)
        return fail(QStringLiteral("--remote: '%1' is not an IP address (IPv6 in brackets: "
                                   "[::1]:5025)")
                        .arg(value.left(colon)));
    return RemoteAddress{address, *port};
}

QString remoteAddressText(const QHostAddress& address, quint16 port)
{
    const QString host = address.protocol() == QAbstractSocket::IPv6Protocol
                             ? QStringLiteral("[%1]").arg(address.toString())
                             : address.toString();
    return QStringLiteral("%1:%2").arg(host).arg(port);
}

QString remoteExposureWarning(const RemoteAddress& remote)
{
    if (remote.address.isLoopback()) return {};
    return QStringLiteral("Remote control listens on %1: anyone who reaches that port can drive "
                          "the instrument.")
        .arg(remoteAddressText(remote.address, remote.port));
}

} // namespace kamre
