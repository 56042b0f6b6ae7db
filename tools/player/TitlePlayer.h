#pragma once
// Starting the title player: "<player exe> <title base path>
// [/page:<context string>]", the base path quoted when it holds a blank (the
// page last: a start whose text begins with "/" names a host path). The player opens
// <base>.P14, shows the splash picture <base>.BMP for a moment when there is
// one, then its main window on the page named (the title's contents topic
// without one, or when the title has no such topic). While it runs it
// listens for the Title Manager's requests on the title (PlayerChannel.h).
#include "PlayerWindow.h"

#include <memory>
#include <optional>
#include <string>

class PlayerChannel;
class QSplashScreen;

// Exit statuses of the player.
inline constexpr int kPlayerNoLayout = 1;   // the runtime carries no readable layout
inline constexpr int kPlayerNoTitle = 2;    // no title named, missing, not a compiled title, other version

// The title base path of the player's argument text: blanks around it and
// one pair of surrounding quotes removed; a trailing ".P14" is taken off.
std::string TitleBaseFromCommandLine(const std::string& text);
// Takes a trailing "/page:<context string>" off the argument text and gives
// the context string ("" when there is none).
std::string TakePageArgument(std::string& text);

class TitlePlayer {
public:
    explicit TitlePlayer(PlayerServices services);
    ~TitlePlayer();

    // Opens the title named by the argument text with the layout (JSON) and
    // shows it. Gives 0 when the player is up; otherwise the user has been
    // told why (a message box) and the status to end with is given.
    int Start(const std::string& layoutJson, const std::string& commandLine);

    CatPX* Window() const { return m_window.get(); }
    QSplashScreen* Splash() const { return m_splash.get(); }
    // What the running player answers on its channel.
    std::string Answer(const std::string& request);

private:
    PlayerServices m_services;
    std::unique_ptr<CatPX> m_window;
    std::unique_ptr<QSplashScreen> m_splash;
    std::unique_ptr<PlayerChannel> m_channel;
    std::string m_titlePath;
};
