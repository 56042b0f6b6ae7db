// The Title Manager and the Catalog Wizard handing a title to each other,
// from outside on a real desktop (openbox) with real key events, the staged
// programs throughout: PXAuthor.EXE alone shows its opening screen; New
// Title runs the wizard, whose "Start Title Manager" opens the new title in
// that same Title Manager; File > Wizard... reruns the wizard on it and the
// title it hands back is reloaded there; a second PXAuthor.EXE on the open
// title brings that window forward and ends.
#include "TitleManagerDesktop.h"

#include <QtTest>

using namespace desktop;

namespace {

constexpr const char* kOpening = "Pandrel Author - Title Manager";
constexpr const char* kWizard = "Catalog Wizard";

}  // namespace

class WizardHandOverDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void newTitleWizardAndSecondStart();

private:
    // Waits until a window of that name other than the one before is active.
    QString NextActive(const QString& name, const QString& before);
    // From the wizard's first page to Finish on its last, by keys; gives the
    // last page's window.
    QString ThroughTheWizard(const QString& titleToType);
};

QString WizardHandOverDesktopTest::NextActive(const QString& name, const QString& before)
{
    QString active;
    QDeadlineTimer deadline(WaitMs());
    while (!deadline.hasExpired()) {
        active = ActiveWindow();
        if (!active.isEmpty() && active != before && NameOf(active) == name)
            return active;
        QTest::qWait(100);
    }
    qWarning("no new active window named %s; the active one is named %s", qPrintable(name),
             qPrintable(ActiveWindowName()));
    return {};
}

QString WizardHandOverDesktopTest::ThroughTheWizard(const QString& titleToType)
{
    QString page = NextActive(kWizard, {});
    if (page.isEmpty())
        return {};
    // The welcome page; a new title is named in the dialog after it.
    Key("alt+n");
    if (!titleToType.isEmpty()) {
        if (NextActive("Title Name", page).isEmpty())
            return {};
        Type(titleToType);
        Key("Return");
    }
    // Pages 1 to 4 with Next, page 5 with Finish.
    for (int step = 1; step <= 4; ++step) {
        const QString next = NextActive(kWizard, page);
        if (next.isEmpty())
            return {};
        page = next;
        Key("alt+n");
    }
    page = NextActive(kWizard, page);
    if (page.isEmpty())
        return {};
    Key("alt+f");
    return page;
}

void WizardHandOverDesktopTest::newTitleWizardAndSecondStart()
{
    TitleDesk desk;
    const QString reloads = desk.Host("reloads.txt");
    QProcess manager;
    qputenv("PXAUTHOR_RELOAD_RECORD", reloads.toUtf8());
    desk.StartTitleManager(manager, {});
    qunsetenv("PXAUTHOR_RELOAD_RECORD");
    QVERIFY(manager.waitForStarted());
    std::vector<long> others;
    auto cleanup = qScopeGuard([&] {
        for (const long pid : others)
            EndProgram(pid, desk.Host("Titles"));
        if (manager.state() != QProcess::NotRunning) {
            manager.kill();
            manager.waitForFinished();
        }
    });

    // The opening screen; New Title starts the wizard, and the screen stays.
    const QString opening = NextActive(kOpening, {});
    QVERIFY(!opening.isEmpty());
    Key("alt+n");
    const QString last = ThroughTheWizard("D:\\Titles\\Kiosk");
    QVERIFY(!last.isEmpty());
    const QString done = NextActive("Wizard Complete", last);
    QVERIFY(!done.isEmpty());
    others.push_back(PidOf(done));
    QVERIFY(PidOf(done) != manager.processId());
    QVERIFY(!WindowsNamed(kOpening).isEmpty());

    // "Start Title Manager" (after "See the Finished Title", which has the
    // focus): the new title opens in this Title Manager, in place of its
    // opening screen.
    Key("Tab");
    Key("space");
    const QString main = NextActive("Kiosk - Pandrel Author", {});
    QVERIFY(!main.isEmpty());
    QCOMPARE(PidOf(main), static_cast<long>(manager.processId()));
    QTRY_VERIFY_WITH_TIMEOUT(WindowsNamed(kOpening).isEmpty(), WaitMs());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(reloads), WaitMs());

    // File > Wizard...: the wizard on the open title, which the Title Manager
    // lets go meanwhile; Finish on a title that was there hands it back, and
    // it is reloaded in this Title Manager (the reload recorded once more).
    QFile::remove(reloads);
    Key("alt+f");
    Key("w");
    QTRY_VERIFY_WITH_TIMEOUT(!WindowsNamed("Catalog Wizard").isEmpty(), WaitMs());
    others.push_back(PidOf(WindowsNamed("Catalog Wizard").value(0)));
    QVERIFY(WindowsNamed("Kiosk - Pandrel Author").size() == 1);  // the window saying the wizard has the title
    QVERIFY(!ThroughTheWizard({}).isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(reloads), WaitMs());
    QString reloaded;
    QTRY_VERIFY_WITH_TIMEOUT(!(reloaded = WindowsNamed("Kiosk - Pandrel Author").value(0)).isEmpty(), WaitMs());
    QCOMPARE(PidOf(reloaded), static_cast<long>(manager.processId()));
    QFile record(reloads);
    QVERIFY(record.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(record.readAll()).contains("Kiosk.PXA"));

    // A second start on the open title: this window comes forward, out of
    // its minimised state, and the second program ends at once.
    Xdo({"windowminimize", "--sync", reloaded});
    QTRY_VERIFY_WITH_TIMEOUT(ActiveWindow() != reloaded, WaitMs());
    QProcess second;
    desk.StartTitleManager(second, {"D:\\Titles\\Kiosk.PXA"});
    QVERIFY(second.waitForFinished(WaitMs()));
    QCOMPARE(second.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!WindowsNamed("Kiosk - Pandrel Author").isEmpty(), WaitMs());
    QTRY_COMPARE_WITH_TIMEOUT(NameOf(ActiveWindow()), QString("Kiosk - Pandrel Author"), WaitMs());
    QCOMPARE(PidOf(ActiveWindow()), static_cast<long>(manager.processId()));

    Key("ctrl+q");
    QVERIFY(manager.waitForFinished(WaitMs()));
    QCOMPARE(manager.exitCode(), 0);
}

QTEST_MAIN(WizardHandOverDesktopTest)
#include "WizardHandOverDesktopTest.moc"
