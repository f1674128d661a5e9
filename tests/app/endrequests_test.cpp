// The end on the system's request: each signal reaches the end once, on the event loop, and
// the signals' earlier handling comes back.
#include "app/EndRequests.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace kamre;

namespace {

#ifdef Q_OS_UNIX

// Runs the event loop until done() or two seconds have passed.
bool processUntil(const std::function<bool()>& done)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

void (*handlerOf(int signal))(int)
{
    struct sigaction a {};
    sigaction(signal, nullptr, &a);
    return a.sa_handler;
}

extern "C" void earlierHandler(int) {}

TEST(EndRequests, EachSignalEndsOnceOnTheEventLoop)
{
    ASSERT_EQ(EndRequests::caughtSignals(), (std::vector<int>{SIGTERM, SIGINT, SIGHUP}));
    for (int sig : EndRequests::caughtSignals()) {
        std::signal(sig, earlierHandler);
        int ends = 0;
        {
            const EndRequests requests([&ends] { ++ends; });
            ASSERT_NE(handlerOf(sig), earlierHandler) << sig;
            ASSERT_EQ(std::raise(sig), 0);
            EXPECT_EQ(ends, 0) << "the end must wait for the event loop";
            EXPECT_TRUE(processUntil([&] { return ends > 0; })) << sig;
            QCoreApplication::processEvents();
            EXPECT_EQ(ends, 1) << sig;
            // A second signal of the kind would now end the process by its default action.
            EXPECT_EQ(handlerOf(sig), SIG_DFL) << sig;
        }
        EXPECT_EQ(handlerOf(sig), earlierHandler) << sig;
        std::signal(sig, SIG_DFL);
    }
}

TEST(EndRequests, IgnoredSignalsStayIgnored)
{
    std::signal(SIGHUP, SIG_IGN);
    {
        const EndRequests requests([] {});
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        EXPECT_NE(handlerOf(SIGTERM), SIG_DFL);
    }
    std::signal(SIGHUP, SIG_DFL);
}

TEST(EndRequests, ASecondSignalBeforeTheEndEndsTheProcess)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const EndRequests requests([] { _exit(3); });
        std::raise(SIGTERM); // caught: the end is pending
        std::raise(SIGTERM); // the program did not come to its end: the default action
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

#endif

TEST(EndRequests, AQuitOfTheEventLoopEnds)
{
    int ends = 0;
    const EndRequests requests([&ends] { ++ends; });
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(ends, 1);
}

} // namespace
