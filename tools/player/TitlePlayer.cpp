/*
 * Brings up the player for one title and then answers requests about it. Start turns the argument
 * text into a page and a base path, opens the title, hands it to the main window, opens the
 * channel and shows the splash picture or the window. Answer runs later, called from the channel,
 * and needs the window and title path that Start stored. Both open the title by its Windows path
 * through HostOf, so a title built again can be read afresh under the same name.
 */
#include "TitlePlayer.h"

#include "PlayerChannel.h"

#include "platform/TextCase.h"
#include "platform/WinPath.h"
#include "platform/ui/UiService.h"
#include "compiled/CompiledTitle.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QSplashScreen>
#include <QTimer>

#include <cstdio>

namespace {

// A path that cannot be turned into a host path gives "" instead of an exception, and the callers
// treat "" as a file that is not there.
std::string HostOf(const std::string& windowsPath)
{
    try {
        return HostFromWindows(windowsPath);
    } catch (const std::exception&) {
        return "";
    }
}

}  // namespace

std::string TitleBaseFromCommandLine(const std::string& text)
{
    // The quotes go before the extension is looked at, because a closing quote would otherwise
    // hide it: "E:\Titles\Shop.P14" in quotes becomes E:\Titles\Shop.
    std::string t = TrimBlanks(text);
    if (t.size() >= 2 && t.front() == '"' && t.back() == '"')
        t = TrimBlanks(t.substr(1, t.size() - 2));
    // The extension is matched in any case. A text that is nothing but ".P14" is kept, since
    // removing it would leave no name.
    if (t.size() > 4 && UpperCase(t.substr(t.size() - 4)) == ".P14")
        t.resize(t.size() - 4);
    return t;
}

std::string TakePageArgument(std::string& text)
{
    // Only the last word is looked at, so the context string cannot hold a blank. For "E:\My
    // Titles\Shop" in quotes followed by /page:intro, the last word gives "intro" and the quoted
    // path stays in text.
    const std::string t = TrimBlanks(text);
    const std::size_t blank = t.find_last_of(" \t");
    const std::string last = blank == std::string::npos ? t : t.substr(blank + 1);
    // Without the argument, text is left exactly as it came. The prefix matches in any case, while
    // the context string keeps its own.
    if (last.size() < 6 || UpperCase(last.substr(0, 6)) != "/PAGE:")
        return {};
    text = blank == std::string::npos ? std::string() : t.substr(0, blank);
    return last.substr(6);
}

TitlePlayer::TitlePlayer(PlayerServices services) : m_services(std::move(services)) {}

// Defined here because the header only declares PlayerChannel and QSplashScreen, and their owners
// need the full types to delete them. Members go in reverse order of declaration, so the channel
// ends before the window its requests use.
TitlePlayer::~TitlePlayer() = default;

