// The opening screen on a real desktop (openbox), at each dpi and scale the
// test runs at: every control shows whole, none covers another, and the
// window fits on the screen with its frame.
#include "support/TestDrives.h"
#include "tools/pxauthor/RecentTitles.h"
#include "tools/pxauthor/frmOpening.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

class OpeningDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlShowsWhole();
};

void OpeningDesktopTest::everyControlShowsWhole()
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    TestDrives drives;
    drives.write('E', "Titles/Shop.PXA", "x");
    WriteRecentTitles({"E:\\Titles\\Shop.PXA", "E:\\Titles\\Old Catalog.PXA"});

    frmOpening window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.frameGeometry() != window.geometry());  // the window manager framed it

    const QRect screen = window.screen()->availableGeometry();
    QVERIFY2(screen.contains(window.frameGeometry()), "the window goes off the screen");

    std::vector<QWidget*> controls;
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isVisible() && (qobject_cast<QPushButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QListWidget*>(w)))
            controls.push_back(w);
    }
    QVERIFY(controls.size() >= 9);
    for (QWidget* w : controls) {
        const QByteArray name = w->objectName().toUtf8();
        QVERIFY2(window.rect().contains(w->geometry()), name.constData());
        if (!qobject_cast<QListWidget*>(w)) {
            QVERIFY2(w->width() >= w->sizeHint().width(), name.constData());
            QVERIFY2(w->height() >= w->sizeHint().height(), name.constData());
        }
        for (QWidget* other : controls) {
            if (other != w && other->parentWidget() == w->parentWidget())
                QVERIFY2(!w->geometry().intersects(other->geometry()), (name + " covers " + other->objectName().toUtf8()).constData());
        }
    }
    // The recent list shows its rows, the missing one marked.
    auto* list = window.findChild<QListWidget*>("lstRecent");
    QCOMPARE(list->item(1)->text(), QString("E:\\Titles\\Old Catalog.PXA (missing)"));
    QVERIFY(list->viewport()->rect().contains(list->visualItemRect(list->item(1))));
}

QTEST_MAIN(OpeningDesktopTest)
#include "OpeningDesktopTest.moc"
