// Qt's own command-line options, set aside for the application object.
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

} // namespace kamre
