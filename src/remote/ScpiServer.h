// The remote-control server: SCPI over a raw TCP socket, one line per command, each answered by
// a handler on the thread that runs the event loop.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace kamre {

class ScpiServer : public QObject {
    Q_OBJECT
public:
    // Takes one line of a client (without its "\n" or "\r\n") and returns what is written back
    // to that client: the answer with its own newline, or nothing. client is a number that is
    // never given to another client during the server's life.
    using Handler = std::function<QByteArray(int client, const QByteArray& line)>;
    // What a client is sent in place of an answer when it sends a line longer than
    // kMaxLineBytes: the line is dropped whole and the connection goes on with the next one.
    using OverlongHandler = std::function<QByteArray(int client)>;

    static constexpr int kMaxClients = 8;
    static constexpr qsizetype kMaxLineBytes = 64 * 1024;
    // Unsent output a client may leave behind before it is dropped (a screen picture or a
    // waveform in ASCII fits many times over).
    static constexpr qint64 kDefaultOutputLimit = 16 * 1024 * 1024;

    explicit ScpiServer(Handler handler, QObject* parent = nullptr);
    ~ScpiServer() override;

    // Listens on address and port (0: a free port, see port()). False with errorString() when
    // the port cannot be had.
    bool listen(const QHostAddress& address, quint16 port);
    QString errorString() const;
    QHostAddress address() const;
    quint16 port() const;

    // While not accepting, new connections wait in the system's queue.
    void setAccepting(bool accepting);

    void setOverlongHandler(OverlongHandler handler) { m_overlong = std::move(handler); }
    // A client whose unsent output exceeds bytes when an answer is due is dropped; the answer
    // that makes it exceed the limit is still queued, so one answer of any size goes out whole.
    void setOutputLimit(qint64 bytes) { m_outputLimit = bytes; }
    // Writes an answer that was not ready when its line was taken (a query that waited for an
    // operation); nothing for a client that has left.
    void send(int client, const QByteArray& bytes) { answer(client, bytes); }
    // The clients connected now (not counting one that is being refused).
    int clientCount() const { return int(m_clients.size()); }

signals:
    void clientConnected(int client);
    void clientDisconnected(int client);
    void clientCountChanged(int count);

private:
    struct Client {
        QTcpSocket* socket = nullptr;
        QByteArray input;        // the unfinished line received so far
        bool discarding = false; // within a line that has grown too long
        bool busy = false;       // its lines are being taken (a handler may run events)
    };

    void acceptConnections();
    void readClient(int id);
    void dropClient(int id);
    void answer(int id, const QByteArray& bytes);

    Handler m_handler;
    OverlongHandler m_overlong;
    QTcpServer* m_server;
    QHash<int, Client> m_clients;
    // Sockets of clients dropped while their lines were being taken: their own signal is still
    // on the stack, so they are deleted only once that has returned.
    QHash<int, QTcpSocket*> m_lostWhileBusy;
    int m_nextId = 1;
    qint64 m_outputLimit = kDefaultOutputLimit;
};

} // namespace kamre
