// Remote control on loopback: a client's round trip through the server for *IDN? and for a
// waveform in WORD and in ASCii, beside the plain round trip of a line the server only echoes
// (the socket's own cost in the same run), and the commands' own cost without the socket.
#include "SimSession.h"
#include "remote/RemoteControl.h"
#include "remote/ScpiServer.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using namespace kamre;

// A session on the simulated instrument with a complete block of CH1 at 100 ns/div, and the
// commands over it.
struct Rig {
    QTemporaryDir appData;
    test::TestHost host;
    test::SimSession run{host, sim::SimConfig{}};
    remote::RemoteControl control{run.session, QStringLiteral("1.6")};

    Rig()
    {
        host.setEnvironment(QStringLiteral("APPDATA"), appData.path());
        run.startUp();
        control.handleLine(0, ":TIM:SCAL 100ns;:CHAN2:DISP OFF");
        run.ticks(30);
    }
};

Rig& rig()
{
    static Rig r;
    return r;
}

// A server on 127.0.0.1 with a client connected to it; ask() sends a line and waits for the
// whole answer (which ends with a newline), running the events of both ends on this thread.
struct Loopback {
    ScpiServer server;
    QTcpSocket client;

    explicit Loopback(ScpiServer::Handler handler) : server(std::move(handler))
    {
        server.listen(QHostAddress::LocalHost, 0);
        client.connectToHost(QHostAddress::LocalHost, server.port());
        client.waitForConnected(5000);
        for (int i = 0; i < 100 && server.clientCount() == 0; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QByteArray ask(const QByteArray& line, qsizetype answerBytes)
    {
        client.write(line);
        QByteArray got;
        while (got.size() < answerBytes) {
            QCoreApplication::processEvents();
            got += client.readAll();
        }
        return got;
    }
};

void roundTrip(benchmark::State& state, ScpiServer::Handler handler, const QByteArray& line)
{
    // The answer's size, from the handler itself (a binary block may hold newline bytes).
    const qsizetype answer = handler(0, line.chopped(1)).size();
    Loopback loop(std::move(handler));
    for (auto _ : state) benchmark::DoNotOptimize(loop.ask(line, answer));
    state.counters["answer_bytes"] = double(answer);
}

void BM_echoRoundTrip(benchmark::State& state)
{
    roundTrip(
        state, [](int, const QByteArray& l) { return l + '\n'; }, "*IDN?\n");
}

void BM_idnRoundTrip(benchmark::State& state)
{
    Rig& r = rig();
    roundTrip(
        state, [&r](int c, const QByteArray& l) { return r.control.handleLine(c, l); }, "*IDN?\n");
}

void BM_waveWordRoundTrip(benchmark::State& state)
{
    Rig& r = rig();
    r.control.handleLine(1, ":WAV:SOUR CHAN1;FORM WORD");
    roundTrip(
        state, [&r](int, const QByteArray& l) { return r.control.handleLine(1, l); },
        ":WAV:DATA?\n");
}

void BM_waveAsciiRoundTrip(benchmark::State& state)
{
    Rig& r = rig();
    r.control.handleLine(2, ":WAV:SOUR CHAN1;FORM ASC");
    roundTrip(
        state, [&r](int, const QByteArray& l) { return r.control.handleLine(2, l); },
        ":WAV:DATA?\n");
}

// The commands alone, without the socket.
void BM_idnCommand(benchmark::State& state)
{
    Rig& r = rig();
    for (auto _ : state) benchmark::DoNotOptimize(r.control.handleLine(3, "*IDN?"));
}

void BM_waveWordCommand(benchmark::State& state)
{
    Rig& r = rig();
    r.control.handleLine(4, ":WAV:SOUR CHAN1;FORM WORD");
    for (auto _ : state) benchmark::DoNotOptimize(r.control.handleLine(4, ":WAV:DATA?"));
}

BENCHMARK(BM_echoRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_idnRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_waveWordRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_waveAsciiRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_idnCommand)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_waveWordCommand)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
