// The program's end on request: a self-pipe that turns a signal into an event of the window
// thread (a signal handler may do nothing but write to it), and the session's requests.
#include "app/EndRequests.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kamre {

namespace {
// Set by the session's requests (on the window thread).
bool g_sessionRequested = false;
} // namespace

#ifdef Q_OS_UNIX
namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends: [0] read by the window thread, [1] written by the handler.
int g_pipe[2] = {-1, -1};
std::array<struct sigaction, kSignals.size()> g_previous{};
std::array<bool, kSignals.size()> g_installed{};
volatile std::sig_atomic_t g_signalled = 0;

extern "C" void onEndSignal(int signal)
{
    const int saved = errno;
    g_signalled = 1;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Nothing to do when the pipe is full: a request is pending anyway.
    [[maybe_unused]] const ssize_t wrote = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

bool makePipe()
{
    if (::pipe(g_pipe) != 0) return false;
    for (int fd : g_pipe) {
        ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) | FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    return true;
}

} // namespace
#endif

EndRequests::EndRequests(std::function<void()> end, QObject* parent) : EndRequests(parent)
{
    setEnd(std::move(end));
}

EndRequests::EndRequests(QObject* parent) : QObject(parent)
{
    g_sessionRequested = false;
#ifdef Q_OS_UNIX
    g_signalled = 0;
    if (makePipe()) {
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &EndRequests::readRequests);
        for (std::size_t i = 0; i < kSignals.size(); ++i) {
            struct sigaction current {};
            ::sigaction(kSignals[i], nullptr, &current);
            if (current.sa_handler == SIG_IGN) continue; // e.g. SIGHUP under nohup
            struct sigaction action {};
            action.sa_handler = onEndSignal;
            sigemptyset(&action.sa_mask);
            // Interrupted calls go on. The handler stays for the whole run: a second request
            // (a closed terminal sends SIGHUP twice, `timeout` and service managers repeat
            // theirs) must not kill a program that is saving the user's settings.
            action.sa_flags = SA_RESTART;
            g_installed[i] = ::sigaction(kSignals[i], &action, &g_previous[i]) == 0;
        }
    }
#endif
    // The desktop session ends: the session manager asks for the data first; a quit of the
    // event loop that does not come from the program itself ends it too.
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) {
            g_sessionRequested = true;
            runEnd();
        });
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            g_sessionRequested = true;
            runEnd();
        });
}

void EndRequests::setEnd(std::function<void()> end)
{
    m_end = std::move(end);
}

bool EndRequests::requested()
{
#ifdef Q_OS_UNIX
    if (g_signalled != 0) return true;
#endif
    return g_sessionRequested;
}

void EndRequests::runEnd()
{
    if (m_end) m_end();
}

EndRequests::~EndRequests()
{
#ifdef Q_OS_UNIX
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (g_installed[i]) ::sigaction(kSignals[i], &g_previous[i], nullptr);
        g_installed[i] = false;
    }
    delete m_notifier;
    m_notifier = nullptr;
    for (int& fd : g_pipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
#endif
}

std::vector<int> EndRequests::caughtSignals()
{
#ifdef Q_OS_UNIX
    return {kSignals.begin(), kSignals.end()};
#else
    return {};
#endif
}

void EndRequests::readRequests()
{
#ifdef Q_OS_UNIX
    std::array<unsigned char, 16> bytes{};
    bool any = false;
    while (::read(g_pipe[0], bytes.data(), bytes.size()) > 0) any = true;
    if (any) runEnd();
#endif
}

} // namespace kamre
