// The title player on a real X display with a window manager (run by
// tests/support/desktop.sh under Xvfb and openbox, at 96 and 144 dpi and at
// twice the scale): the window maximised by the window manager lays its page
// out anew, a closed window comes back where the reader left it, and the
// frames name the title.
#include "SampleTitle.h"

#include "tools/player/PlayerWindow.h"
#include "tools/player/TitlePlayer.h"

#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Twips.h"
#include "support/ModalWindows.h"
#include "support/TestDrives.h"

#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include "support/DesktopWindow.h"

#include <memory>

namespace {

// Sizes equal but for the pixel that a fractional scale (144 dpi) rounds away.
bool Near(const QSize& a, const QSize& b)
{
    return qAbs(a.width() - b.width()) <= 1 && qAbs(a.height() - b.height()) <= 1;
}

}  // namespace

class PlayerDesktopTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDrives> m_drives;
    std::string m_layout;
    QTemporaryDir m_config;

    PlayerServices Services()
    {
        PlayerServices s;
        s.splashMilliseconds = 0;
        s.placesFile = m_config.filePath("Title Player.ini").toStdString();
        return s;
    }

private slots:
    void initTestCase()
    {
        m_drives = std::make_unique<TestDrives>("E");
        m_drives->mkdirs('E', "Titles");
        InstallScriptedUi();
        m_layout = MakeSamplePlayer("E:\\Titles\\Shop.PXA");
        QVERIFY(!m_layout.empty());
        WriteSampleTitle(m_drives->host('E') + "/Titles/Shop.P14");
    }

    void maximisedThePageTakesTheScreen()
    {
        QFile::remove(m_config.filePath("Title Player.ini"));
        TitlePlayer player(Services());
        QCOMPARE(player.Start(m_layout, "E:\\Titles\\Shop"), 0);
        CatPX* w = player.Window();
        QTRY_VERIFY(Framed(w));
        w->Jump("Item1");
        QWidget* client = w->centralWidget();
        QWidget* page = w->findChild<QWidget*>("picPage");
        QVERIFY(Near(client->size(), QSize(PixelsX(9480), PixelsY(6570))));
        const QSize compiledClient = client->size();
        const QSize compiledPage = page->size();
        w->showMaximized();
        const QRect screen = w->screen()->availableGeometry();
        QTRY_VERIFY_WITH_TIMEOUT(w->frameGeometry().width() >= screen.width() - 2, 5000);
        // (At twice the scale the screen is hardly larger than the window.)
        QTRY_VERIFY(client->width() > compiledClient.width() && client->height() != compiledClient.height());
        // The page grew with the window, as far as the client's edges less the bar.
        QCOMPARE(page->size() - compiledPage, client->size() - compiledClient);
        QCOMPARE(w->findChild<QWidget*>("pane3")->geometry().right(), page->width() - 1);
        QCOMPARE(w->findChild<QPushButton*>("btnHome")->geometry().topLeft(), QPoint(PixelsX(30), PixelsY(60)));
        w->showNormal();
        QTRY_COMPARE(client->size(), compiledClient);
        QCOMPARE(page->size(), compiledPage);
    }

    void theWindowComesBackWhereTheReaderLeftIt()
    {
        QFile::remove(m_config.filePath("Title Player.ini"));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint place = screen.topLeft() + QPoint(screen.width() / 8, screen.height() / 10);
        QSize size;
        {
            TitlePlayer player(Services());
            QCOMPARE(player.Start(m_layout, "E:\\Titles\\Shop"), 0);
            CatPX* w = player.Window();
            QTRY_VERIFY(Framed(w));
            size = w->size() + QSize(w->width() / 5, w->height() / 6);
            w->resize(size);
            w->move(place);
            QTRY_COMPARE(w->frameGeometry().topLeft(), place);
            QTRY_VERIFY(Near(w->size(), size));
            size = w->size();
            w->close();
        }
        TitlePlayer again(Services());
        QCOMPARE(again.Start(m_layout, "E:\\Titles\\Shop"), 0);
        CatPX* w = again.Window();
        QTRY_VERIFY(Framed(w));
        QTRY_COMPARE(w->frameGeometry().topLeft(), place);
        QVERIFY2(Near(w->size(), size), qPrintable(QString("%1x%2").arg(w->width()).arg(w->height())));
    }

    void theFramesNameTheTitle()
    {
        TitlePlayer player(Services());
        QCOMPARE(player.Start(m_layout, "E:\\Titles\\Shop"), 0);
        CatPX* w = player.Window();
        QTRY_VERIFY(Framed(w));
        QTRY_COMPARE(WindowProperty(w, "_NET_WM_NAME"), QString("_NET_WM_NAME(UTF8_STRING) = \"Shop\""));
        QString dialog;
        ModalWatch find("frmFind", [&](QWidget* d) {
            QTRY_VERIFY(Framed(d));
            dialog = WindowProperty(d, "_NET_WM_NAME");
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->FindText();
        QVERIFY(find.fired());
        QCOMPARE(dialog, QString::fromUtf8("_NET_WM_NAME(UTF8_STRING) = \"Find Text \u2014 Shop\""));
    }
};

QTEST_MAIN(PlayerDesktopTest)
#include "PlayerDesktopTest.moc"
