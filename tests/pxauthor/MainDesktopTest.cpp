// The main window, its New Page dialog and its Find in Title dialog on a real
// desktop (openbox), at each dpi and scale the test runs at: each window fits
// on the screen with its frame, and every control in it shows whole (inside
// its window, its text not cut), none covering another.
#include "WizardTitleFile.h"
#include "authoring/OpenTitle.h"
#include "platform/ui/ScriptedUi.h"
#include "support/DesktopWindow.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/FindInTitleDialog.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/NewPageDialog.h"
#include "tools/pxauthor/TitleManagerShell.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Inside a scroll area's viewport a control may be scrolled away.
bool InScrollArea(const QWidget* w, const QWidget* window)
{
    // The walk starts at the parent, so a scroll area is itself checked while what lies in its
    // viewport is not. It stops at the window, so a scroll area further out has no say.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QScrollArea*>(p))
            return true;
    return false;
}

// The QVERIFY macros return from this helper only; the test that called it goes on after a
// failure, which is still recorded.
void CheckShowsWhole(QWidget& window)
{
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Until the window manager has put its frame on, frameGeometry() is no larger than the window
    // itself, and the screen check below would miss the title bar and borders.
    QTest::qWaitFor([&] { return Framed(&window); });
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY2(screen.contains(window.frameGeometry()),
             qPrintable(QString("%1 goes off the screen: %2,%3 %4x%5 on %6x%7")
                            .arg(window.objectName())
                            .arg(window.frameGeometry().x())
                            .arg(window.frameGeometry().y())
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())
                            .arg(screen.width())
                            .arg(screen.height())));
    std::vector<QWidget*> controls;
    // findChildren goes down into child dialogs too, so w->window() keeps their controls out.
    // Names starting with "qt_" belong to Qt's own inner widgets, and the children of a tab bar
    // are its scroll buttons, which may lie over the tabs.
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisible() && w->window() == &window && !InScrollArea(w, &window) && !w->objectName().startsWith("qt_") &&
            !qobject_cast<QTabBar*>(w->parentWidget()) &&
            (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) ||
             qobject_cast<QComboBox*>(w) || qobject_cast<QTabBar*>(w)))
            controls.push_back(w);
    // Without a lower bound the loops below would pass on an empty list, for example when nothing
    // in the window is visible.
    QVERIFY(controls.size() >= 3);
    for (QWidget* w : controls) {
        const QString name = QString("%1 %2 \"%3\"").arg(window.objectName(), w->metaObject()->className(), w->objectName());
        // The position is taken in the window's coordinates, as a control may sit several parents
        // deep, where its own geometry() counts from its parent.
        const QRect inWindow(w->mapTo(&window, QPoint(0, 0)), w->size());
        QVERIFY2(window.rect().contains(inWindow), qPrintable(name + " is cut by its window"));
        // Only buttons are held to their size hint, which comes from their text; a line edit or
        // combo box may rightly be narrower than its hint.
        if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QCheckBox*>(w))
            QVERIFY2(w->width() >= w->sizeHint().width() && w->height() >= w->sizeHint().height(),
                     qPrintable(name + " is smaller than its text"));
        // geometry() counts from the parent, so only siblings can be compared. Neighbours that
        // touch pass: a control at x 0 with width 80 ends at pixel 79 and does not intersect one
        // that starts at 80.
        for (QWidget* other : controls)
            if (other != w && other->parentWidget() == w->parentWidget())
                QVERIFY2(!w->geometry().intersects(other->geometry()), qPrintable(name + " covers " + other->objectName()));
    }
}

}  // namespace

class MainDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void theWindowsShowWhole();
};

void MainDesktopTest::theWindowsShowWhole()
{
    QTemporaryDir config;
    // Set before a window is made, so settings looked up through this variable come from an empty
    // directory and not from those of the user running the test.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    TestDrives drives;
    InstallScriptedUi();
    std::string why;
    const std::string file = WriteWizardTitleFile(drives, &why);
    QVERIFY2(!file.empty(), why.c_str());
    // The pointer owns the window under its base type; the cast below makes sure that it is the
    // main window and not some other widget.
    std::unique_ptr<QWidget> window = MakeTitleWindow(file);
    auto* main = qobject_cast<MainWindow*>(window.get());
    QVERIFY(main);
    main->show();
    CheckShowsWhole(*main);
    // The page keeps most of the height; the panels below it take less than half of what it has.
    for (QDockWidget* dock : main->findChildren<QDockWidget*>())
        if (main->dockWidgetArea(dock) == Qt::BottomDockWidgetArea)
            QVERIFY2(dock->height() * 2 <= main->centralWidget()->height(), qPrintable(dock->objectName() + " takes the page's height"));

    // A second, read-only opening of the same file supplies the templates while the window has the
    // title open.
    OpenTitle templates;
    QVERIFY(templates.Open(file, TitleAccess::ReadOnly).Ok());
    // The main window is the parent and frees the dialog, so nothing deletes it here.
    auto* dialog = new NewPageDialog(templates.Templates(), 0, main);
    dialog->show();
    CheckShowsWhole(*dialog);
    dialog->close();

    main->findChild<QAction*>("actReplaceInTitle")->trigger();
    // Looked up straight after the trigger with no wait, so the action has to make the dialog
    // before it returns.
    auto* find = main->findChild<FindInTitleDialog*>();
    QVERIFY(find);
    CheckShowsWhole(*find);
}

QTEST_MAIN(MainDesktopTest)
#include "MainDesktopTest.moc"
