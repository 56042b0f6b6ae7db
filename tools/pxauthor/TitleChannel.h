#pragma once
// One Title Manager per title. The Title Manager that has a title open
// listens on a local socket named after the title's file; a later start on
// the same title connects to it, asks it to come forward and reload the
// title, and ends. The request is one line: "reload <title as Windows text>".
// The running one answers "ok" once it has acted on it.
#include <QObject>
#include <QString>

#include <string>

class QLocalServer;

// The socket name of a title: a stable hash of the canonical host path of
// its file (links resolved, so two spellings of one file meet), and of the
// user, so that two users' Title Managers never meet.
QString TitleChannelName(const std::string& titleFile);

// Hands the title to the Title Manager that has it open, waiting at most
// timeoutMs for its answer. Gives true when one took it.
bool HandTitleToRunningManager(const std::string& titleFile, int timeoutMs = 3000);
// The same to the Title Manager that listens on the channel of that name.
bool HandTitleTo(const QString& channelName, const std::string& titleFile, int timeoutMs = 3000);

// The listening side, for the title the window has open.
class TitleChannel : public QObject {
    Q_OBJECT
public:
    explicit TitleChannel(QObject* parent = nullptr);
    ~TitleChannel() override;

    // Listens for the title (and stops listening for the one before). A socket
    // file that no running Title Manager answers on (one left by a program
    // that was killed) is removed and taken over. False when another running
    // Title Manager answers on it, or the socket cannot be made.
    bool Listen(const std::string& titleFile);
    // The same on a channel of that name.
    bool ListenOn(const QString& channelName);
    void Stop();
    bool IsListening() const;

signals:
    void reloadRequested(const QString& titleFile);

private:
    void TakeConnection();

    QLocalServer* m_server;
};
