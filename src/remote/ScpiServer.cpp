// The remote-control server: framing of lines, the limits on clients, lines and output.
#include "remote/ScpiServer.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace kamre {

namespace {

// How much is read from a socket at a time: a line in the making never holds more than the
// longest line allowed and one chunk.
constexpr qint64 kReadChunk = 64 * 1024;

const QByteArray kTooManyClients = QByteArrayLiteral("-300,\"Too many clients\"\n");
const QByteArray kTooMuchData = QByteArrayLiteral("-223,\"Too much data\"\n");

} // namespace

ScpiServer::ScpiServer(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_overlong([](int) { return kTooMuchData; }),
      m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &ScpiServer::acceptConnections);
}

ScpiServer::~ScpiServer()
{
    // The sockets are children of the server object and go with it; nothing is told.
    for (Client& c : m_clients) c.socket->disconnect(this);
}

bool ScpiServer::listen(const QHostAddress& address, quint16 port)
{
    return m_server->listen(address, port);
}

void ScpiServer::setAccepting(bool accepting)
{
    if (accepting)
        m_server->resumeAccepting();
    else
        m_server->pauseAccepting();
}

QString ScpiServer::errorString() const
{
    return m_server->errorString();
}

QHostAddress ScpiServer::address() const
{
    return m_server->serverAddress();
}

quint16 ScpiServer::port() const
{
    return m_server->serverPort();
}

void ScpiServer::acceptConnections()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_clients.size() >= kMaxClients) {
            // Told why, then closed once the line is out; it never counts as a client.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            socket->write(kTooManyClients);
            socket->disconnectFromHost();
            continue;
        }
        const int id = m_nextId++;
        m_clients.insert(id, Client{socket, {}, false});
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { readClient(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { dropClient(id); });
        connect(socket, &QTcpSocket::errorOccurred, this, [this, id] { dropClient(id); });
        emit clientConnected(id);
        emit clientCountChanged(clientCount());
        // Bytes may have come with the connection.
        if (socket->bytesAvailable() > 0) readClient(id);
    }
}

void ScpiServer::readClient(int id)
{
    auto it = m_clients.find(id);
    if (it == m_clients.end() || it->busy) return; // a handler of this client runs: it goes on
    it->busy = true;
    qsizetype from = 0; // the start of the first line not yet taken in input
    for (;;) {
        it = m_clients.find(id);
        if (it == m_clients.end()) {
            // Dropped while the handler ran events.
            if (QTcpSocket* lost = m_lostWhileBusy.take(id)) lost->deleteLater();
            return;
        }
        Client& c = *it;
        const qsizetype end = c.input.indexOf('\n', from);
        if (end < 0) {
            c.input.remove(0, from);
            from = 0;
            // Within a line that is too long already: its bytes are not kept.
            if (c.input.size() > kMaxLineBytes + 1) {
                c.input.clear();
                c.discarding = true;
            }
            if (c.socket->bytesAvailable() <= 0) break;
            c.input += c.socket->read(kReadChunk);
            continue;
        }
        qsizetype length = end - from;
        if (length > 0 && c.input[end - 1] == '\r') --length;
        const bool overlong = c.discarding || length > kMaxLineBytes;
        const QByteArray line = overlong ? QByteArray() : c.input.mid(from, length);
        c.discarding = false;
        from = end + 1;
        // c is not used after the handler: its own event processing may drop the client.
        answer(id, overlong ? m_overlong(id) : m_handler(id, line));
    }
    it->busy = false;
}

void ScpiServer::answer(int id, const QByteArray& bytes)
{
    const auto it = m_clients.find(id);
    if (bytes.isEmpty() || it == m_clients.end()) return;
    QTcpSocket* socket = it->socket;
    if (socket->state() != QAbstractSocket::ConnectedState) return;
    if (socket->bytesToWrite() > m_outputLimit) {
        // It does not read what it asked for: it would hold the memory of every later answer.
        dropClient(id);
        return;
    }
    socket->write(bytes);
}

void ScpiServer::dropClient(int id)
{
    const auto it = m_clients.find(id);
    if (it == m_clients.end()) return;
    QTcpSocket* socket = it->socket;
    const bool busy = it->busy;
    m_clients.erase(it);
    socket->disconnect(this);
    if (socket->state() != QAbstractSocket::UnconnectedState) socket->abort();
    if (busy)
        m_lostWhileBusy.insert(id, socket);
    else
        socket->deleteLater();
    emit clientDisconnected(id);
    emit clientCountChanged(clientCount());
}

} // namespace kamre
