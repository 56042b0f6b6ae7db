// The Title Manager's windows on bad input, each with the message shown and
// the files on disk afterwards: files that are no project of ours, a title
// that cannot be written (file or folder), a title another program holds,
// and the title's file removed or renamed while it is open.
#include "WizardTitleFile.h"
#include "authoring/OpenTitle.h"
#include "platform/WinPath.h"
#include "platform/ui/ScriptedUi.h"
#include "support/HostPermissions.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/StartRecord.h"
#include "tools/pxauthor/TitleActions.h"
#include "tools/pxauthor/TitleManagerShell.h"
#include "tools/pxauthor/TitleManagerWindow.h"

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace {

// Runs statements on a host file with the sqlite3 shell.
void Sqlite(const std::string& hostFile, const char* sql)
{
    // QVERIFY in a free function returns from this function alone: a failed statement marks the
    // test failed, but the caller still goes on to its next line.
    QProcess p;
    // With -bail the shell stops at the first failing statement and exits nonzero, which the check
    // below turns into a test failure.
    p.start("sqlite3", {"-bail", "-batch", QString::fromStdString(hostFile), sql});
    QVERIFY(p.waitForFinished(30000) && p.exitCode() == 0);
}

QStringList Texts(const ScriptedUi& ui)
{
    QStringList texts;
    for (const MessageRequest& m : ui.messages())
        texts << QString::fromStdString(m.text);
    return texts;
}

// Gives -1 when the window has no page list, a value no expected count can equal, so a missing
// list fails the comparison instead of crashing.
int PageRows(QWidget& window)
{
    auto* pages = window.findChild<QTreeView*>("lstPages");
    return pages ? pages->model()->rowCount() : -1;
}

}  // namespace

class BadInputTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void filesThatAreNoProjectAreNotOpened();
    void aTitleThatCannotBeWrittenOpensReadOnlySayingSo();
    void aTitleHeldByAnotherProgramNamesItAndOffersReadOnly();
    void aFileRemovedOrRenamedWhileOpenIsToldAndTheTitleSavedUnderAName();

