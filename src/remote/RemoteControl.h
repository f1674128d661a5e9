// The remote control's commands: each setting command runs the same front-panel model call as
// the panel's control (so the same bytes go to the instrument and the panel shows the change),
// and queries answer from the settings, the status and the last complete data.
#pragma once

#include "remote/ScpiParser.h"
#include "remote/ScpiStatus.h"
#include "state/Sizes.h"
#include "state/TraceId.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <array>
#include <map>
#include <vector>

namespace kamre {

class Session;

namespace remote {

enum class WaveFormat { Ascii, Word, Float };

class RemoteControl : public QObject {
    Q_OBJECT
public:
    // version: the program's version, for *IDN?.
    RemoteControl(Session& session, QString version, QObject* parent = nullptr);

    // One line of a client (without its terminator): its commands run in order; the answer
    // holds the queries' answers, each ended by a newline (empty when the line had no query).
    // A unit that is not a command, or fails, queues its error and ends the line.
    QByteArray handleLine(int client, QByteArrayView line);
    // A client left: its status and choices are forgotten.
    void clientGone(int client);

signals:
    // The answer of a query that waited (*OPC? after :SINGle), with whatever came after it,
    // for the server to send to client.
    void deferredAnswer(int client, const QByteArray& bytes);

public:
    // The points a waveform answer holds: the screen points 1..640.
    static constexpr int kWavePoints = 640;

private:
    struct Client {
        ClientStatus status;
        int waveSource = 1; // the trace index + 1: 1 CH1, 2 CH2, 3 MATH, 4 REF1, 5 REF2
        WaveFormat format = WaveFormat::Ascii;
        // An *OPC? waits for a SINGLE: the commands of its line after it, and the lines that
        // came since, run when it ends.
        bool waiting = false;
        std::vector<Command> waitingRest;
        std::vector<QByteArray> waitingLines;
    };
    // The last complete sweep or block of a channel, as it was when it completed.
    struct Capture {
        bool valid = false;
        SampleArray samples{};
        MvArray mv{};
        double secondsPerPoint = 0;
        double voltsPerCode = 0;
        double delaySeconds = 0;
    };

    // Runs one command; the error it gives (None when it ran), and its answer in *answer.
    ScpiError run(Client& client, const Command& c, QByteArray* answer);
    // Runs commands in order into out; true when one of them, an *OPC? during a SINGLE, must
    // wait: the commands after it are then kept in client.waitingRest.
    bool runCommands(Client& client, const std::vector<Command>& commands, std::size_t from,
                     QByteArray* out);
    void singleEnded();
    ScpiError measure(int handler, const Command& c, QByteArray* answer);
    ScpiError waveformData(const Client& client, QByteArray* answer) const;
    void capture(int channel);
    // The math trace's and the references' commands, data, preamble and measurements.
    ScpiError traceCommand(const Command& c, QByteArray* answer);
    ScpiError traceData(const Client& client, QByteArray* answer) const;
    ScpiError tracePreamble(const Client& client, QByteArray* answer) const;
    ScpiError traceMeasure(int field, int quantity, TraceId t, QByteArray* answer) const;

    Session& m_session;
    QString m_version;
    CommandTable m_table;
    std::map<int, Client> m_clients;
    std::array<Capture, 2> m_captures;
};

} // namespace remote
} // namespace kamre