// Every reply is one text: "page " with the context string, "ok", or "error " with a sentence for
// the user.
std::string TitlePlayer::Answer(const std::string& request)
{
    if (!m_window)
        return "error The player shows no title.";
    if (request == "page")
        return "page " + m_window->CurrentPage();
    constexpr const char* kShow = "show ";
    if (request.rfind(kShow, 0) != 0)
        return "error Not understood.";
    // The 5 is the length of "show ", so "show intro" asks for the page "intro".
    const std::string page = request.substr(5);
    // The title is read into a new object first. When that fails, the window still has its old
    // title and page.
    TitleOpenResult result;
    const std::string host = HostOf(m_titlePath);
    std::unique_ptr<TitleData> title = host.empty() ? nullptr : TitleData::Open(host, result);
    if (!title || result.fault != TitleOpenFault::None)
        return "error The title " + m_titlePath + " cannot be read again" +
               (result.detail.empty() ? std::string(".") : ": " + result.detail + ".");
    // The new title must be in place before the jump, so that a page added by the last build is
    // found.
    m_window->ReplaceTitle(std::move(title));
    const bool shown = m_window->Jump(page);
    // During the splash the window is still hidden. The page is already chosen, and the timer set
    // in Start will show the window.
    if (m_splash && m_splash->isVisible())
        return shown ? "ok" : "error This title has no page \"" + page + "\".";
    // Only the minimized state is cleared, so a maximized window comes back maximized.
    m_window->setWindowState((m_window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    return shown ? "ok" : "error This title has no page \"" + page + "\".";
}

int TitlePlayer::Start(const std::string& layoutJson, const std::string& commandLine)
{
    const std::optional<PlayerLayout> layout = ParsePlayerLayout(layoutJson);
    const std::string caption = layout && !layout->title.empty() ? layout->title : std::string("Title Player");
    // Each failure goes to stderr and to a message box, and the exit status is passed through so
    // that callers can return it directly.
    auto fail = [&caption](const std::string& text, int status) {
        std::fprintf(stderr, "%s\n", text.c_str());
        MsgBox(text, caption, MsgButtons::OK, MsgIcon::Critical);
        return status;
    };
    if (!layout || !layout->MainForm())
        return fail("This title player's layout cannot be read: build the player again with the player compiler.",
                    kPlayerNoLayout);
    // The page argument must come off first: left in place, it would be taken as part of the
    // title's path.
    std::string arguments = commandLine;
    const std::string page = TakePageArgument(arguments);
    const std::string base = TitleBaseFromCommandLine(arguments);
    if (base.empty())
        return fail("No title was named. Start the player with the path of a compiled title, without its extension "
                    "(for example E:\\Titles\\Shop for E:\\Titles\\Shop.P14).",
                    kPlayerNoTitle);
    const std::string titlePath = base + ".P14";
    TitleOpenResult result;
    const std::string host = HostOf(titlePath);
    std::unique_ptr<TitleData> title = host.empty() ? nullptr : TitleData::Open(host, result);
    // Open was not called for an empty host path, so the fault is set by hand. Otherwise a null
    // title could pass the switch below and be used.
    if (host.empty())
        result.fault = TitleOpenFault::Missing;
    switch (result.fault) {
    case TitleOpenFault::None:
        break;
    case TitleOpenFault::Missing:
        return fail("The title " + titlePath + " cannot be found.", kPlayerNoTitle);
    case TitleOpenFault::NotATitle:
        return fail(titlePath + " is not a compiled title.", kPlayerNoTitle);
    case TitleOpenFault::BadSchema:
        return fail(titlePath + " is not a compiled title: " + result.detail + ".", kPlayerNoTitle);
    case TitleOpenFault::OtherVersion:
        return fail(titlePath + " is a compiled title of format version " + std::to_string(result.version) +
                        "; this player shows version " + std::to_string(kCompiledTitleVersion) +
                        " only. Build the title again with this version of the title compiler.",
                    kPlayerNoTitle);
    }

    // Every window of the player carries the title's name (the desktop adds
    // it to the captions of the dialogs).
    if (!title->Name().empty())
        QGuiApplication::setApplicationDisplayName(QString::fromStdString(title->Name()));
    m_window = std::make_unique<CatPX>(*layout, std::move(title), base, m_services);
    m_window->RestorePlace();
    // The topic is looked up before jumping, so an unknown page opens the home page instead of
    // leaving the window without one.
    if (!page.empty() && m_window->Title().TopicByContext(page))
        m_window->Jump(page);
    else
        m_window->GoHome();
    // Answer reads this path, so it is set before the channel begins to listen.
    m_titlePath = titlePath;
    // A second player on the title (the first did not answer in time) shows
    // it all the same, only without the channel.
    m_channel = std::make_unique<PlayerChannel>([this](const std::string& request) { return Answer(request); });
    m_channel->Listen(titlePath);

    const std::string splashHost = HostOf(base + ".BMP");
    QPixmap picture;
    if (!splashHost.empty() && QFileInfo(QString::fromStdString(splashHost)).isFile())
        picture.load(QString::fromStdString(splashHost));
    // Without a readable picture, or with a splash time of zero, the window shows at once and no
    // timer is needed.
    if (picture.isNull() || m_services.splashMilliseconds <= 0) {
        m_window->show();
        return 0;
    }
    // A picture larger than 80% of the free screen area is shrunk in proportion. With 1920 x 1040
    // free, the room is 1536 x 832, and a 1600 x 1200 picture becomes 1109 x 832.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize() * 0.8;
        if (picture.width() > room.width() || picture.height() > room.height())
            picture = picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    m_splash = std::make_unique<QSplashScreen>(picture);
    m_splash->setObjectName("splash");
    m_splash->setAccessibleName(QString::fromStdString(m_window->Title().Name()));
    m_splash->show();
    // The window is the timer's context object, so the call is dropped if the window is gone by
    // then. Start returns before this runs, with the window still hidden.
    QTimer::singleShot(m_services.splashMilliseconds, m_window.get(), [this] {
        m_window->show();
        if (m_splash) {
            m_splash->finish(m_window.get());
            m_splash->hide();
        }
    });
    return 0;
}
