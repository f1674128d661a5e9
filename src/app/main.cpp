// The program: command line, choice of transport, remote control, the main window or a run
// without one.
#include "app/CommandLine.h"
#include "app/EndRequests.h"
#include "app/TransportChoice.h"
#include "device/Discovery.h"
#include "files/WholeFile.h"
#include "frontpanel/Session.h"
#include "host/HeadlessHost.h"
#include "host/QtHost.h"
#include "remote/RemoteControl.h"
#include "remote/ScpiServer.h"
#include "state/InstrumentState.h"
#include "windows/frmMain.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The commands the server hands its lines to, made once the session exists (the server accepts
// clients only after the start-up).
struct RemoteCommands {
    std::unique_ptr<kamre::remote::RemoteControl> control;
    QString where;   // the address and port listened on
    QString warning; // that anyone reaching a port beyond this machine can drive the instrument

    QByteArray answer(int client, const QByteArray& line)
    {
        return control ? control->handleLine(client, line) : QByteArray();
    }
    // Makes the commands over the session and ties the server's clients to them.
    void attach(kamre::Session& session, kamre::ScpiServer& server)
    {
        control = std::make_unique<kamre::remote::RemoteControl>(
            session, QCoreApplication::applicationVersion());
        QObject::connect(&server, &kamre::ScpiServer::clientDisconnected, control.get(),
                         [this](int client) { control->clientGone(client); });
        QObject::connect(
            control.get(), &kamre::remote::RemoteControl::deferredAnswer, &server,
            [&server](int client, const QByteArray& bytes) { server.send(client, bytes); });
    }
    // The remote control as the window's title shows it.
    QString status(int clients) const
    {
        return QStringLiteral("remote control on %1, %2 client%3")
            .arg(where)
            .arg(clients)
            .arg(clients == 1 ? QString() : QStringLiteral("s"));
    }
};

// The remote-control server bound to its address but not yet accepting (the start-up comes
// first); nothing when remote control is off. False when the address cannot be had, which has
// been said on the terminal.
bool listenRemote(const std::optional<kamre::RemoteAddress>& remote, kamre::Host& host,
                  std::unique_ptr<kamre::ScpiServer>& server, RemoteCommands& commands)
{
    if (!remote) return true;
    server = std::make_unique<kamre::ScpiServer>(
        [&commands](int client, const QByteArray& line) { return commands.answer(client, line); });
    if (!server->listen(remote->address, remote->port)) {
        host.printError(QStringLiteral("Remote control cannot listen on %1: %2")
                            .arg(kamre::remoteAddressText(remote->address, remote->port),
                                 server->errorString()));
        return false;
    }
    server->setAccepting(false);
    const kamre::RemoteAddress bound{server->address(), server->port()};
    const QString warning = kamre::remoteExposureWarning(bound);
    commands.where = kamre::remoteAddressText(bound.address, bound.port);
    commands.warning = warning;
    host.printError(warning.isEmpty()
                        ? QStringLiteral("Remote control listens on %1.")
                              .arg(kamre::remoteAddressText(bound.address, bound.port))
                        : warning);
    return true;
}

