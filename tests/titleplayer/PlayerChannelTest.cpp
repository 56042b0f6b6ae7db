// The player started on a page, and told through its channel to read its
// title again and show a page: the page shown, the refusals (no such page,
// a title file that cannot be read any more) with the page kept.
#include "SampleTitle.h"
#include "platform/WinPath.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "tools/player/PlayerChannel.h"
#include "tools/player/TitlePlayer.h"

#include <QFile>
#include <QtTest>

#include <future>
#include <memory>

namespace {

constexpr const char* kCompiled = "E:\\Titles\\Shop.P14";

PlayerServices QuietServices()
{
    PlayerServices services;
    services.printDialog = [](QPrinter&, QWidget*, bool) { return false; };
    services.openDocument = [](const std::string&, std::function<void()>) { return false; };
    services.splashMilliseconds = 0;
    return services;
}

}  // namespace

class PlayerChannelTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestDrives> m_drives;
    std::string m_layout;
    std::unique_ptr<TitlePlayer> m_player;

    // Asked from a thread of its own: the player answers from this one's event loop.
    std::string Ask(const std::string& request)
    {
        auto answer = std::async(std::launch::async, [request] { return AskRunningPlayer(kCompiled, request, 10000); });
        while (answer.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return answer.get().value_or("(no answer)");
    }
    // The title file replaced as the compiler replaces it: a new file renamed over it.
    void ReplaceTitleFile(const std::function<void(const std::string&)>& write)
    {
        const std::string next = m_drives->host('E') + "/Titles/next.P14";
        write(next);
        QVERIFY(std::rename(next.c_str(), (m_drives->host('E') + "/Titles/Shop.P14").c_str()) == 0);
    }

private slots:
    void initTestCase()
    {
        m_drives = std::make_unique<TestDrives>("E");
        m_drives->mkdirs('E', "Titles");
        InstallScriptedUi();
        m_layout = MakeSamplePlayer("E:\\Titles\\Shop.PXA");
        QVERIFY(!m_layout.empty());
    }
    void init() { WriteSampleTitle(m_drives->host('E') + "/Titles/Shop.P14"); }
    void cleanup() { m_player.reset(); }

    void startsOnThePageNamed_data()
    {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QString>("page");  // "" the contents topic
        QTest::newRow("a page") << "E:\\Titles\\Shop /page:Item2" << "Item2";
        QTest::newRow("letter case and quotes") << "\"E:\\Titles\\Shop\" /PAGE:Item1" << "Item1";
        QTest::newRow("no such page") << "E:\\Titles\\Shop /page:Nowhere" << "";
        QTest::newRow("no page named") << "E:\\Titles\\Shop" << "";
    }
    void startsOnThePageNamed()
    {
        QFETCH(QString, commandLine);
        QFETCH(QString, page);
        m_player = std::make_unique<TitlePlayer>(QuietServices());
        QCOMPARE(m_player->Start(m_layout, commandLine.toStdString()), 0);
        const std::string expected = page.isEmpty() ? m_player->Window()->Title().Contents() : page.toStdString();
        QCOMPARE(QString::fromStdString(m_player->Window()->CurrentPage()), QString::fromStdString(expected));
    }

    void theChannelShowsAPageOfTheTitleReadAgain()
    {
        m_player = std::make_unique<TitlePlayer>(QuietServices());
        QCOMPARE(m_player->Start(m_layout, "E:\\Titles\\Shop /page:Item1"), 0);
        CatPX* window = m_player->Window();
        QCOMPARE(QString::fromStdString(Ask("page")), QString("page Item1"));

        // A page that only the new build of the title has.
        ReplaceTitleFile([](const std::string& path) { WriteLargeTitle(path, 3); });
        QVERIFY(!window->Title().TopicByContext("Page2"));
        QCOMPARE(QString::fromStdString(Ask("show Page2")), QString("ok"));
        QCOMPARE(m_player->Window(), window);
        QCOMPARE(QString::fromStdString(window->CurrentPage()), QString("Page2"));
        QCOMPARE(QString::fromStdString(Ask("page")), QString("page Page2"));

        QCOMPARE(QString::fromStdString(Ask("show Nowhere")), QString("error This title has no page \"Nowhere\"."));
        QCOMPARE(QString::fromStdString(window->CurrentPage()), QString("Page2"));

        // A title file that is no title any more: the title read before stays.
        ReplaceTitleFile([](const std::string& path) {
            QFile file(QString::fromStdString(path));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a title");
        });
        const QString refused = QString::fromStdString(Ask("show Page1"));
        QVERIFY2(refused.startsWith("error The title E:\\Titles\\Shop.P14 cannot be read again"), qPrintable(refused));
        QCOMPARE(QString::fromStdString(window->CurrentPage()), QString("Page2"));
        QVERIFY(window->Title().TopicByContext("Page3"));
        QCOMPARE(QString::fromStdString(Ask("what")), QString("error Not understood."));
    }
};

QTEST_MAIN(PlayerChannelTest)
#include "PlayerChannelTest.moc"
