/*
 * Connects a process that wants something from a title's player with the player that has the title
 * open. Both sides derive the same socket name from the user id and the title's path, so no
 * address has to be passed between them. The asking side connects, sends one line and waits for
 * one line; the listening side passes each request line to the handler and writes its answer back.
 */
#include "PlayerChannel.h"

#include "platform/RuntimeError.h"
#include "platform/WinPath.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

namespace {

// Different spellings of a path, or a symbolic link and its target, must lead to one name. The
// canonical path is empty for a file that does not exist, so the absolute path is used then. A
// path that HostFromWindows rejects is taken as it stands.
QString CanonicalHostPath(const std::string& windowsPath)
{
    QString host;
    try {
        host = QString::fromStdString(HostFromWindows(windowsPath));
    } catch (const RuntimeError&) {
        host = QString::fromStdString(windowsPath);
    }
    const QFileInfo info(host);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

}  // namespace

QString PlayerChannelName(const std::string& compiledTitle)
{
    const QByteArray key = QByteArray::number(static_cast<qulonglong>(::getuid())) + '\n' +
                           CanonicalHostPath(compiledTitle).toUtf8();
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24);
    return QString("PandrelPlayer-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash));
}

std::optional<std::string> AskRunningPlayer(const std::string& compiledTitle, const std::string& request, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(PlayerChannelName(compiledTitle));
    // The limit holds for each wait separately: connecting, writing and each arrival of data may
    // take up to timeoutMs.
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    socket.write(QByteArray::fromStdString(request) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return std::nullopt;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(timeoutMs))
            return std::nullopt;
    }
    return socket.readLine().chopped(1).toStdString();
}

PlayerChannel::PlayerChannel(Handler handler, QObject* parent)
    : QObject(parent), m_handler(std::move(handler)), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &PlayerChannel::TakeConnection);
}

PlayerChannel::~PlayerChannel()
{
    if (m_server->isListening())
        m_server->close();
}

bool PlayerChannel::Listen(const std::string& compiledTitle)
{
    const QString name = PlayerChannelName(compiledTitle);
    {
        // Asked first: the server would put its socket in the place of a live one.
        QLocalSocket probe;
        probe.connectToServer(name);
        const bool answered = probe.waitForConnected(1000);
        probe.abort();
        if (answered)
            return false;
    }
    if (m_server->listen(name))
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError)
        return false;
    // Reached only after the probe got no answer, so the name in use is taken for a leftover; it
    // is removed and listening tried once more.
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void PlayerChannel::TakeConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // One readyRead can bring several requests or part of one; an unfinished line stays
            // buffered until its end arrives.
            while (socket->canReadLine()) {
                const std::string request = socket->readLine().chopped(1).toStdString();
                // One line of answer, whatever the handler says.
                std::string answer = m_handler(request);
                for (char& c : answer)
                    if (c == '\n' || c == '\r')
                        c = ' ';
                socket->write(QByteArray::fromStdString(answer) + '\n');
                socket->flush();
            }
        });
    }
}
