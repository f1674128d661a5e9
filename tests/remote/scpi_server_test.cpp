// The remote-control server on 127.0.0.1 with clients of the test's own: framing, the limit of
// clients, overlong lines, clients that never read and clients that leave in the middle of an
// answer. Each wait runs the event loop until its condition holds or a deadline has passed.
#include "remote/ScpiServer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using kamre::ScpiServer;

constexpr int kDeadlineMs = 20000; // a wait that takes longer has failed

// Runs events until done() holds; false when the deadline passed first.
bool pumpUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(kDeadlineMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::usleep(200);
    }
    return true;
}

// Runs events a few rounds, so that bytes written by a client reach the server by themselves.
void settle()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
}

// A server whose handler answers every line in brackets, "cmd..." with nothing, and "big" with
// bigBytes bytes; it keeps the count of lines per client and the longest line it was given.
class ServerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<ScpiServer>([this](int client, const QByteArray& line) {
            ++linesOf[client];
            longest = std::max(longest, line.size());
            if (line.startsWith("cmd")) return QByteArray();
            if (line == "big") return QByteArray(bigBytes, 'b');
            if (line == "wait" && whileWaiting) {
                // As a query that waits for the instrument does: events run meanwhile.
                whileWaiting();
                settle();
            }
            return "[" + line + "]\n";
        });
        QObject::connect(server.get(), &ScpiServer::clientConnected,
                         [this](int id) { connected.push_back(id); });
        QObject::connect(server.get(), &ScpiServer::clientDisconnected,
                         [this](int id) { disconnected.push_back(id); });
        ASSERT_TRUE(server->listen(QHostAddress::LocalHost, 0))
            << server->errorString().toStdString();
        ASSERT_NE(server->port(), 0);
    }

    // A client connected and counted by the server.
    std::unique_ptr<QTcpSocket> connectClient()
    {
        auto socket = std::make_unique<QTcpSocket>();
        const std::size_t before = connected.size();
        socket->connectToHost(QHostAddress::LocalHost, server->port());
        EXPECT_TRUE(pumpUntil([&] {
            return socket->state() == QAbstractSocket::ConnectedState &&
                   connected.size() == before + 1;
        }));
        return socket;
    }

    // Reads until want bytes have come (or the deadline passed) and returns what came.
    static QByteArray receive(QTcpSocket& socket, qsizetype want)
    {
        QByteArray got;
        pumpUntil([&] {
            got += socket.readAll();
            return got.size() >= want;
        });
        return got;
    }

    static QByteArray ask(QTcpSocket& socket, const QByteArray& line, qsizetype want)
    {
        socket.write(line);
        return receive(socket, want);
    }

    std::unique_ptr<ScpiServer> server;
    std::map<int, int> linesOf;
    qsizetype longest = 0;
    qsizetype bigBytes = 1 << 20;
    std::vector<int> connected, disconnected;
    std::function<void()> whileWaiting;
};

TEST_F(ServerFixture, LinesAreFramedByNewlineWithOrWithoutCarriageReturn)
{
    const struct {
        const char* name;
        std::vector<QByteArray> packets; // each written and delivered on its own
        QByteArray answers;
    } cases[] = {
        {"newline", {"*IDN?\n"}, "[*IDN?]\n"},
        {"CR LF", {"*IDN?\r\n"}, "[*IDN?]\n"},
        {"a CR inside the line stays", {"A\rB\n"}, "[A\rB]\n"},
        {"empty lines reach the handler", {"\n", "\r\n"}, "[]\n[]\n"},
        {"several lines in one packet", {"A\nB\r\nC\n"}, "[A]\n[B]\n[C]\n"},
        {"one line over several packets", {"TIM:", "SCAL", "?\r", "\n"}, "[TIM:SCAL?]\n"},
        {"a packet ends one line and starts the next",
         {"A\nB", "B\nC", "C\n"},
         "[A]\n[BB]\n[CC]\n"},
        {"a line without answer leaves no trace", {"cmd 1\nQ?\n"}, "[Q?]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto client = connectClient();
        for (const QByteArray& p : c.packets) {
            client->write(p);
            client->flush();
            settle();
        }
        EXPECT_EQ(receive(*client, c.answers.size()), c.answers);
        settle();
        EXPECT_EQ(client->readAll(), QByteArray()) << "nothing more";
    }
}

// Lines that come while a handler runs events are taken after it, in their order; a client
// that is lost meanwhile is not answered.
TEST_F(ServerFixture, LinesThatComeWhileAHandlerRunsEventsWaitTheirTurn)
{
    auto client = connectClient();
    whileWaiting = [&] {
        client->write("A?\nB?\n");
        client->flush();
    };
    EXPECT_EQ(ask(*client, "wait\n", 17), QByteArray("[wait]\n[A?]\n[B?]\n"));
    EXPECT_EQ(linesOf[connected[0]], 3);

    whileWaiting = [&] { client->abort(); };
    client->write("wait\nC?\n");
    client->flush();
    ASSERT_TRUE(pumpUntil([&] { return disconnected.size() == 1; }));
    settle();
    EXPECT_EQ(server->clientCount(), 0);
    EXPECT_EQ(linesOf[connected[0]], 4) << "no line of a lost client is taken";
}

TEST_F(ServerFixture, TheNinthClientIsRefusedAndAFreedPlaceIsTaken)
{
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < ScpiServer::kMaxClients; ++i) clients.push_back(connectClient());
    ASSERT_EQ(server->clientCount(), 8);

    QTcpSocket ninth;
    ninth.connectToHost(QHostAddress::LocalHost, server->port());
    QByteArray told;
    ASSERT_TRUE(pumpUntil([&] {
        told += ninth.readAll();
        return ninth.state() == QAbstractSocket::UnconnectedState;
    }));
    told += ninth.readAll();
    EXPECT_EQ(told, QByteArray("-300,\"Too many clients\"\n"));
    EXPECT_EQ(server->clientCount(), 8);
    EXPECT_EQ(connected.size(), 8u);
    // The eight go on.
    for (auto& c : clients) EXPECT_EQ(ask(*c, "Q?\n", 5), QByteArray("[Q?]\n"));

    const int leaving = connected[3];
    clients[3]->disconnectFromHost();
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 7; }));
    EXPECT_EQ(disconnected, std::vector<int>{leaving});
    auto next = connectClient();
    EXPECT_EQ(server->clientCount(), 8);
    EXPECT_EQ(ask(*next, "R?\n", 5), QByteArray("[R?]\n"));
    // Every client had a number of its own.
    EXPECT_EQ(std::set<int>(connected.begin(), connected.end()).size(), 9u);
}

