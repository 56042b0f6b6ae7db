#pragma once
// The running player of a compiled title listens on a local socket named
// after the title's file, so that the Title Manager can have the page it
// works on shown after a build without starting a second player. One line a
// request, one line an answer:
//     "show <context string>" - the compiled title read again from its file
//                               and the page shown, in the same window:
//                               "ok", or "error <why>" (the page shown stays);
//     "page"                  - "page <context string of the page shown>".
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <string>

class QLocalServer;

// The socket name of a compiled title (a Windows path ending ".P14"): a
// hash of the canonical host path of the file and of the user.
QString PlayerChannelName(const std::string& compiledTitle);

// Asks the player that listens for the compiled title; nothing when none
// answers within timeoutMs, else its answer line without the line end.
std::optional<std::string> AskRunningPlayer(const std::string& compiledTitle, const std::string& request,
                                            int timeoutMs = 5000);

// The listening side, in the player.
class PlayerChannel : public QObject {
    Q_OBJECT
public:
    // Takes a request line, gives the answer line.
    using Handler = std::function<std::string(const std::string& request)>;

    explicit PlayerChannel(Handler handler, QObject* parent = nullptr);
    ~PlayerChannel() override;

    // Listens for the compiled title. A socket file that nobody answers on
    // (left by a player that was killed) is taken over; false when another
    // running player answers on it, or the socket cannot be made.
    bool Listen(const std::string& compiledTitle);

private:
    void TakeConnection();

    Handler m_handler;
    QLocalServer* m_server;
};
