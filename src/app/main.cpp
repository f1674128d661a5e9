// The program: command line, choice of transport, the main window.
#include "app/CommandLine.h"
#include "app/EndRequests.h"
#include "app/TransportChoice.h"
#include "files/WholeFile.h"
#include "frontpanel/Session.h"
#include "host/QtHost.h"
#include "state/InstrumentState.h"
#include "windows/frmMain.h"

#include <QApplication>
#include <QCommandLineParser>

#include <cstdio>

int main(int argc, char** argv)
{
    // A write beyond a file-size limit fails with its error and is reported like a full disk;
    // the signal would end the program and lose the session's settings.
    kamre::ignoreFileSizeSignal();
    QCoreApplication::setApplicationName(QStringLiteral("kamre"));
    QCoreApplication::setOrganizationName(QStringLiteral("orlix"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.6"));

    // The command line is read before the window system is touched, so that --help and
    // --version work without a display.
    // Qt's own options (-platform, -display, -style, ...) are left to the application object.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    arguments = kamre::withoutQtOptions(arguments);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Front panel of the two-channel equivalent-time sampling oscilloscope."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption simulate(QStringLiteral("simulate"),
                                      QStringLiteral("Use the built-in simulated instrument."));
    const QCommandLineOption usbLibrary(QStringLiteral("usb-library"),
                                        QStringLiteral("Load the vendor USB library from PATH."),
                                        QStringLiteral("PATH"));
    const QCommandLineOption traceProtocol(
        QStringLiteral("trace-protocol"),
        QStringLiteral("Append every call to the USB library, with time stamps and bytes in hex, "
                       "to FILE."),
        QStringLiteral("FILE"));
    parser.addOption(simulate);
    parser.addOption(usbLibrary);
    parser.addOption(traceProtocol);
    if (!parser.parse(arguments)) {
        std::fprintf(stderr, "kamre: %s\n", qPrintable(parser.errorText()));
        return 1;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(qPrintable(parser.helpText().replace(QStringLiteral("<executable_name>"),
                                                        QStringLiteral("kamre"))),
                   stdout);
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::printf("kamre %s\n", qPrintable(QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        std::fprintf(stderr, "kamre: unexpected argument '%s'\n",
                     qPrintable(parser.positionalArguments().first()));
        return 1;
    }
    if (parser.isSet(simulate) && parser.isSet(usbLibrary)) {
        std::fprintf(stderr, "kamre: --simulate and --usb-library exclude each other\n");
        return 1;
    }

    QApplication app(argc, argv);
    kamre::QtHost host;
    // From here on a kill, a closed terminal or the session's end ask the program to end, and
    // further requests change nothing. During the start-up the request stops it after the step
    // in progress (a box that is open closes): the instrument is closed and the automatic set-up
    // file stays as it is, for nothing of the user's is there yet to keep.
    kamre::EndRequests endRequests([&host] { host.setEnding(); });
    kamre::TransportOptions options;
    options.simulate = parser.isSet(simulate);
    options.usbLibrary = parser.value(usbLibrary);
    options.traceFile = parser.value(traceProtocol);
    kamre::TransportChoice transport(options, host);
    if (!transport.loadError().isEmpty()) {
        // Without its library the program cannot reach any instrument: said once, also for the
        // terminal, and the program ends.
        host.printError(transport.loadError());
        host.messageBox(transport.loadError(), QStringLiteral("kamre"), kamre::MsgButtons::Ok,
                        kamre::MsgIcon::Critical);
        return 1;
    }

    static kamre::InstrumentState state; // one record for the whole run
    // The session (link, engine, front-panel model) first; the window is a view of it.
    kamre::Session session(state, transport.transport(), host);
    session.panel().setEndRequested(&kamre::EndRequests::requested);
    kamre::frmMain window(session);
    window.setTransportDescription(transport.description());
    host.setDialogParent(&window);
    if (!transport.traceError().isEmpty())
        host.messageBox(transport.traceError(), QStringLiteral("kamre"), kamre::MsgButtons::Ok,
                        kamre::MsgIcon::Critical);
    QObject::connect(&window, &kamre::frmMain::programEnded, &app, [&host] { host.setEnding(); });
    QObject::connect(&window, &kamre::frmMain::programEnded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    window.Form_Load();
    if (kamre::EndRequests::requested()) {
        window.closeApp();
        return 0;
    }
    // Then the program leaves the way File > Exit does: the automatic set-up file written, the
    // instrument closed, exit status 0.
    endRequests.setEnd([&window] { window.closeApp(); });
    return app.exec();
}