TEST_F(ServerFixture, ALineLongerThan64KiBIsDroppedAndTheConnectionGoesOn)
{
    const QByteArray tooMuch = "-223,\"Too much data\"\n";
    const qsizetype max = ScpiServer::kMaxLineBytes;
    const struct {
        const char* name;
        QByteArray line;
        QByteArray answer;
    } cases[] = {
        {"exactly the limit", QByteArray(max, 'x') + "\n", "[" + QByteArray(max, 'x') + "]\n"},
        {"the limit and CR LF", QByteArray(max, 'y') + "\r\n", "[" + QByteArray(max, 'y') + "]\n"},
        {"one byte more", QByteArray(max + 1, 'x') + "\n", tooMuch},
        {"one byte more and CR LF", QByteArray(max + 1, 'x') + "\r\n", tooMuch},
        {"many megabytes", QByteArray(8 << 20, 'z') + "\n", tooMuch},
    };
    auto client = connectClient();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client->write(c.line);
        client->write("after\n");
        const QByteArray want = c.answer + "[after]\n";
        EXPECT_EQ(receive(*client, want.size()), want);
    }
    EXPECT_LE(longest, max);
    EXPECT_EQ(linesOf[connected[0]], 2 + 5); // the two allowed lines and every "after"
}

TEST_F(ServerFixture, AClientThatNeverReadsIsDroppedAndBlocksNoOther)
{
    server->setOutputLimit(1 << 20);
    auto hog = connectClient();
    auto other = connectClient();
    const int hogId = connected[0];
    // The hog's socket takes no more than a few bytes from the system: its window closes.
    hog->setReadBufferSize(16);
    QByteArray queries;
    for (int i = 0; i < 200; ++i) queries += "big\n";
    hog->write(queries);
    ASSERT_TRUE(pumpUntil([&] { return !disconnected.empty(); }));
    EXPECT_EQ(disconnected, std::vector<int>{hogId});
    // Its answers stopped being made long before it had all 200 (of 1 MiB each).
    EXPECT_LT(linesOf[hogId], 50);
    EXPECT_EQ(server->clientCount(), 1);
    EXPECT_EQ(ask(*other, "Q?\n", 5), QByteArray("[Q?]\n"));
}

TEST_F(ServerFixture, AClientThatLeavesInTheMiddleOfAnAnswerCostsNothing)
{
    bigBytes = 32 << 20;
    for (const bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst ? "after part of the answer" : "before any answer");
        disconnected.clear();
        auto leaving = connectClient();
        leaving->write("big\n");
        if (readFirst) {
            EXPECT_FALSE(receive(*leaving, 1).isEmpty());
        }
        leaving->abort();
        ASSERT_TRUE(pumpUntil([&] { return disconnected.size() == 1; }));
        EXPECT_EQ(server->clientCount(), 0);
        auto next = connectClient();
        EXPECT_EQ(ask(*next, "Q?\n", 5), QByteArray("[Q?]\n"));
        next->abort();
        ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == 0; }));
    }
}

} // namespace
