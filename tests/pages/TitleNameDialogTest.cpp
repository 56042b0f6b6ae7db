// The title name dialog: keys, the OK rule, Browse, and OK's sequence on
// drives mapped to temporary directories.
#include "app/WizardRecord.h"
#include "platform/widgets/FormPlacement.h"
#include "support/HostPermissions.h"
#include "support/ModalWindows.h"
#include "platform/PathHelpers.h"
#include "platform/ProgramInfo.h"
#include "platform/ui/ScriptedUi.h"
#include "support/TestDrives.h"
#include "platform/ui/Twips.h"
#include "platform/WinPath.h"
#include "settings/WizardSettings.h"
#include "pages/frmTitleName.h"

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// The two template texts differ from each other and from the "old" texts the tests write, so a
// project or lock file read back after an overwrite shows which source it was copied from.
const char* const kBlankProject = "blank project";
const char* const kBlankLock = "blank lock file";
// All four causes of a failed overwrite are expected to give this one text, compared whole, so a
// change of wording in the dialog has to be made here as well.
const std::string kOverwriteFailure =
    "An error occurred when trying to overwrite the existing file. It may be marked as read-only. Please check the "
    "file properties or delete the file and rerun the wizard.";

void MakeReadOnly(const std::string& hostPath)
{
    QFile::setPermissions(QString::fromStdString(hostPath), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

}  // namespace

// Sets a host folder's permission bits, or fails the test.
#define ASSERT_MODE(path, mode) QCOMPARE(::chmod((path).c_str(), (mode)), 0)

// QtTest runs init() before and cleanup() after each test, and once more for each row of a _data
// slot, so no test sees another's files, settings or messages. A test queues the answers it
// expects to be asked for, presses a button, and then compares four things: the dialog's own
// state, Settings(), the recorded messages and the files on the mapped drives.
class TitleNameDialogTest : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDrives> m_drives;
    // Not owned: it points at the object InstallScriptedUi() returns and is set again for each
    // test. Answers have to be queued before the click that needs them, because the click runs the
    // whole sequence before it returns.
    ScriptedUi* m_ui = nullptr;
    // The statuses passed to the end-program handler, in order. Empty means the program was never
    // told to end; a failed overwrite leaves {1} and a confirmed exit {0}.
    std::vector<int> m_ended;
    // A QPointer turns null if the dialog is deleted elsewhere, and deleting null in cleanup()
    // does nothing.
    QPointer<frmTitleName> m_dialog;

    // Looked up by object name on each call. The names must match those the form gives its
    // controls, since findChild returns null for a name it does not find.
    QLineEdit* text() const { return m_dialog->findChild<QLineEdit*>("txtTitleName"); }
    QPushButton* button(const char* name) const { return m_dialog->findChild<QPushButton*>(name); }
    // Types the name and presses OK.
    void okWith(const QString& name)
    {
        // setText skips the key filter but still signals the change, so the name rule is applied
        // to the whole text at once. A test about single keys has to use keyClicks instead.
        text()->setText(name);
        // A disabled button would ignore the click, and the test would then fail later for a less
        // obvious reason. A failing QVERIFY returns only from this helper; the caller goes on.
        QVERIFY(button("btnOK")->isEnabled());
        QTest::mouseClick(button("btnOK"), Qt::LeftButton);
    }
    // Both halves are needed: a cancelled or failed dialog is hidden too, but with the result
    // Rejected.
    bool accepted() const { return !m_dialog->isVisible() && m_dialog->result() == QDialog::Accepted; }
    bool stillOpen() const { return m_dialog->isVisible(); }
    // For chmod and QFile, which need the real path: "Titles/Shop.exe" becomes the temporary
    // directory behind E: followed by /Titles/Shop.exe. The relative part uses forward slashes.
    std::string host(const char* relative) const { return m_drives->host('E') + "/" + relative; }

private slots:
    void init()
    {
        // Just E: and D: are mapped to directories. D: serves the row with a title on another
        // drive, and Q: has to stay unmapped for the test of a refused drive.
        m_drives = std::make_unique<TestDrives>("ED");
        m_drives->mkdirs('E', "Pandrel/Wizards/Catalog");
        m_drives->mkdirs('E', "Titles");
        // The dot in the folder name is there to show that completing the name replaces an
        // extension in the file name only, never a part of the folder.
        m_drives->mkdirs('E', "My.Titles");
        m_drives->write('E', "Pandrel/Resources/BLANK.$$$", kBlankProject);
        m_drives->write('E', "Pandrel/Resources/BLANK.LDB", kBlankLock);
        // The settings are global, so they are emptied first. Tests of a refusal rely on this when
        // they compare TitleFile with an empty string to show that nothing was set.
        Settings() = WizardSettings{};
        Settings().AuthorRootDir = "E:\\Pandrel";
        Settings().ResourcesDir = "E:\\Pandrel\\Resources\\";
        Settings().WizardDir = "E:\\Pandrel\\Wizards\\Catalog";
        Settings().IsNewTitle = true;
        Settings().CenterX = static_cast<std::int32_t>(RoundHalfEven(ScreenWidthTwips() / 2));
        Settings().CenterY = static_cast<std::int32_t>(RoundHalfEven(ScreenHeightTwips() / 2));
        // The row "rooted" depends on this directory: a title typed as \Shop gets no folder of its
        // own, so the current directory set here is what it ends up with as TitleDir.
        ChangeDriveAndDir(Settings().WizardDir);
        m_ui = &InstallScriptedUi();
        m_ended.clear();
        // Replaced before the dialog can act, so that ending the program is recorded here. The
        // handler returns, which means the dialog's code after the call still runs and can be
        // checked.
        SetEndProgramHandler([this](int status) { m_ended.push_back(status); });
        // Made last, when the drives, settings and scripted UI are in place. It is opened with
        // show(), which returns at once and leaves the test in control, where exec() would block.
        m_dialog = new frmTitleName;
        m_dialog->show();
    }
    void cleanup()
    {
        // The dialog goes before the drives its settings point to.
        delete m_dialog;
        m_drives.reset();
    }

    void opensEmptyWithOkDisabled()
    {
        QCOMPARE(m_dialog->windowTitle(), QString("Title Name"));
        // Taller than the name alone needs, for the note on where titles go.
        QCOMPARE(m_dialog->size(), QSize(PixelsX(5370), PixelsY(3075)));
        QCOMPARE(m_dialog->windowType(), Qt::Tool);
        // The centre is worked out in twips, the unit of CenterX and CenterY: left edge plus half
        // the width, top edge plus half the height.
        const QPoint centre(int(FormLeftTwips(m_dialog) + FormWidthTwips(m_dialog) / 2),
                            int(FormTopTwips(m_dialog) + FormHeightTwips(m_dialog) / 2));
        // A window sits on whole pixels, so its centre can miss the wanted twip position by a
        // fraction of a pixel. One pixel's worth of twips is allowed each way.
        QVERIFY(qAbs(centre.x() - Settings().CenterX) <= TwipsPerPixelX());
        QVERIFY(qAbs(centre.y() - Settings().CenterY) <= TwipsPerPixelY());
        auto* heading = m_dialog->findChild<QLabel*>("lblHeading");
        QCOMPARE(heading->text(), QString("First, let's give the title a name."));
        QCOMPARE(heading->font().pointSizeF(), 12.0);
        QVERIFY(heading->font().bold());
        QCOMPARE(m_dialog->findChild<QLabel*>("lblExplanation")->text(),
                 QString("This name will be used (with appropriate extensions) as the filename for the title player "
                         "executable file, the Quenby project file, and the title content file."));
        QCOMPARE(text()->text(), QString());
        QCOMPARE(button("btnBrowse")->text(), QString("Browse"));
        QCOMPARE(button("btnOK")->text(), QString("&OK"));
        QCOMPARE(button("btnCancel")->text(), QString("&Cancel"));
        QVERIFY(!button("btnOK")->isEnabled());
        // OK is the default button even while disabled, so Enter presses it as soon as the name is
        // accepted.
        QVERIFY(button("btnOK")->isDefault());
    }

    void refusedKeysBeepAndLeaveTheTextAsItWas()
    {
        QTest::keyClicks(text(), "Shop");
        for (const char* key : {"/", "*", "?", "<", ">", "|", "\""}) {
            // Counted afresh for each key, so that one key beeping twice and another not at all
            // cannot cancel out.
            const int beeps = m_ui->beeps();
            QTest::keyClicks(text(), key);
            QCOMPARE(text()->text(), QString("Shop"));
            QCOMPARE(m_ui->beeps(), beeps + 1);
        }
        // Every other key passes, editing keys included.
        QTest::keyClick(text(), Qt::Key_Backspace);
        // Backspace left "Sho", and these keys make it "Shop:\x.". Colon, backslash and dot pass
        // the key filter because a path needs them; whether they stand in a permitted place is
        // left to the rule that enables OK.
        QTest::keyClicks(text(), "p:\\x.");
        QCOMPARE(text()->text(), QString("Shop:\\x."));
        // Seven refused keys with one beep each; the Backspace and the five characters after it
        // add none.
        QCOMPARE(m_ui->beeps(), 7);
    }

    void okIsEnabledByTheNameRule_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("enabled");
        // The limit lies between this row and the next: 250 characters are accepted and 251 are
        // not.
        QTest::newRow("250 characters") << QString(250, 'a') << true;
        QTest::newRow("251 characters") << QString(251, 'a') << false;
        QTest::newRow("parent directory") << "E:\\Titles\\..\\Shop" << false;
        QTest::newRow("leading dot") << ".Shop" << false;
        QTest::newRow("two backslashes") << "E:\\\\Shop" << false;
        // The colon after the drive letter is fine, as "full path" shows; it is the second one,
        // further along, that makes the name invalid.
        QTest::newRow("late colon") << "E:\\A:B" << false;
        QTest::newRow("plain name") << "Shop" << true;
        QTest::newRow("full path") << "E:\\Titles\\Shop" << true;
        QTest::newRow("emptied") << "" << false;
    }
    void okIsEnabledByTheNameRule()
    {
        QFETCH(QString, name);
        QFETCH(bool, enabled);
        // Starts from an enabled OK, so a row expecting false shows the rule switching it off. It
        // also makes "emptied" a real change: setting "" on an empty field would signal nothing,
        // and the rule would not run.
        text()->setText("Shop");
        text()->setText(name);
        QCOMPARE(button("btnOK")->isEnabled(), enabled);
    }

    void aPastedQuestionMarkLeavesOkDisabled()
    {
        // Pasting does not go through the key filter, so the question mark gets in without a beep.
        // The rule on the whole text is what stops it: the text stays as pasted and OK is
        // disabled.
        QGuiApplication::clipboard()->setText("E:\\Titles\\Sh?p");
        text()->setFocus();
        text()->paste();
        QCOMPARE(text()->text(), QString("E:\\Titles\\Sh?p"));
        QVERIFY(!button("btnOK")->isEnabled());
        QCOMPARE(m_ui->beeps(), 0);
    }

    void browsePutsTheChosenPathIntoTheName()
    {
        text()->setText("kept");
        m_ui->QueueFile(std::nullopt);  // cancelled
        QTest::mouseClick(button("btnBrowse"), Qt::LeftButton);
        QCOMPARE(text()->text(), QString("kept"));
        m_ui->QueueFile(std::string("E:\\Titles\\Picked.PXA"));
        QTest::mouseClick(button("btnBrowse"), Qt::LeftButton);
        QCOMPARE(text()->text(), QString("E:\\Titles\\Picked.PXA"));
        QVERIFY(button("btnOK")->isEnabled());

        // One record for each Browse so far, the cancelled one included. The checks through
        // "request" come before the third Browse, which adds another record.
        QCOMPARE(m_ui->records().size(), size_t(2));
        const FileDialogRequest& request = m_ui->records().back().dialog;
        QCOMPARE(int(m_ui->records().back().kind), int(ScriptedUi::Kind::SaveDialog));
        QCOMPARE(QString::fromStdString(request.filter), QString("Pandrel Author Files (*.PXA)|*.PXA"));
        QCOMPARE(request.flags, int(DlgHideReadOnly));
        // The dialog starts where the name points: "kept" goes in the
        // authoring root (which may be written here), as kept.PXA.
        QCOMPARE(QString::fromStdString(m_ui->records().front().dialog.fileName), QString("E:\\Pandrel\\kept.PXA"));
        // The second dialog starts from the same path as the first, because the cancelled one left
        // "kept" in the field.
        QCOMPARE(QString::fromStdString(request.fileName), QString("E:\\Pandrel\\kept.PXA"));
        QCOMPARE(QString::fromStdString(request.initialDir), QString("E:\\Pandrel"));
        QCOMPARE(request.places, std::vector<std::string>{"E:\\Pandrel"});
        // A name with its own folder: the dialog opens there.
        text()->setText("E:\\Titles\\Shop");
        m_ui->QueueFile(std::nullopt);
        QTest::mouseClick(button("btnBrowse"), Qt::LeftButton);
        QCOMPARE(QString::fromStdString(m_ui->records().back().dialog.fileName), QString("E:\\Titles\\Shop.PXA"));
    }

    // An ordinary user of the installed package may not write the authoring
    // root: a name alone then goes in the user's own titles folder, made on
    // first use, with no question, and the dialog says so, with the drives.
    void aNameAloneGoesInTheUsersOwnFolderWhenTheRootCannotBeWritten()
    {
        // The home folder is put below E:, so that the user's titles folder has a path on a mapped
        // drive, E:\home\Documents\Titles, and lies inside the temporary directory.
        const QByteArray home = QByteArray::fromStdString(host("home"));
        const QByteArray keptHome = qgetenv("HOME");
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        // Mode 0555 lets the folder be read and entered but not written, which is the state of an
        // installed root for an ordinary user.
        ASSERT_MODE(host("Pandrel"), 0555);
        QString note;
        {
            HostPermissions permissions;
            if (!permissions.apply()) {
                ::chmod(host("Pandrel").c_str(), 0755);
                qputenv("HOME", keptHome);
                QSKIP("the host's permission bits cannot be made to apply");
            }
            // A second dialog is needed for the note: the one from init() was made while the root
            // could still be written and HOME was the real one.
            frmTitleName fresh;
            note = fresh.findChild<QLabel*>("lblWhere")->text();
            // This goes to the dialog from init(), made before the root was locked. The title
            // still lands in the user's folder, so the choice is made when OK is pressed and not
            // when the dialog opens.
            okWith("Shop");
        }
        ::chmod(host("Pandrel").c_str(), 0755);
        // Put back before the first comparison, because a failing QCOMPARE returns from the
        // function and the tests that follow would inherit the temporary home.
        qputenv("HOME", keptHome);
        qunsetenv("XDG_CONFIG_HOME");
        // Both paths go into one arg() call, which replaces the markers in a single pass, so a
        // percent sign in the first path cannot be taken for a marker.
        QCOMPARE(note, QString("A name alone, such as Shop, is kept in E:\\home\\Documents\\Titles. The drives are "
                               "D: (%1), E: (%2) and Z: (/).")
                           .arg(QString::fromStdString(m_drives->host('D')), QString::fromStdString(m_drives->host('E'))));
        QVERIFY2(accepted(), qPrintable(m_ui->messages().empty() ? QString() : QString::fromStdString(m_ui->messages()[0].text)));
        QCOMPARE(m_ui->messages().size(), size_t(0));
        QCOMPARE(QString::fromStdString(Settings().TitleFile), QString("E:\\home\\Documents\\Titles\\Shop.PXA"));
        QCOMPARE(text()->text(), QString("E:\\home\\Documents\\Titles\\Shop.PXA"));
        // This folder exists as soon as OK is done, whereas a missing folder the user typed is
        // only agreed to at OK and made at Finish.
        QVERIFY(m_drives->exists('E', "home/Documents/Titles"));
    }

    void okCompletesTheNameAndSetsTheTitlePaths_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("titleFile");
        QTest::addColumn<QString>("titleDir");
        QTest::newRow("name only") << "Shop" << "E:\\Pandrel\\Shop.PXA" << "E:\\Pandrel";
        QTest::newRow("other extension") << "Shop.txt" << "E:\\Pandrel\\Shop.PXA" << "E:\\Pandrel";
        QTest::newRow("path with drive") << "E:\\Titles\\Shop" << "E:\\Titles\\Shop.PXA" << "E:\\Titles";
        QTest::newRow("second extension") << "E:\\Titles\\Shop.v2" << "E:\\Titles\\Shop.PXA" << "E:\\Titles";
        QTest::newRow("dot in a directory") << "E:\\My.Titles\\Shop" << "E:\\My.Titles\\Shop.PXA" << "E:\\My.Titles";
        QTest::newRow("other drive") << "D:\\Shop" << "D:\\Shop.PXA" << "D:\\";
        // DirectoryPart never looks at the first character: the title's
        // directory becomes the current one.
        QTest::newRow("rooted") << "\\Shop" << "\\Shop.PXA" << "E:\\Pandrel\\Wizards\\Catalog";
    }
    void okCompletesTheNameAndSetsTheTitlePaths()
    {
        QFETCH(QString, name);
        QFETCH(QString, titleFile);
        QFETCH(QString, titleDir);
        okWith(name);
        QVERIFY(accepted());
        QVERIFY(m_ui->messages().empty());
        QCOMPARE(text()->text(), titleFile);
        const WizardSettings& s = Settings();
        QCOMPARE(QString::fromStdString(s.TitleFile), titleFile);
        QCOMPARE(QString::fromStdString(s.TitleDir), titleDir);
        // Each row's file is named Shop, so the expected paths follow from titleDir alone. For
        // "rooted" the player is E:\Pandrel\Wizards\Catalog\Shop.exe, while TitleFile stays
        // \Shop.PXA.
        QCOMPARE(QString::fromStdString(s.PlayerDir), titleDir + "\\Shop Player");
        QCOMPARE(QString::fromStdString(s.PlayerProjectBase), titleDir + "\\Shop Player\\Shop");
        QCOMPARE(QString::fromStdString(s.PlayerExe), titleDir + "\\Shop.exe");
        // OK also makes the title's folder the current directory, moving it away from the one
        // init() set.
        QCOMPARE(QString::fromStdString(CurrentDirectory()), titleDir);
        QVERIFY(s.IsNewTitle);
        QVERIFY(m_ended.empty());
    }

    void anExistingProjectIsOverwrittenOnlyAfterYes()
    {
        m_drives->write('E', "Titles/Shop.PXA", "the old project");
        m_drives->write('E', "Titles/Shop.exe", "the old player");
        m_ui->QueueAnswer(MsgResult::No);
        okWith("E:\\Titles\\Shop");
        QVERIFY(stillOpen());
        QCOMPARE(m_ui->messages().size(), size_t(1));
        // Copied, as the second OK below adds to the list of messages.
        const MessageRequest question = m_ui->messages()[0];
        QCOMPARE(QString::fromStdString(question.text), QString("File already exists. Overwrite with new project?"));
        QCOMPARE(QString::fromStdString(question.caption), QString("Overwrite Existing Project"));
        QCOMPARE(int(question.buttons), int(MsgButtons::YesNo));
        QCOMPARE(int(question.icon), int(MsgIcon::None));
        // Enter keeps the old project: No is the default answer.
        QCOMPARE(question.defaultButton, 2);
        // No leaves everything alone: the project is unchanged, no lock file appears and the old
        // player is still there.
        QCOMPARE(m_drives->read('E', "Titles/Shop.PXA"), std::string("the old project"));
        QVERIFY(!m_drives->exists('E', "Titles/Shop.LDB"));
        QVERIFY(m_drives->exists('E', "Titles/Shop.exe"));
        QCOMPARE(Settings().TitleFile, std::string());
        // The completed path stays for a second OK.
        QCOMPARE(text()->text(), QString("E:\\Titles\\Shop.PXA"));

        m_ui->QueueAnswer(MsgResult::Yes);
        QTest::mouseClick(button("btnOK"), Qt::LeftButton);
        QVERIFY(accepted());
        // After Yes the blank project and lock file are copied over at once, during OK, and the
        // old player is deleted.
        QCOMPARE(m_drives->read('E', "Titles/Shop.PXA"), std::string(kBlankProject));
        QCOMPARE(m_drives->read('E', "Titles/Shop.LDB"), std::string(kBlankLock));
        QVERIFY(!m_drives->exists('E', "Titles/Shop.exe"));
        QCOMPARE(Settings().TitleFile, std::string("E:\\Titles\\Shop.PXA"));
        // One question for each press of OK and no other message.
        QCOMPARE(m_ui->messages().size(), size_t(2));
        QVERIFY(m_ended.empty());
    }

    void anOverwriteThatFailsEndsTheProgram_data()
    {
        // Each row breaks a different part of the overwrite: replacing the project, replacing its
        // lock file, reading the blank lock file, deleting the old player. All must end in the
        // same way.
        QTest::addColumn<QString>("fault");
        QTest::newRow("read-only project") << "project";
        QTest::newRow("read-only lock file") << "lock";
        QTest::newRow("missing blank lock file") << "blank";
        QTest::newRow("read-only old player") << "player";
    }
    void anOverwriteThatFailsEndsTheProgram()
    {
        QFETCH(QString, fault);
        m_drives->write('E', "Titles/Shop.PXA", "the old project");
        if (fault == "project")
            MakeReadOnly(host("Titles/Shop.PXA"));
        if (fault == "lock") {
            m_drives->write('E', "Titles/Shop.LDB", "old lock");
            MakeReadOnly(host("Titles/Shop.LDB"));
        }
        if (fault == "blank")
            QFile::remove(QString::fromStdString(host("Pandrel/Resources/BLANK.LDB")));
        if (fault == "player") {
            m_drives->write('E', "Titles/Shop.exe", "the old player");
            MakeReadOnly(host("Titles/Shop.exe"));
        }
        m_ui->QueueAnswer(MsgResult::Yes);
        okWith("E:\\Titles\\Shop.PXA");
        // The question answered with Yes, then the failure.
        QCOMPARE(m_ui->messages().size(), size_t(2));
        const MessageRequest failure = m_ui->messages()[1];
        QCOMPARE(failure.text, kOverwriteFailure);
        QCOMPARE(QString::fromStdString(failure.caption), QString("Overwrite Failure"));
        QCOMPARE(int(failure.buttons), int(MsgButtons::OK));
        QCOMPARE(int(failure.icon), int(MsgIcon::None));
        QCOMPARE(m_ended, std::vector<int>{1});
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        // Only this row checks the project's contents: the read-only file must have kept its old
        // text.
        if (fault == "project")
            QCOMPARE(m_drives->read('E', "Titles/Shop.PXA"), std::string("the old project"));
    }

    // Titles that would fail only at Finish are refused here, naming the
    // folder and the reason; the dialog stays open with the text kept, and
    // nothing is set or written.
    void aFolderThatCannotBeWrittenIsRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("folder");
        // The locked folder is tried in three ways: as the title's folder, as the parent of one to
        // be made, and with a project already in it. In the second, the message names the folder
        // asked for, E:\Locked\New, not the locked parent.
        QTest::newRow("an existing folder") << "E:\\Locked\\Shop" << "E:\\Locked";
        QTest::newRow("a folder to be made in it") << "E:\\Locked\\New\\Shop" << "E:\\Locked\\New";
        QTest::newRow("an existing project in it") << "E:\\Locked\\Old" << "E:\\Locked";
        QTest::newRow("a folder that may not be entered") << "E:\\Closed\\Shop" << "E:\\Closed";
    }
    void aFolderThatCannotBeWrittenIsRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, folder);
        // Written first, since nothing can be added to the folder once its mode is 0555.
        m_drives->write('E', "Locked/Old.PXA", "the old project");
        m_drives->mkdirs('E', "Closed");
        ASSERT_MODE(host("Locked"), 0555);
        ASSERT_MODE(host("Closed"), 0);
        {
            HostPermissions permissions;
            if (!permissions.apply())
                QSKIP("the host's permission bits cannot be made to apply");
            okWith(name);
        }
        ::chmod(host("Locked").c_str(), 0755);
        ::chmod(host("Closed").c_str(), 0755);
        QVERIFY(stillOpen());
        QCOMPARE(text()->text(), name + ".PXA");
        // The refusal is the only message, so the folder is checked before any question: "Old"
        // would otherwise ask about overwriting and "New" about creating the directory.
        QCOMPARE(m_ui->messages().size(), size_t(1));
        const MessageRequest refusal = m_ui->messages()[0];
        QCOMPARE(QString::fromStdString(refusal.caption), QString("Folder not writable"));
        QCOMPARE(QString::fromStdString(refusal.text),
                 "The folder " + folder + " cannot be written: permission denied. Please choose a folder you may write.");
        QCOMPARE(Settings().TitleFile, std::string());
        QCOMPARE(m_drives->read('E', "Locked/Old.PXA"), std::string("the old project"));
        QVERIFY(m_ended.empty());
    }

    void aPathThroughAFileIsRefused()
    {
        m_drives->write('E', "Road2/Shop.PXA", "a project");
        okWith("E:\\Road2\\Shop.PXA\\Sub\\Shop");
        QVERIFY(stillOpen());
        QCOMPARE(m_ui->messages().size(), size_t(1));  // no "Create now ?"
        const MessageRequest refusal = m_ui->messages()[0];
        QCOMPARE(QString::fromStdString(refusal.caption), QString("File name error"));
        // The message gives two paths: the folder that was wanted, and the part of it that is a
        // file and stands in the way.
        QCOMPARE(QString::fromStdString(refusal.text),
                 QString("The folder E:\\Road2\\Shop.PXA\\Sub cannot be made: E:\\Road2\\Shop.PXA is a file, not a "
                         "folder. Please enter a valid file name."));
        QCOMPARE(Settings().TitleFile, std::string());
    }

    // The player's project file (the longest path Finish writes here) must
    // stay within the longest path Windows programs take.
    void aNameTooLongForThePlayerIsRefused()
    {
        const QString tooLong = "E:\\Titles\\" + QString(119, 'a');
        okWith(tooLong);
        QVERIFY(stillOpen());
        QCOMPARE(text()->text(), tooLong + ".PXA");
        QCOMPARE(m_ui->messages().size(), size_t(1));
        const MessageRequest refusal = m_ui->messages()[0];
        QCOMPARE(QString::fromStdString(refusal.caption), QString("Name too long"));
        const QString expected = "The name is too long for the folder E:\\Titles: the title player's file " +
                                 QString(119, 'a') + ".VBP cannot be made there, as its path would be 260 characters "
                                 "long, and at most 259 are possible. Please choose a shorter name or folder.";
        QCOMPARE(QString::fromStdString(refusal.text), expected);
        QCOMPARE(Settings().TitleFile, std::string());

        // 118 characters fit: E:\Titles\<name> Player\<name>.VBP is 259 long.
        text()->setText("E:\\Titles\\" + QString(118, 'a'));
        QTest::mouseClick(button("btnOK"), Qt::LeftButton);
        QVERIFY(accepted());
        // The name counts twice, so one letter less saves two characters: 10 + 118 + 7 + 1 + 118
        // is 254, and 4 for the extension gives 258, within the limit of 259.
        QCOMPARE(Settings().PlayerProjectBase.size() + 4, size_t(258));
    }

    void aMissingDirectoryIsCreatedLater()
    {
        m_ui->QueueAnswer(MsgResult::No);
        okWith("E:\\Titles\\New\\Shop");
        QVERIFY(stillOpen());
        QCOMPARE(m_ui->messages().size(), size_t(1));
        const MessageRequest question = m_ui->messages()[0];
        QCOMPARE(QString::fromStdString(question.text), QString("Directory E:\\Titles\\New does not exist. Create now ?"));
        QCOMPARE(QString::fromStdString(question.caption), QString("Create Directory"));
        QCOMPARE(int(question.buttons), int(MsgButtons::YesNo));
        // Answering No sets nothing, and the dialog stays open, so the second OK asks again and
        // can be answered differently.
        QCOMPARE(Settings().TitleFile, std::string());

        m_ui->QueueAnswer(MsgResult::Yes);
        QTest::mouseClick(button("btnOK"), Qt::LeftButton);
        QVERIFY(accepted());
        QCOMPARE(Settings().TitleFile, std::string("E:\\Titles\\New\\Shop.PXA"));
        QCOMPARE(Settings().PlayerDir, std::string("E:\\Titles\\New\\Shop Player"));
        QVERIFY(!m_drives->exists('E', "Titles/New"));  // made at Finish
    }

    void anUnmappedDriveIsRefused()
    {
        okWith("Q:\\Titles\\Shop");
        QVERIFY(stillOpen());
        QCOMPARE(m_ui->messages().size(), size_t(1));
        QCOMPARE(QString::fromStdString(m_ui->messages()[0].text), QString("Please enter a valid drive."));
        QCOMPARE(QString::fromStdString(m_ui->messages()[0].caption), QString("Drive error"));
        QCOMPARE(int(m_ui->messages()[0].buttons), int(MsgButtons::OK));
        QCOMPARE(Settings().TitleFile, std::string());
        // The name is completed with .PXA before the drive is checked, so the extension shows even
        // after a refusal.
        QCOMPARE(text()->text(), QString("Q:\\Titles\\Shop.PXA"));
    }

    void aNewProjectDeletesTheOldPlayer()
    {
        // There is a player but no project, so nothing is asked, yet the player is still deleted
        // at OK.
        m_drives->write('E', "Titles/Shop.exe", "the old player");
        okWith("E:\\Titles\\Shop");
        QVERIFY(accepted());
        QVERIFY(!m_drives->exists('E', "Titles/Shop.exe"));
        QVERIFY(!m_drives->exists('E', "Titles/Shop.PXA"));  // the project is written at Finish
        QVERIFY(m_ui->messages().empty());
    }

    void anOldPlayerThatCannotBeDeletedIsPassedOverForANewProject()
    {
        m_drives->write('E', "Titles/Shop.exe", "the old player");
        // The same fault as the row "read-only old player", but without an existing project. There
        // it ends the program; here OK carries on and accepts the title.
        MakeReadOnly(host("Titles/Shop.exe"));
        okWith("E:\\Titles\\Shop");
        QVERIFY(accepted());
        QVERIFY(m_ui->messages().empty());
        QVERIFY(m_ended.empty());
        QCOMPARE(Settings().TitleFile, std::string("E:\\Titles\\Shop.PXA"));
    }

    void cancelThenContinueKeepsTheTypedName()
    {
        QTest::keyClicks(text(), "E:\\Titles\\Half");
        const std::int32_t centreX = Settings().CenterX;
        m_dialog->move(5, 5);  // Cancel here records no centre
        bool asked = false;
        // Set up before the click, because the confirmation is modal: the click does not return
        // until that window is closed, and only the watch can press a button in it. Command2 goes
        // back to the dialog.
        ModalWatch watch("frmExit", [&](QWidget* confirmation) {
            asked = true;
            QTest::mouseClick(confirmation->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        });
        QTest::mouseClick(button("btnCancel"), Qt::LeftButton);
        // Without this check the test would also pass if no confirmation ever appeared.
        QVERIFY(asked);
        QVERIFY(stillOpen());
        QCOMPARE(text()->text(), QString("E:\\Titles\\Half"));
        QCOMPARE(Settings().CenterX, centreX);
        QVERIFY(m_ended.empty());
    }

    void escapePressesCancelAndExitEndsBeforeAnyPathIsSet()
    {
        QTest::keyClicks(text(), "E:\\Titles\\Shop");
        bool asked = false;
        ModalWatch watch("frmExit", [&](QWidget* confirmation) {
            asked = true;
            QTest::mouseClick(confirmation->findChild<QPushButton*>("Command1"), Qt::LeftButton);
        });
        // Escape is sent to the text field, where the focus would be, and has to reach Cancel from
        // there. Command1 in the confirmation then ends the program with status 0, and the typed
        // path never gets into the settings.
        QTest::keyClick(text(), Qt::Key_Escape);
        QVERIFY(asked);
        QCOMPARE(m_ended, std::vector<int>{0});
        QCOMPARE(Settings().TitleFile, std::string());
        QCOMPARE(Settings().TitleDir, std::string());
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    }
};

// Supplies a main() with a QApplication, which widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TitleNameDialogTest)
#include "TitleNameDialogTest.moc"
