// The wizard's windows on a real X display with a window manager (run by
// tests/support/desktop.sh under Xvfb and openbox): the frame the window
// manager adds, the buttons it offers, and what reaches the screen while an
// operation never returns to the event loop.
#include "StepPageFixture.h"
#include "app/ProgressWindow.h"
#include "app/frmDone.h"
#include "app/frmExit.h"
#include "app/frmProgress.h"
#include "platform/ui/Progress.h"

#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>
#include <QtTest>

#include "support/DesktopWindow.h"

namespace {

// The functions and decorations fields of _MOTIF_WM_HINTS, -1 when unset.
QPair<int, int> MotifHints(QWidget* w)
{
    const QString hints = WindowProperty(w, "_MOTIF_WM_HINTS");
    const QStringList fields = hints.section('=', 1).split(',', Qt::SkipEmptyParts);
    if (fields.size() < 3)
        return {-1, -1};
    return {fields[1].trimmed().toInt(nullptr, 16), fields[2].trimmed().toInt(nullptr, 16)};
}

// The centre of the window's frame as the X server has it: the client's
// place (xwininfo) and the frame the window manager put around it
// (_NET_FRAME_EXTENTS: left, right, top, bottom).
QPoint ServerFrameCentre(QWidget* w)
{
    QProcess xwininfo;
    xwininfo.start("xwininfo", {"-id", QString::number(w->winId())});
    if (!xwininfo.waitForFinished(5000))
        return {};
    int x = 0, y = 0, width = 0, height = 0;
    for (const QString& line : QString::fromLatin1(xwininfo.readAllStandardOutput()).split('\n')) {
        const QString value = line.section(':', 1).trimmed();
        if (line.contains("Absolute upper-left X"))
            x = value.toInt();
        else if (line.contains("Absolute upper-left Y"))
            y = value.toInt();
        else if (line.trimmed().startsWith("Width"))
            width = value.toInt();
        else if (line.trimmed().startsWith("Height"))
            height = value.toInt();
    }
    const QStringList extents = WindowProperty(w, "_NET_FRAME_EXTENTS").section('=', 1).split(',', Qt::SkipEmptyParts);
    if (extents.size() != 4)
        return {};
    const int left = extents[0].toInt(), right = extents[1].toInt(), top = extents[2].toInt(), bottom = extents[3].toInt();
    return {x - left + (width + left + right) / 2, y - top + (height + top + bottom) / 2};
}

bool Minimised(QWidget* w)
{
    return w->isMinimized() || WindowProperty(w, "_NET_WM_STATE").contains("_NET_WM_STATE_HIDDEN");
}

// The screen as the X server holds it, read without processing any event.
QImage ScreenArea(const QRect& globalRect)
{
    return QGuiApplication::primaryScreen()->grabWindow(0, globalRect.x(), globalRect.y(), globalRect.width(),
                                                       globalRect.height()).toImage();
}

int PixelsNear(const QImage& image, const QColor& colour, int tolerance = 40)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) <= tolerance && qAbs(c.green() - colour.green()) <= tolerance &&
                qAbs(c.blue() - colour.blue()) <= tolerance)
                ++n;
        }
    return n;
}

// Notes when the window has been minimised, however briefly.
struct MinimiseWatch : QObject {
    bool seen = false;
    explicit MinimiseWatch(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange && static_cast<QWidget*>(watched)->isMinimized())
            seen = true;
        return false;
    }
};

QRect GlobalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT
    StepPageFixture m_f;

    // The page once the window manager has framed it and its place on the
    // X server has settled (no move for a fifth of a second).
    QWidget* waitForPage(const char* name)
    {
        QWidget* page = nullptr;
        [&] { QTRY_VERIFY_WITH_TIMEOUT((page = VisiblePage(name)) && Framed(page), 5000); }();
        if (!page)
            return nullptr;
        QPoint last = ServerFrameCentre(page);
        QElapsedTimer still;
        still.start();
        QElapsedTimer clock;
        clock.start();
        while (still.elapsed() < 200 && clock.elapsed() < 5000) {
            QTest::qWait(20);
            const QPoint now = ServerFrameCentre(page);
            if (now != last) {
                last = now;
                still.restart();
            }
        }
        return page;
    }

