// The remote control's commands: each setting command runs the same front-panel model call as
// the panel's control (so the same bytes go to the instrument and the panel shows the change),
// and queries answer from the settings, the status and the last complete data.
#pragma once

#include "analysis/MeasuredValues.h"
#include "remote/ScpiParser.h"
#include "remote/ScpiStatus.h"
#include "remote/ScreenPicture.h"
#include "state/Sizes.h"
#include "state/TraceId.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <vector>

namespace kamre {

class Session;

namespace remote {

enum class WaveFormat { Ascii, Word, Float };

// The commands the remote control answers, as the parser takes them.
std::vector<CommandEntry> commandEntries();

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

    // Where :DISPlay:DATA? takes the screen picture: the window's, when there is one. Without a
    // source the picture is composed without a window (HeadlessScreen).
    void setPictureSource(std::function<QImage()> source) { m_pictureSource = std::move(source); }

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
        // An *OPC? waits for a SINGLE, or a measurement query for news (see paced): the
        // commands of its line after it (for a measurement, from it on), and the lines that came
        // since, run when it ends.
        bool waiting = false;
        bool waitingForSingle = false;
        std::vector<Command> waitingRest;
        std::vector<QByteArray> waitingLines;
        // A paced measurement query runs next without waiting again.
        bool passPaced = false;
        // Per measurement query (handler and channel): the results' generation it last answered.
        std::map<int, std::uint64_t> measuresSeen;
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
    // Runs what the clients waiting for the end of a SINGLE (single true) or for news of the
    // measurements kept back, and sends it.
    void resumeWaiting(bool single);
    // True when a measurement query would answer what its client read already: it waits then.
    bool paced(Client& client, const Command& c);
    ScpiError measure(int handler, const Command& c, QByteArray* answer);
    ScpiError waveformData(const Client& client, QByteArray* answer) const;
    void capture(int channel);
    // The math trace's and the references' commands, data, preamble and measurements.
    ScpiError traceCommand(const Command& c, QByteArray* answer);
    ScpiError traceData(const Client& client, QByteArray* answer) const;
    ScpiError tracePreamble(const Client& client, QByteArray* answer) const;

    Session& m_session;
    QString m_version;
    CommandTable m_table;
    std::map<int, Client> m_clients;
    std::array<Capture, 2> m_captures;
    // Counts the analyses and the changes that made the results out of date.
    std::uint64_t m_resultsGeneration = 1;
    std::function<QImage()> m_pictureSource;
    HeadlessScreen m_headlessScreen;
};

} // namespace remote
} // namespace kamre