private:
    std::string Host(const std::string& windowsPath) const { return HostFromWindows(windowsPath); }
    // A file that is missing or cannot be opened reads as empty. Waiting for text in a file that
    // does not exist yet therefore works, but two missing files compare as equal.
    QByteArray Bytes(const std::string& windowsPath) const
    {
        QFile f(QString::fromStdString(Host(windowsPath)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Made afresh for each test by init() and released by cleanup(), so no test sees the drives or
    // settings of another.
    std::unique_ptr<TestDrives> m_drives;
    std::unique_ptr<QTemporaryDir> m_config;
    // Not owned: it points at the object InstallScriptedUi() returns by reference.
    ScriptedUi* m_ui = nullptr;
    // The Windows path of the title under test, such as D:\Titles\Shop.PXA. Host() turns it into a
    // path that the file calls of the host accept.
    std::string m_file;
};

void BadInputTest::init()
{
    m_drives = std::make_unique<TestDrives>();
    m_config = std::make_unique<QTemporaryDir>();
    // Set before any window is made, so that settings are looked for in an empty folder and not in
    // those of whoever runs the test.
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
    m_ui = &InstallScriptedUi();
    std::string why;
    m_file = WriteWizardTitleFile(*m_drives, &why);
    QVERIFY2(!m_file.empty(), why.c_str());
    // Each test counts messages from zero, so anything shown while the title was written is
    // dropped.
    m_ui->clear();
}

void BadInputTest::cleanup()
{
    // Runs after a failed test too, when the folder may still be at 0555. Files cannot be deleted
    // from a folder without write permission, so this has to come before the drives are released,
    // and while drive D can still be looked up.
    chmod(DriveHostDirectory('D').append("/Titles").c_str(), 0755);
    m_drives.reset();
    qunsetenv("XDG_CONFIG_HOME");
    m_config.reset();
}

void BadInputTest::filesThatAreNoProjectAreNotOpened()
{
    const std::string blank = Host(m_file) + ".blank";
    // An intact blank project that two of the cases copy and then damage in one respect, so that
    // the message can only come from that damage.
    std::filesystem::copy_file(StageRoot() + "/Resources/BLANK.$$$", blank);
    const struct {
        const char* name;
        std::function<void(const std::string& host)> make;
        const char* mention;
    } cases[] = {
        {"not a database", [](const std::string& h) { QFile f(QString::fromStdString(h)); f.open(QIODevice::WriteOnly); f.write("Teapots\r\n"); },
         "is not a Pandrel Author project"},
        {"a newer format",
         [&](const std::string& h) {
             std::filesystem::copy_file(blank, h);
             Sqlite(h, "PRAGMA user_version = 3;");
         },
         "newer format (3)"},
        {"tables missing",
         [&](const std::string& h) {
             std::filesystem::copy_file(blank, h);
             Sqlite(h, "DROP TABLE \"Panes\"; DROP TABLE \"Topics\";");
         },
         "has no tables \"Panes\", \"Topics\""},
    };
    for (const auto& c : cases) {
        const std::string host = Host(m_file);
        // Clears away the file of the previous case: copy_file without options fails when its
        // target exists.
        std::filesystem::remove(host);
        c.make(host);
        // Read after the damage is done, so the comparison at the end of the round shows a write
        // by the attempt to open and nothing else.
        const QByteArray before = Bytes(m_file);
        m_ui->clear();
        std::unique_ptr<QWidget> window = MakeTitleWindow(m_file);
        // A refused file still gives a window, the one for choosing a title and not the main
        // window.
        QVERIFY2(qobject_cast<MainWindow*>(window.get()) == nullptr, c.name);
        QVERIFY2(qobject_cast<TitleManagerWindow*>(window.get()) != nullptr, c.name);
        const QStringList texts = Texts(*m_ui);
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts[0].contains(QString::fromStdString(m_file)) && texts[0].contains(c.mention),
                 qPrintable(QString(c.name) + ": " + texts[0]));
        // Closed before the bytes are compared, so that a write made on closing would be caught as
        // well.
        window.reset();
        QCOMPARE(Bytes(m_file), before);
    }
}

void BadInputTest::aTitleThatCannotBeWrittenOpensReadOnlySayingSo()
{
    // An empty path in a case stands for this folder itself. There the file keeps its own write
    // permission, and the refusal comes from the folder.
    const std::string folder = Host("D:\\Titles");
    const QByteArray before = Bytes(m_file);
    const struct {
        const char* name;
        const char* path;
        mode_t mode;
        const char* notice;
    } cases[] = {
        {"the file", "/Shop.PXA", 0444, "cannot be written, so it is open read-only"},
        {"the folder", "", 0555, "is in a folder where no file can be made, so it is open read-only"},
    };
    for (const auto& c : cases) {
        const std::string target = folder + c.path;
        QCOMPARE(chmod(target.c_str(), c.mode), 0);
        {
            // The inner block ends this object before the modes are put back below. Permission
            // bits do not stop a superuser, so where they cannot be made to count the test is
            // skipped, after restoring the mode.
            HostPermissions permissions;
            if (!permissions.apply()) {
                chmod(target.c_str(), 0755);
                QSKIP("the host's permission bits cannot be made to apply");
            }
            m_ui->clear();
            std::unique_ptr<QWidget> window = MakeTitleWindow(m_file);
            auto* main = qobject_cast<MainWindow*>(window.get());
            QVERIFY2(main, c.name);
            const QStringList texts = Texts(*m_ui);
            QCOMPARE(texts.size(), 1);
            QVERIFY2(texts[0].contains(c.notice), qPrintable(texts[0]));
            QCOMPARE(PageRows(*main), 3);
            // Nothing offers an edit, and an edit asked for anyway is refused.
            for (const char* action : {"actNewPage", "actDuplicate", "actDelete", "actReplaceInTitle"}) {
                auto* a = main->findChild<QAction*>(action);
                QVERIFY2(a && !a->isEnabled(), action);
            }
            m_ui->clear();
            // Called directly, past the disabled action, to show that the refusal does not rest on
            // the menu alone. The list stays at the three pages of the wizard's title.
            main->DuplicatePage();
            QCOMPARE(PageRows(*main), 3);
            window.reset();
        }
        // Put back before the next case, which needs a writable file: 0755 for the folder, 0644
        // for the file.
        QCOMPARE(chmod(target.c_str(), std::string(c.path).empty() ? 0755 : 0644), 0);
        QCOMPARE(Bytes(m_file), before);
        // SQLite keeps its rollback journal beside the database under this name, so one left here
        // would point to a write that was begun.
        QVERIFY2(!std::filesystem::exists(Host("D:\\Titles\\Shop.PXA-journal")), c.name);
    }
}

void BadInputTest::aTitleHeldByAnotherProgramNamesItAndOffersReadOnly()
{
    // Another Title Manager, a real program, has the title open for writing.
    QProcess other;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Hands the child this test's drive table, so that D:\Titles\Shop.PXA means the same host file
    // in both processes.
    env.insert(kDriveTableVariable, QString::fromStdString(FormatDriveTable(CurrentDriveTable())));
    // A settings folder of its own, since the child would otherwise inherit the one set in init()
    // and share it with this process.
    env.insert("XDG_CONFIG_HOME", m_config->filePath("other"));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove(RecordVariable);
    env.remove(ExitAtOnceVariable);
    other.setProcessEnvironment(env);
    other.start(QString::fromStdString(StageRoot()) + "/PXAuthor.EXE", {QString::fromStdString(m_file)});
    QVERIFY(other.waitForStarted(10000));
    const std::string lockFile = "D:\\Titles\\Shop.LDB";
    const QByteArray record = "Process=" + QByteArray::number(other.processId());
    // A started process has not necessarily opened the title yet. Only its process number in the
    // lock file shows that it holds it, and the bytes are read after that.
    QTRY_VERIFY_WITH_TIMEOUT(Bytes(lockFile).contains(record), 20000);
    const QByteArray before = Bytes(m_file);

    // Both answers are tried against the same holder: No must leave it in place for Yes to meet
    // the same question.
    for (const MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
        m_ui->clear();
        m_ui->QueueAnswer(answer);
        std::unique_ptr<QWidget> window = MakeTitleWindow(m_file);
        const std::vector<MessageRequest> messages = m_ui->messages();
        QVERIFY(!messages.empty());
        const QString asked = QString::fromStdString(messages[0].text);
        QVERIFY2(asked.contains("is open for writing in PXAuthor (user ") &&
                     asked.contains("process " + QString::number(other.processId())) && asked.contains("read-only"),
                 qPrintable(asked));
        QCOMPARE(messages[0].buttons, MsgButtons::YesNo);
        auto* main = qobject_cast<MainWindow*>(window.get());
        if (answer == MsgResult::No) {
            QVERIFY(!main);
            QCOMPARE(messages.size(), std::size_t(1));
            continue;
        }
        QVERIFY(main);
        // The question comes first, then the notice that the title is open read-only.
        QCOMPARE(messages.size(), std::size_t(2));
        QVERIFY2(QString::fromStdString(messages[1].text).contains("open read-only, as asked"),
                 messages[1].text.c_str());
        QCOMPARE(PageRows(*main), 3);
        QVERIFY(!main->findChild<QAction*>("actNewPage")->isEnabled());
        // Looking at it took nothing from the holder.
        QVERIFY(Bytes(lockFile).contains(record));
    }
    QCOMPARE(Bytes(m_file), before);

    // Once the other program has let go, the title opens for writing.
    other.kill();
    QVERIFY(other.waitForFinished(10000));
    m_ui->clear();
    std::unique_ptr<QWidget> window = MakeTitleWindow(m_file);
    auto* main = qobject_cast<MainWindow*>(window.get());
    QVERIFY(main);
    QVERIFY2(m_ui->messages().empty(), qPrintable(Texts(*m_ui).join("\n")));
    QVERIFY(main->findChild<QAction*>("actNewPage")->isEnabled());
}

void BadInputTest::aFileRemovedOrRenamedWhileOpenIsToldAndTheTitleSavedUnderAName()
{
    const std::string kept = "D:\\Titles\\Kept.PXA";
    for (const bool rename : {false, true}) {
        // The first round saves a copy here, and the second must find none. Removing a file that
        // is not there is no error.
        std::filesystem::remove(Host(kept));
        std::string why;
        // Written again in each round, because the round before removed or renamed the file.
        m_file = WriteWizardTitleFile(*m_drives, &why);
        QVERIFY2(!m_file.empty(), why.c_str());
        m_ui->clear();
        std::unique_ptr<QWidget> window = MakeTitleWindow(m_file);
        auto* main = qobject_cast<MainWindow*>(window.get());
        QVERIFY(main);
        auto* actions = main->findChild<TitleActions*>();
        QVERIFY(actions);
        // Connected before the file goes, so that a signal sent as soon as the message is answered
        // is counted.
        QSignalSpy chosen(actions, &TitleActions::titleChosen);
        // An edit made before: the copy must hold it.
        main->SelectPage(main->CurrentPageId());
        main->DuplicatePage();
        QCOMPARE(PageRows(*main), 4);

        const std::string renamed = Host("D:\\Titles\\Moved.PXA");
        if (rename)
            std::filesystem::rename(Host(m_file), renamed);
        else
            std::filesystem::remove(Host(m_file));
        m_ui->clear();
        // Queued before the wait, because the message is answered while QTRY_VERIFY runs the event
        // loop. The file name is queued in both rounds, and after No it must go unused.
        m_ui->QueueAnswer(rename ? MsgResult::No : MsgResult::Yes);
        m_ui->QueueFile(kept);
        QTRY_VERIFY_WITH_TIMEOUT(!m_ui->messages().empty(), 8000);
        const QString told = QString::fromStdString(m_ui->messages()[0].text);
        QVERIFY2(told.contains("has been removed or renamed") && told.contains(QString::fromStdString(m_file)) &&
                     told.contains("Save the title under a name now?"),
                 qPrintable(told));
        if (!rename) {
            QCOMPARE(chosen.size(), 1);
            QCOMPARE(chosen[0][0].toString(), QString::fromStdString(kept));
            // Reads the copy from disk through a second OpenTitle: three pages and the duplicate
            // make four.
            OpenTitle copy;
            QVERIFY(copy.Open(kept).Ok());
            QCOMPARE(copy.Pages().size(), std::size_t(4));
        } else {
            QCOMPARE(chosen.size(), 0);
            QVERIFY(!std::filesystem::exists(Host(kept)));
        }
        // Edits on the title whose file is gone are refused, and say why.
        const QByteArray renamedBytes = rename ? Bytes("D:\\Titles\\Moved.PXA") : QByteArray();
        m_ui->clear();
        main->DuplicatePage();
        QCOMPARE(PageRows(*main), 4);
        QVERIFY(!m_ui->messages().empty());
        QVERIFY(QString::fromStdString(m_ui->messages()[0].text).contains("has been removed or renamed"));
        QCOMPARE(m_ui->messages().size(), std::size_t(1));  // told once
        if (rename)
            QCOMPARE(Bytes("D:\\Titles\\Moved.PXA"), renamedBytes);
        // The window goes first, so the title is no longer open when the renamed file is deleted.
        window.reset();
        if (rename)
            std::filesystem::remove(renamed);
    }
}

QTEST_MAIN(BadInputTest)
#include "BadInputTest.moc"
