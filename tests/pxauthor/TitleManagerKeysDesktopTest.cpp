// The Title Manager from outside, on a real desktop (openbox) with real key
// events: PXAuthor.EXE on a title the wizard made, a page added with
// Ctrl+N, its text typed with a bold word (Ctrl+B), F5 building the title
// and showing the page in the title's player, Ctrl+Q. Afterwards the
// project, its topic's RTF and the compiled title's full-text index are
// read back.
// moc need not read the system's own headers that these reach.
#ifndef Q_MOC_RUN
#include "TitleManagerDesktop.h"
#include "authoring/OpenTitle.h"
#include "authoring/Relations.h"
#include "compiled/TitleData.h"
#include "engine/Dao.h"
#include "rtf/RtfReader.h"
#include "tools/player/PlayerChannel.h"
#endif

#include <QtTest>

using namespace desktop;

class TitleManagerKeysDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void aPageAddedTypedBuiltAndShownByKeys();
};

void TitleManagerKeysDesktopTest::aPageAddedTypedBuiltAndShownByKeys()
{
    TitleDesk desk;
    const QString why = desk.MakeTitle("Shop");
    QVERIFY2(why.isEmpty(), qPrintable(why));

    QProcess manager;
    desk.StartTitleManager(manager, {"D:\\Titles\\Shop.PXA"});
    QVERIFY(manager.waitForStarted());
    long player = 0;
    auto cleanup = qScopeGuard([&] {
        EndProgram(player, desk.Host("Titles"));
        if (manager.state() != QProcess::NotRunning) {
            manager.kill();
            manager.waitForFinished();
        }
    });

    QString main;
    QTRY_VERIFY_WITH_TIMEOUT(!(main = WindowsNamed("Shop - Pandrel Author").value(0)).isEmpty(), WaitMs());
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), main, WaitMs());

    // Ctrl+N: "New Page" with the focus in its title field (the title typed
    // there names the page), Return makes the page and puts the focus in its
    // first text pane (the text typed next is the page's).
    Key("ctrl+n");
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindowName(), QString("New Page"), WaitMs());
    Type("Copper Kettle");
    Key("Return");
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), main, WaitMs());
    Type("Copper kettle, ");
    Key("ctrl+b");
    Type("polished");
    Key("ctrl+b");
    Type(" by hand");

    // F5: built and shown in the title's player, on the new page.
    Key("F5");
    QString playerWindow;
    QTRY_VERIFY_WITH_TIMEOUT(!(playerWindow = WindowsNamed("Shop").value(0)).isEmpty(), WaitMs());
    player = PidOf(playerWindow);
    QString shown;
    QTRY_VERIFY_WITH_TIMEOUT((shown = QString::fromStdString(AskRunningPlayer("D:\\Titles\\Shop.P14", "page", 500).value_or("")))
                                 .startsWith("page "),
                             WaitMs());

    // Ctrl+Q in the Title Manager's window.
    Activate(main);
    QTRY_COMPARE_WITH_TIMEOUT(ActiveWindow(), main, WaitMs());
    Key("ctrl+q");
    QVERIFY2(manager.waitForFinished(WaitMs()), manager.readAll().constData());
    QCOMPARE(manager.exitStatus(), QProcess::NormalExit);
    QCOMPARE(manager.exitCode(), 0);

    OpenTitle title;
    QVERIFY(title.Open("D:\\Titles\\Shop.PXA").Ok());
    const PageEntry* page = nullptr;
    const std::vector<PageEntry> pages = title.Pages();
    for (const PageEntry& p : pages)
        if (p.Title == "Copper Kettle")
            page = &p;
    QVERIFY2(page, "the page typed in the New Page dialog");
    QCOMPARE(shown, QString::fromStdString("page " + page->ContextString));
    std::int32_t firstWithText = 0;
    for (const TemplateEntry& t : title.Templates())
        if (t.TextPanes > 0 && firstWithText == 0)
            firstWithText = t.TemplateId;
    QCOMPARE(page->TemplateId, firstWithText);

    std::string text, bold;
    std::vector<std::string> contexts = {page->ContextString};  // the page's and its topics'
    for (const PaneEntry& pane : title.Panes(page->PageId)) {
        if (pane.PaneType != 1 || pane.TopicText.empty())
            continue;
        Recordset topic = title.Project().Db->OpenRecordset("SELECT [Context String] FROM [Topics] WHERE [Topic ID] = ?",
                                                            dbOpenSnapshot, dbForwardOnly, {pane.TopicId});
        QVERIFY(!topic.Eof());
        contexts.push_back(topic.Fields(0).AsString());
        const RtfDocument document = ReadRtf(pane.TopicText);
        for (const RtfParagraph& paragraph : document.Paragraphs)
            for (const RtfRun& run : paragraph.Runs) {
                text += std::string(paragraph.TextOf(run));
                if (paragraph.FormatOf(run).Bold)
                    bold += std::string(paragraph.TextOf(run));
            }
        // The bold word between \b and \b0, or in a group of its own.
        const QRegularExpression boldWord(R"(\\b\s*polished\s*\\b0|\{\\b\s*polished\s*\})");
        QVERIFY2(QString::fromStdString(pane.TopicText).contains(boldWord), pane.TopicText.c_str());
        break;
    }
    QCOMPARE(QString::fromStdString(text), QString("Copper kettle, polished by hand"));
    QCOMPARE(QString::fromStdString(bold), QString("polished"));
    const std::vector<std::string> broken = CheckRelations(title.Project());
    QVERIFY2(broken.empty(), broken.empty() ? "" : broken.front().c_str());
    title.Close();

    TitleOpenResult result;
    const std::unique_ptr<TitleData> compiled = TitleData::Open(HostFromWindows("D:\\Titles\\Shop.P14"), result);
    QVERIFY(compiled);
    bool found = false;
    for (const TopicRef& hit : compiled->Search("copper polished hand"))
        found = found || std::find(contexts.begin(), contexts.end(), hit.context) != contexts.end();
    QVERIFY2(found, "the full-text index finds the typed words on the page");
}

QTEST_MAIN(TitleManagerKeysDesktopTest)
#include "TitleManagerKeysDesktopTest.moc"
