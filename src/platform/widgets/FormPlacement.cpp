#include "platform/widgets/FormPlacement.h"

#include "platform/ui/Twips.h"

#include <QEvent>
#include <QHash>
#include <QMargins>
#include <QMetaObject>
#include <QWidget>
#include <QWindow>

namespace {

// The frame a window manager puts around each kind of window (the title bar
// of a page, the thinner one of a tool window). It is known only once a window
// of that kind has been shown; until then the last frame seen of the kind
// stands in for it, so a page that has not been shown yet is placed and
// measured with the frame it is about to get.
QHash<int, QMargins>& KnownFrames()
{
    static QHash<int, QMargins> frames;
    return frames;
}

int FrameKind(const QWidget* window) { return static_cast<int>(window->windowFlags() & Qt::WindowType_Mask); }

QMargins FrameOf(const QWidget* window)
{
    if (const QWindow* handle = window->windowHandle()) {
        const QMargins own = handle->frameMargins();
        if (!own.isNull()) {
            KnownFrames().insert(FrameKind(window), own);
            return own;
        }
    }
    return KnownFrames().value(FrameKind(window));
}

// Moves the window so that its frame's top left corner is at (left, top)
// pixels; the client area goes inside the frame.
void MoveFrameTo(QWidget* window, int left, int top)
{
    const QMargins frame = FrameOf(window);
    window->setGeometry(left + frame.left(), top + frame.top(), window->width(), window->height());
}

// Some window managers (openbox among them) offer minimising whatever the
// window asks for; a fixed window that gets minimised anyway comes straight back.
class RefuseMinimise : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::WindowStateChange && window->isMinimized())
            QMetaObject::invokeMethod(window, [window] { window->setWindowState(window->windowState() & ~Qt::WindowMinimized); },
                                      Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

void SetFormSizeTwips(QWidget* window, double widthTwips, double heightTwips)
{
    window->setFixedSize(PixelsX(widthTwips), PixelsY(heightTwips));
    // Only the buttons asked for: without CustomizeWindowHint a window manager
    // is offered the default set, minimise and maximise among them.
    Qt::WindowFlags flags = (window->windowFlags() & Qt::WindowType_Mask) | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    flags |= window->windowFlags() & Qt::WindowStaysOnTopHint;
    window->setWindowFlags(flags);
    if (!window->findChild<RefuseMinimise*>(QString(), Qt::FindDirectChildrenOnly))
        window->installEventFilter(new RefuseMinimise(window));
}

double FormLeftTwips(const QWidget* window) { return (window->geometry().x() - FrameOf(window).left()) * TwipsPerPixelX(); }
double FormTopTwips(const QWidget* window) { return (window->geometry().y() - FrameOf(window).top()) * TwipsPerPixelY(); }
double FormWidthTwips(const QWidget* window)
{
    const QMargins frame = FrameOf(window);
    return (window->width() + frame.left() + frame.right()) * TwipsPerPixelX();
}
double FormHeightTwips(const QWidget* window)
{
    const QMargins frame = FrameOf(window);
    return (window->height() + frame.top() + frame.bottom()) * TwipsPerPixelY();
}

void CenterFormOn(QWidget* window, double centreXTwips, double centreYTwips)
{
    const double left = centreXTwips - FormWidthTwips(window) / 2.0;
    const double top = centreYTwips - FormHeightTwips(window) / 2.0;
    MoveFrameTo(window, static_cast<int>(RoundHalfEven(left / TwipsPerPixelX())),
                static_cast<int>(RoundHalfEven(top / TwipsPerPixelY())));
}

void CenterOnScreen(QWidget* window)
{
    const double left = (ScreenWidthTwips() - FormWidthTwips(window)) / 2.0;
    const double top = (ScreenHeightTwips() - FormHeightTwips(window)) / 2.0;
    MoveFrameTo(window, static_cast<int>(RoundHalfEven(left / TwipsPerPixelX())),
                static_cast<int>(RoundHalfEven(top / TwipsPerPixelY())));
}