// The run without a window: the session on the offscreen platform, boxes told on standard
// error with their answers taken, until a signal or the session's end asks it to stop; it
// then ends the way File > Exit does.
int runHeadless(int argc, char** argv, const kamre::TransportOptions& options,
                const std::optional<kamre::RemoteAddress>& remote)
{
    // No window system is needed; pictures are still drawn (fonts and images need a GUI
    // application).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    kamre::HeadlessHost host;
    kamre::EndRequests endRequests;
    kamre::TransportChoice transport(options, host);
    if (!transport.loadError().isEmpty()) {
        host.printError(transport.loadError());
        return 1;
    }
    if (!transport.traceError().isEmpty()) host.printError(transport.traceError());
    RemoteCommands commands;
    std::unique_ptr<kamre::ScpiServer> server;
    if (!listenRemote(remote, host, server, commands)) return 1;

    static kamre::InstrumentState state; // one record for the whole run
    kamre::Session session(state, transport.transport(), host);
    session.panel().setEndRequested(&kamre::EndRequests::requested);
    if (server) commands.attach(session, *server);
    kamre::PlainDeviceList devices;
    kamre::DeviceConnection connection(session.link(), devices, [] {});
    session.panel().findAutoSetupFile();
    const bool started = session.panel().openInstrument(connection) && session.panel().startUp();
    if (!started || kamre::EndRequests::requested()) {
        session.close();
        return 0;
    }
    session.acquisition().start();
    endRequests.setEnd([&app, &session] {
        if (session.close())
            QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    if (server) server->setAccepting(true);
    return app.exec();
}

} // namespace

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
    arguments = kamre::withRemoteValue(kamre::withoutQtOptions(arguments));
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
    const QCommandLineOption headless(
        QStringLiteral("headless"),
        QStringLiteral("Run without a window and without a display; messages go to standard "
                       "error with their default answer. Ends on SIGTERM or SIGINT like "
                       "File > Exit."));
    const QCommandLineOption remote(
        QStringLiteral("remote"),
        QStringLiteral("Remote control (SCPI over TCP) on 127.0.0.1:5025, or on PORT or "
                       "ADDR:PORT; an address other than a loopback one lets anyone who reaches "
                       "it drive the instrument."),
        QStringLiteral("[ADDR:]PORT"));
    parser.addOption(simulate);
    parser.addOption(usbLibrary);
    parser.addOption(traceProtocol);
    parser.addOption(headless);
    parser.addOption(remote);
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

    std::optional<kamre::RemoteAddress> remoteAddress;
    if (parser.isSet(remote)) {
        QString error;
        remoteAddress = kamre::parseRemoteAddress(parser.value(remote), &error);
        if (!remoteAddress) {
            std::fprintf(stderr, "kamre: %s\n", qPrintable(error));
            return 1;
        }
    }

    kamre::TransportOptions options;
    options.simulate = parser.isSet(simulate);
    options.usbLibrary = parser.value(usbLibrary);
    options.traceFile = parser.value(traceProtocol);
    if (parser.isSet(headless)) return runHeadless(argc, argv, options, remoteAddress);

    QApplication app(argc, argv);
    kamre::QtHost host;
    // From here on a kill, a closed terminal or the session's end ask the program to end, and
    // further requests change nothing. During the start-up the request stops it after the step
    // in progress (a box that is open closes): the instrument is closed and the automatic set-up
    // file stays as it is, for nothing of the user's is there yet to keep.
    kamre::EndRequests endRequests([&host] { host.setEnding(); });
    kamre::TransportChoice transport(options, host);
    if (!transport.loadError().isEmpty()) {
        // Without its library the program cannot reach any instrument: said once, also for the
        // terminal, and the program ends.
        host.printError(transport.loadError());
        host.messageBox(transport.loadError(), QStringLiteral("kamre"), kamre::MsgButtons::Ok,
                        kamre::MsgIcon::Critical);
        return 1;
    }
    RemoteCommands commands;
    std::unique_ptr<kamre::ScpiServer> server;
    if (!listenRemote(remoteAddress, host, server, commands)) return 1;

    static kamre::InstrumentState state; // one record for the whole run
    // The session (link, engine, front-panel model) first; the window is a view of it.
    kamre::Session session(state, transport.transport(), host);
    session.panel().setEndRequested(&kamre::EndRequests::requested);
    kamre::frmMain window(session);
    if (server) {
        commands.attach(session, *server);
        commands.control->setPictureSource([&window] { return window.screenPicture(); });
        window.setRemoteStatus(commands.status(0), commands.warning);
        QObject::connect(server.get(), &kamre::ScpiServer::clientCountChanged, &window,
                         [&window, &commands](int clients) {
                             window.setRemoteStatus(commands.status(clients), commands.warning);
                         });
    }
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
    if (server) server->setAccepting(true);
    return app.exec();
}
