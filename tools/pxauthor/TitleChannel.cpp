/*
 * Keeps one running program per title by means of a local socket whose name both sides work out
 * from the title's path. The asking side connects, sends one line and blocks until the answer or a
 * timeout. The listening side works from Qt's event loop and turns each request line into a
 * reloadRequested signal. Before it takes a name, it probes whether another program answers there.
 */
#include "tools/pxauthor/TitleChannel.h"

#include "platform/RuntimeError.h"
#include "platform/WinPath.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

#include <cstring>

namespace {

constexpr const char* kRequest = "reload ";
// The line end belongs to the comparison, since readLine keeps it.
constexpr const char* kAnswer = "ok\n";

QString CanonicalHostPath(const std::string& titleFile)
{
    QString host;
    try {
        host = QString::fromStdString(HostFromWindows(FullWindowsPath(titleFile)));
    } catch (const RuntimeError&) {
        host = QString::fromStdString(titleFile);
    }
    const QFileInfo info(host);
    // Empty when the file does not exist; the absolute path then still gives a name, with links
    // left unresolved.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Someone answers on the name: a running Title Manager, not a stale file.
bool SomeoneListens(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool answered = probe.waitForConnected(1000);
    probe.abort();
    return answered;
}

}  // namespace

QString TitleChannelName(const std::string& titleFile)
{
    // The line break keeps the digits of the user number apart from the path. Hashing gives a
    // short name of fixed form however long the path is, as socket paths have a tight length
    // limit.
    const QByteArray key = QByteArray::number(static_cast<qulonglong>(::getuid())) + '\n' + CanonicalHostPath(titleFile).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24);
    return QString("PandrelAuthor-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

bool HandTitleToRunningManager(const std::string& titleFile, int timeoutMs)
{
    return HandTitleTo(TitleChannelName(titleFile), titleFile, timeoutMs);
}

bool HandTitleTo(const QString& channelName, const std::string& titleFile, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(channelName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(QByteArray(kRequest) + QByteArray::fromStdString(titleFile) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Looked at before waiting, as the answer may already be in the buffer; part of a line keeps
    // the loop going.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return false;
    }
    return socket.readLine() == kAnswer;
}

TitleChannel::TitleChannel(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &TitleChannel::TakeConnection);
}

TitleChannel::~TitleChannel() { Stop(); }

bool TitleChannel::Listen(const std::string& titleFile) { return ListenOn(TitleChannelName(titleFile)); }

bool TitleChannel::ListenOn(const QString& name)
{
    if (m_server->isListening() && m_server->serverName() == name)
        return true;
    // The old name is given up before the new one is tried, so after a false result the channel
    // listens on nothing.
    Stop();
    // Asked first: the server would put its socket in the place of a live one.
    if (SomeoneListens(name))
        return false;
    if (m_server->listen(name))
        return true;
    // Nobody answered the probe, so a name in use means a leftover socket file. Other errors would
    // not be cured by removing it.
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void TitleChannel::Stop()
{
    if (m_server->isListening())
        m_server->close();
}

bool TitleChannel::IsListening() const { return m_server->isListening(); }

void TitleChannel::TakeConnection()
{
    // One signal can stand for several waiting connections, so all are taken.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A line may arrive in pieces or several at once; an unfinished one stays buffered
            // until the next readyRead.
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine().chopped(1);
                if (!line.startsWith(kRequest))
                    continue;  // not ours: ignored
                const QString title = QString::fromUtf8(line.mid(int(std::strlen(kRequest))));
                // Answered first: the start that asked ends at once, whatever the reload takes.
                socket->write(kAnswer);
                // Pushed out now, because directly connected slots run inside the emit, before the
                // event loop could send it.
                socket->flush();
                emit reloadRequested(title);
            }
        });
    }
}
