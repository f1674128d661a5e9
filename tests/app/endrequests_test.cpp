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
            EXPECT_TRUE(EndRequests::requested());
            // The handler stays for the whole run.
            EXPECT_NE(handlerOf(sig), SIG_DFL) << sig;
            EXPECT_NE(handlerOf(sig), earlierHandler) << sig;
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

// Repeated signals (a closed terminal's two SIGHUPs, `timeout`, a service manager) before the
// end has run, and another one while it runs: the process is not killed, each batch of
// requests runs the end once more, and the end itself decides what a repeat changes.
TEST(EndRequests, RepeatedSignalsNeverKillTheProcess)
{
    for (int sig : EndRequests::caughtSignals()) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            int ends = 0;
            const EndRequests requests([&ends, sig] {
                if (++ends == 1) std::raise(sig); // while the end is under way
            });
            if (EndRequests::requested()) _exit(10);
            std::raise(sig);
            std::raise(sig);
            if (!EndRequests::requested()) _exit(11); // seen before the event loop runs
            if (!processUntil([&] { return ends >= 2; })) _exit(12);
            QCoreApplication::processEvents();
            _exit(ends == 2 ? 0 : 20 + ends);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status))
            << "signal " << sig << ": killed by " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "signal " << sig;
    }
}

// A request that comes before the program has said how to end is kept until it asks.
TEST(EndRequests, ARequestBeforeTheEndIsSetIsKept)
{
    int ends = 0;
    {
        EndRequests requests;
        EXPECT_FALSE(EndRequests::requested());
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(EndRequests::requested());
        QCoreApplication::processEvents();
        requests.setEnd([&ends] { ++ends; });
        EXPECT_TRUE(EndRequests::requested());
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(processUntil([&] { return ends > 0; }));
    }
    EXPECT_EQ(ends, 1);
    const EndRequests next;
    EXPECT_FALSE(EndRequests::requested()) << "each object starts without a request";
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