private slots:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == "xcb", "run under desktop.sh"); }
    void init() { m_f.setUp(); }
    void cleanup()
    {
        SetProgressDisplay(nullptr);
        m_f.tearDown();
    }

    // Forward over the whole road and back again: every page's frame stands
    // where the frame of the page before it stood.
    void everyPageOpensWhereThePreviousStood()
    {
        QWidget* page = ShowPage(PageId::Start);
        QVERIFY(page);
        page = waitForPage("frmStart");
        QVERIFY(page);
        const QPoint centre = ServerFrameCentre(page);
        const QList<QPair<const char*, const char*>> road = {
            {"btnNext", "frmWiz1"},  {"Command3", "frmWiz2"}, {"btnNext", "frmWiz3"}, {"btnNext", "frmWiz4"},
            {"btnNext", "frmWiz5"},  {"btnBack", "frmWiz4"},  {"btnBack", "frmWiz3"}, {"btnBack", "frmWiz2"},
            {"btnBack", "frmWiz1"},  {"Command2", "frmStart"},
        };
        for (const auto& [button, target] : road) {
            Click(page, button);
            page = waitForPage(target);
            QVERIFY2(page, target);
            const QPoint c = ServerFrameCentre(page);
            QVERIFY2(qAbs(c.x() - centre.x()) <= 1 && qAbs(c.y() - centre.y()) <= 1,
                     qPrintable(QString("%1 centred at %2,%3, the first page at %4,%5")
                                    .arg(target)
                                    .arg(c.x())
                                    .arg(c.y())
                                    .arg(centre.x())
                                    .arg(centre.y())));
        }
    }

    // No window can be minimised, maximised or resized.
    void windowsOfferNoMinimiseMaximiseOrResize_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* name : {"frmStart", "frmTitleName", "frmWiz1", "frmWiz2", "frmWiz3", "frmWiz4", "frmWiz5",
                                 "frmExit", "frmProgress", "frmDone"})
            QTest::newRow(name) << QString(name);
    }
    void windowsOfferNoMinimiseMaximiseOrResize()
    {
        QFETCH(QString, window);
        QWidget* w = nullptr;
        if (window == "frmExit") {
            w = new frmExit;
            w->show();
        } else if (window == "frmProgress") {
            SetProgressDisplay(std::make_unique<ProgressWindow>());
            OpenProgress(10);
            w = static_cast<ProgressWindow&>(CurrentProgressDisplay()).window();
        } else if (window == "frmDone") {
            w = ShowCompletionScreen();
        } else {
            const QMap<QString, PageId> ids{{"frmStart", PageId::Start}, {"frmTitleName", PageId::TitleName},
                                            {"frmWiz1", PageId::Wiz1},   {"frmWiz2", PageId::Wiz2},
                                            {"frmWiz3", PageId::Wiz3},   {"frmWiz4", PageId::Wiz4},
                                            {"frmWiz5", PageId::Wiz5}};
            w = CreatePage(ids.value(window));
            QVERIFY(w);
            w->show();
        }
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(Framed(w), 5000);
        QString actions;
        QTRY_VERIFY_WITH_TIMEOUT((actions = WindowProperty(w, "_NET_WM_ALLOWED_ACTIONS")).contains("CLOSE"), 5000);
        for (const char* refused : {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                                    "_NET_WM_ACTION_RESIZE"})
            QVERIFY2(!actions.contains(refused), qPrintable(window + " allows " + refused + ": " + actions));
        // Asked for by the hints: neither button, nor the functions (flags 0x08, 0x10).
        const auto [functions, decorations] = MotifHints(w);
        QVERIFY2(functions >= 0 && !(functions & 0x18), qPrintable(WindowProperty(w, "_MOTIF_WM_HINTS")));
        QVERIFY2(decorations >= 0 && !(decorations & 0x60), qPrintable(WindowProperty(w, "_MOTIF_WM_HINTS")));
        // openbox minimises whatever the hints say: the window comes back.
        MinimiseWatch watch(w);
        QProcess::execute("xdotool", {"windowminimize", QString::number(w->winId())});
        QTRY_VERIFY_WITH_TIMEOUT(watch.seen, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!Minimised(w) && w->isVisible() && Framed(w), 5000);
    }

    // The operations that report progress never return to the event loop:
    // what they show must reach the screen all the same, from the first step.
    void progressReachesTheScreenWithoutTheEventLoop()
    {
        SetProgressDisplay(std::make_unique<ProgressWindow>());
        OpenProgress(10);
        ShowProgressAction("Adding the page templates");
        for (int i = 0; i < 5; ++i)
            StepProgress(1);
        frmProgress* w = static_cast<ProgressWindow&>(CurrentProgressDisplay()).window();
        QVERIFY(w);
        // No event is processed from here on.
        // The label on the window's grey face, with its text in black (the
        // empty screen around an unpainted window is black too).
        const QImage label = ScreenArea(GlobalRect(w->lblAction()));
        QVERIFY2(PixelsNear(label, w->palette().color(QPalette::Window), 8) > label.width() * label.height() / 2,
                 "the window's face is not on the screen");
        QVERIFY2(PixelsNear(label, Qt::black, 60) > 20, "the action text is not on the screen");
        QProgressBar* bar = w->ProgressBar2();
        const QImage shown = ScreenArea(GlobalRect(bar));
        const QColor chunk = bar->palette().color(QPalette::Highlight);
        const int filled = PixelsNear(shown.copy(0, 0, shown.width() / 2, shown.height()), chunk);
        QVERIFY2(filled > shown.width() * shown.height() / 8, "the bar's first half is not filled on the screen");
        QCOMPARE(PixelsNear(shown.copy(shown.width() * 3 / 4, 0, shown.width() / 4, shown.height()), chunk), 0);

        ShowProgressAction("Writing the sample pages");
        StepProgress(5);
        const QImage full = ScreenArea(GlobalRect(bar));
        QVERIFY2(PixelsNear(full.copy(full.width() * 3 / 4, 0, full.width() / 4, full.height()), chunk) > 0,
                 "the last step did not reach the screen");
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
