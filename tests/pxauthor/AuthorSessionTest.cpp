// An author's first session on the wizard's title, through the Title
// Manager's own windows: a product page made from a template, its text and
// picture, its browse place and keyword, a jump to it, its context string
// renamed, a copy made and deleted; then every step undone back to the start
// and redone. After each step and each undo the rows are looked at with the
// sqlite3 shell and every relation of the schema is checked.
#include "WizardTitleFile.h"
#include "authoring/Jumps.h"
#include "authoring/OpenTitle.h"
#include "authoring/Relations.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "rtf/RtfReader.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/NewGroupDialog.h"
#include "tools/pxauthor/InsertJumpDialog.h"
#include "tools/pxauthor/NewPageDialog.h"
#include "tools/pxauthor/PicturePane.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The output of the sqlite3 shell on the host file: one row a line, fields joined by "|".
std::string Sql(const std::string& hostFile, const std::string& sql)
{
    // Runs in a process of its own, so it sees what the program has committed to the file, not
    // what it holds in memory. A shell that does not start, takes over 30 seconds or reports an
    // error gives a text beginning "failed: ", which then shows up in the caller's comparison;
    // std::stoi throws on it.
    QProcess p;
    p.start("sqlite3", {"-bail", "-batch", QString::fromStdString(hostFile), QString::fromStdString(sql)});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return "failed: " + p.readAllStandardError().toStdString();
    return p.readAllStandardOutput().toStdString();
}

// The same size gives the same bytes again, so a test can write the picture and later build it
// anew to compare with the copied file.
std::string PngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels; without the fill two calls could give different files.
    image.fill(QColor(184, 115, 51));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The words of the bold runs of an RTF text, joined by blanks.
std::string BoldWords(const std::string& rtf)
{
    // A run counts as a whole: "A ", bold "copper" and " kettle for the stove." give "copper",
    // while two separate bold runs "a" and "b" give "a b".
    std::string words;
    const RtfDocument document = ReadRtf(rtf);
    for (const RtfParagraph& paragraph : document.Paragraphs)
        for (const RtfRun& run : paragraph.Runs)
            if (paragraph.FormatOf(run).Bold)
                words += (words.empty() ? "" : " ") + std::string(paragraph.TextOf(run));
    return words;
}

}  // namespace

// Qt Test calls init and cleanup around the test slot. The slot drives the main window like an
// author and then looks at the result from outside, through the sqlite3 shell on the host file, so
// a change counts only once it has reached the file. The QVERIFY and QCOMPARE macros return just
// from the function they stand in; the test slot therefore asks currentTestFailed after running a
// step's functions.
class AuthorSessionTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void aFirstProductPageStepByStepUndoneAndRedone();

private:
    // Gives the shell's output as it is, with the newline after each row.
    std::string Rows(const std::string& sql) const { return Sql(m_host, sql); }
    // Every row of every table with its row id: what an undo must give back exactly.
    std::string Dump() const;
    std::string One(const std::string& sql) const;
    void ExpectRelations(const QString& when);
    void Activate();
    void NewGroupThrough(const char* button, const QString& caption, const QString& name);

    // The window holds on to the title and the title lies on these drives, so they are taken down
    // in the opposite order of this list.
    std::unique_ptr<TestDrives> m_drives;
    ScriptedUi* m_ui = nullptr;
    std::unique_ptr<OpenTitle> m_title;
    std::unique_ptr<MainWindow> m_window;
    std::string m_host;
};

// The scripted UI and the recording progress are installed before the title is opened, so that
// opening already meets them and no real dialog. Clearing the script comes last, to start the
// session without leftovers from opening. If the title does not open, Qt Test does not run the
// test slot.
void AuthorSessionTest::init()
{
    m_drives = std::make_unique<TestDrives>();
    m_ui = &InstallScriptedUi();
    InstallRecordingProgress();
    m_title = std::make_unique<OpenTitle>();
    const std::string why = OpenWizardTitle(*m_drives, *m_title);
    QVERIFY2(why.empty(), why.c_str());
    m_host = m_drives->host('D') + "/Titles/Shop.PXA";
    m_ui->clear();
}

// The window was built on a reference to the title, and the title's file is on the test drives:
// window, title, drives is the order in which nothing outlives what it uses.
void AuthorSessionTest::cleanup()
{
    m_window.reset();
    m_title.reset();
    m_drives.reset();
}

// Asks for the table names first and then appends each table under a "== name" heading. The row id
// is selected explicitly, so a row that undo puts back under another id counts as a difference,
// and the fixed order makes two dumps comparable as plain strings. SQLite's own tables are left
// out.
std::string AuthorSessionTest::Dump() const
{
    const std::string tables = Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name");
    std::string all;
    std::size_t start = 0;
    while (start < tables.size()) {
        const std::size_t end = tables.find('\n', start);
        const std::string table = tables.substr(start, end - start);
        all += "== " + table + "\n" + Rows("SELECT rowid, * FROM \"" + table + "\" ORDER BY rowid");
        // For "A\nB\n" start goes 0, 2, 4 and the loop ends at the size. A last name without a
        // newline has no end; substr then takes the rest and start jumps to the size.
        start = end == std::string::npos ? tables.size() : end + 1;
    }
    return all;
}

// For queries that give one value: "12\n" becomes "12". No row gives an empty string, and with
// several rows the newlines between them stay.
std::string AuthorSessionTest::One(const std::string& sql) const
{
    std::string row = Rows(sql);
    while (!row.empty() && row.back() == '\n')
        row.pop_back();
    return row;
}

// Names the first broken relation only. The message can be built even when the check passes, so
// front() must not be reached with an empty list.
void AuthorSessionTest::ExpectRelations(const QString& when)
{
    const std::vector<std::string> broken = CheckRelations(m_title->Project());
    QVERIFY2(broken.empty(), qPrintable(when + ": " + (broken.empty() ? QString() : QString::fromStdString(broken.front()))));
}

// Shortcuts and keyboard focus work only in the active window, and activation arrives later as an
// event, hence the wait.
void AuthorSessionTest::Activate()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
}

// The click returns while the dialog is still open, so the dialog can be filled in from here. The
// last wait is for the dialog to be gone from the window's children, not just hidden; otherwise
// the next findChild could pick up the old one.
void AuthorSessionTest::NewGroupThrough(const char* button, const QString& caption, const QString& name)
{
    auto* push = m_window->findChild<QPushButton*>(button);
    QVERIFY(push);
    QTest::mouseClick(push, Qt::LeftButton);
    NewGroupDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = m_window->findChild<NewGroupDialog*>()) && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), caption);
    auto* field = dialog->findChild<QLineEdit*>("txtGroupName");
    QTest::keyClicks(field, name);
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_VERIFY(!m_window->findChild<NewGroupDialog*>());
}

// Each step changes the title through the windows and then checks its rows. The dumps and history
// positions taken between the steps are afterwards the expected values for undo and redo.
void AuthorSessionTest::aFirstProductPageStepByStepUndoneAndRedone()
{
    m_window = std::make_unique<MainWindow>(*m_title);
    m_window->show();
    Activate();
    // The sample pages are looked up by title, so the test does not depend on their ids. A missing
    // page gives an empty string, on which std::stoi throws.
    const std::int32_t item1 = std::stoi(One("SELECT \"Page ID\" FROM \"Page Instances\" WHERE Title = 'Item1'"));
    const std::int32_t item2 = std::stoi(One("SELECT \"Page ID\" FROM \"Page Instances\" WHERE Title = 'Item2'"));
    // The template of the sample items: text panes and a picture pane.
    const std::int32_t itemTemplate =
        std::stoi(One("SELECT \"Template ID\" FROM \"Page Instances\" WHERE \"Page ID\" = " + std::to_string(item1)));
    m_drives->write('E', "Pictures/KETTLE.PNG", PngOf(64, 48));
    // Both are filled in by the first step. The lambdas below capture them by reference, so
    // queries built in later steps carry the new page's id and not this 0.
    std::int32_t kettle = 0;
    std::string kettleContext;
    // Returns the query's text, not its result; the id is put in at the time of the call.
    auto page = [&](const std::string& what) {
        return "SELECT " + what + " FROM \"Page Instances\" WHERE \"Page ID\" = " + std::to_string(kettle);
    };
    auto paneTopic = [&](std::int32_t pageId, int pageIndex) {
        return One("SELECT \"Topic ID\" FROM Panes WHERE \"Page ID\" = " + std::to_string(pageId) + " AND \"Page Index\" = " +
                   std::to_string(pageIndex));
    };
    auto topicText = [&](const std::string& topicId) {
        return Rows("SELECT Text FROM Topics WHERE \"Topic ID\" = " + topicId);
    };

    // The functions capture this method's locals by reference, so they can run only while it does,
    // and in the listed order: later steps need the page, groups and context string made by
    // earlier ones.
    struct Step {
        QString name;
        std::function<void()> act;    // through the windows
        std::function<void()> check;  // the rows afterwards
    };
    const std::vector<Step> steps = {
        {"new page from a template",
         [&] {
             // Starts from a known other page, so that the check can tell that the window has
             // moved on to the new one.
             m_window->SelectPage(item2);
             Activate();
             QTest::keyClick(m_window.get(), Qt::Key_N, Qt::ControlModifier);
             NewPageDialog* dialog = nullptr;
             QTRY_VERIFY((dialog = m_window->findChild<NewPageDialog*>()) && dialog->isVisible());
             auto* list = dialog->findChild<QListWidget*>("lstTemplates");
             // Selects row after row until the dialog reports the wanted template. If none
             // matches, the last row stays selected and the comparison after the loop fails.
             for (int row = 0; row < list->count(); ++row) {
                 list->setCurrentRow(row);
                 if (dialog->TemplateId() == itemTemplate)
                     break;
             }
             QCOMPARE(dialog->TemplateId(), itemTemplate);
             auto* field = dialog->findChild<QLineEdit*>("txtPageTitle");
             field->setFocus();
             QTest::keyClicks(field, "Copper Kettle");
             QTest::keyClick(field, Qt::Key_Return);
             QTRY_VERIFY(!m_window->findChild<NewPageDialog*>());
             kettle = m_window->CurrentPageId();
         },
         [&] {
             QVERIFY(kettle != item2 && kettle != 0);
             QCOMPARE(One(page("Title || '|' || \"Template ID\"")), "Copper Kettle|" + std::to_string(itemTemplate));
             // A pane a template pane, an empty topic for each text pane.
             QCOMPARE(One("SELECT Count(*) FROM Panes WHERE \"Page ID\" = " + std::to_string(kettle)),
                      One("SELECT Count(*) FROM \"Template Panes\" WHERE \"Template ID\" = " + std::to_string(itemTemplate)));
             // Kept from before the rename: the jump step looks for this string, and the rename
             // step checks that no jump to it is left.
             kettleContext = One(page("\"Context String\""));
             QVERIFY(!kettleContext.empty());
         }},
        {"its description typed with one bold word",
         [&] {
             Activate();
             auto* pane = m_window->findChild<QTextEdit*>("txtPane1");
             QVERIFY(pane);
             // The text is committed on losing the focus, so the pane must really have it first;
             // keys sent straight to the widget would not show that it does not.
             pane->setFocus();
             QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pane));
             QTest::keyClicks(pane, "A ");
             // The first Ctrl+B turns bold on for what is typed next and the second turns it off,
             // so just "copper" is bold.
             QTest::keyClick(pane, Qt::Key_B, Qt::ControlModifier);
             QTest::keyClicks(pane, "copper");
             QTest::keyClick(pane, Qt::Key_B, Qt::ControlModifier);
             QTest::keyClicks(pane, " kettle for the stove.");
             // Committed when the pane loses the focus.
             m_window->findChild<QLineEdit*>("txtFilter")->setFocus();
             QTRY_VERIFY(topicText(paneTopic(kettle, 1)).find("stove.") != std::string::npos);
         },
         [&] {
             const std::string text = topicText(paneTopic(kettle, 1));
             QCOMPARE(BoldWords(text), std::string("copper"));
             QVERIFY2(text.find("\\b") != std::string::npos, text.c_str());
         }},
        {"its picture set from a PNG",
         [&] {
             PicturePane* picture = m_window->findChild<PicturePane*>();
             QVERIFY(picture);
             // The answer has to be queued before the click, which is what asks for the file.
             m_ui->QueueFile("E:\\Pictures\\KETTLE.PNG");
             QTest::mouseClick(picture->ChangeButton(), Qt::LeftButton);
             // The pane is looked up anew on each try and not through the pointer above, so the
             // wait also works if setting the picture replaces the pane.
             QTRY_COMPARE(m_window->findChild<PicturePane*>()->Image().size(), QSize(64, 48));
         },
         [&] {
             // The picture from drive E must now lie in the title's own folder, byte for byte. The
             // undo checks further down compare rows, not this file.
             QCOMPARE(m_drives->read('D', "Titles/KETTLE.PNG"), PngOf(64, 48));
             QCOMPARE(One("SELECT Count(*) FROM \"Media Elements\" WHERE \"File Name\" = 'KETTLE.PNG'"), std::string("1"));
         }},
        {"a browse group made", [&] { NewGroupThrough("btnNewBrowseGroup", "New Browse Group", "Kitchen"); },
         [&] { QCOMPARE(One("SELECT \"Group Name\" FROM \"Browse Groups\""), std::string("Kitchen")); }},
        {"Item2 put in it",
         [&] {
             m_window->SelectPage(item2);
             auto* group = m_window->findChild<QComboBox*>("cboBrowseGroup");
             QVERIFY(group->isEnabled());
             QCOMPARE(group->currentText(), QString("(none)"));
             // Down moves the choice from "(none)" to the next entry, which is the one group made
             // in the step before.
             QTest::keyClick(group, Qt::Key_Down);  // the author's choice, as from the list
             QCOMPARE(group->currentText(), QString("Kitchen"));
         },
         [&] {
             QCOMPARE(One("SELECT \"Browse Group Position\" FROM \"Page Instances\" WHERE \"Page ID\" = " + std::to_string(item2)),
                      std::string("1"));
         }},
        {"the new page put after Item2",
         [&] {
             m_window->SelectPage(kettle);
             auto* group = m_window->findChild<QComboBox*>("cboBrowseGroup");
             QTest::keyClick(group, Qt::Key_Down);
             QCOMPARE(group->currentText(), QString("Kitchen"));
         },
         [&] {
             // Item2 holds position 1, so the new page must get 2: with a group id of 1 both sides
             // read "1|2".
             QCOMPARE(One(page("\"Browse Group ID\" || '|' || \"Browse Group Position\"")),
                      One("SELECT \"Group ID\" FROM \"Browse Groups\"") + "|2");
         }},
        {"a keyword group made", [&] { NewGroupThrough("btnNewKeywordGroup", "New Keyword Group", "Products"); },
         [&] { QCOMPARE(One("SELECT \"Group Name\" || '|' || PXTag FROM \"Keyword Groups\""), std::string("Products|P")); }},
        {"the keyword \"kettle\" given to the page",
         [&] {
             m_window->SelectPage(kettle);
             auto* keyword = m_window->findChild<QLineEdit*>("txtKeyword");
             QVERIFY(keyword->isEnabled());
             keyword->setFocus();
             QTest::keyClicks(keyword, "kettle");
             QTest::mouseClick(m_window->findChild<QPushButton*>("btnAddKeyword"), Qt::LeftButton);
         },
         [&] {
             // There is no WHERE, so a second row anywhere in the table would fail the comparison
             // too.
             QCOMPARE(One("SELECT \"Page ID\" || '|' || Keyword FROM \"Keyword Lookup\""), std::to_string(kettle) + "|kettle");
         }},
        {"a jump to it inserted in Item1's text",
         [&] {
             m_window->SelectPage(item1);
             Activate();
             auto* pane = m_window->findChild<QTextEdit*>("txtPane1");
             QVERIFY(pane);
             pane->setFocus();
             QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pane));
             // The first word of the pane's first paragraph becomes the hot text. Searching for it
             // from the start of the document returns a cursor with that word selected, which is
             // the selection the jump is put on.
             const QString hot = pane->document()->begin().text().section(' ', 0, 0);
             QVERIFY(!hot.isEmpty());
             pane->setTextCursor(pane->document()->find(hot));
             QTest::keyClick(pane, Qt::Key_K, Qt::ControlModifier);
             InsertJumpDialog* dialog = nullptr;
             QTRY_VERIFY((dialog = m_window->findChild<InsertJumpDialog*>()) && dialog->isVisible());
             auto* filter = dialog->findChild<QLineEdit*>("txtJumpFilter");
             QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter));
             QTest::keyClicks(filter, "copper k");
             // Checked before Return: the typed filter alone must have led to the new page, or the
             // jump would go elsewhere.
             QCOMPARE(dialog->ContextString(), QString::fromStdString(kettleContext));
             QTest::keyClick(filter, Qt::Key_Return);
             QTRY_VERIFY(!m_window->findChild<InsertJumpDialog*>());
         },
         [&] { QCOMPARE(CountJumpsTo(topicText(paneTopic(item1, 1)), kettleContext), 1); }},
        {"its context string renamed",
         [&] {
             m_window->SelectPage(kettle);
             auto* context = m_window->findChild<QLineEdit*>("txtContextString");
             context->setFocus();
             // With the old string selected, typing replaces it and does not add to it.
             context->selectAll();
             QTest::keyClicks(context, "KettleCopper");
             m_ui->QueueAnswer(MsgResult::Yes);  // "1 jump leads to ... Rename the context string?"
             QTest::keyClick(context, Qt::Key_Return);
         },
         [&] {
             QCOMPARE(One(page("\"Context String\"")), std::string("KettleCopper"));
             // The text is Item1's, not the renamed page's: the rename has to rewrite the jump
             // there. Counting both strings shows that it was changed and not added beside the old
             // one.
             const std::string text = topicText(paneTopic(item1, 1));
             QCOMPARE(CountJumpsTo(text, kettleContext), 0);
             QCOMPARE(CountJumpsTo(text, "KettleCopper"), 1);
             QCOMPARE(m_ui->messages().back().caption, std::string("Rename Context String"));
         }},
        {"the page duplicated",
         [&] {
             m_window->SelectPage(kettle);
             Activate();
             QTest::keyClick(m_window.get(), Qt::Key_D, Qt::ControlModifier);
             // The window moves to the copy once it is made. The next step relies on this, as it
             // deletes the current page without selecting one.
             QTRY_VERIFY(m_window->CurrentPageId() != kettle);
         },
         [&] {
             const std::int32_t copy = m_window->CurrentPageId();
             QCOMPARE(One("SELECT Count(*) FROM \"Page Instances\" WHERE Title LIKE 'Copper Kettle%'"), std::string("2"));
             QCOMPARE(One("SELECT Keyword FROM \"Keyword Lookup\" WHERE \"Page ID\" = " + std::to_string(copy)), std::string("kettle"));
             // The copy needs a topic of its own with the same text; with a shared one, typing in
             // either page would change both.
             QVERIFY(paneTopic(copy, 1) != paneTopic(kettle, 1));
             QCOMPARE(BoldWords(topicText(paneTopic(copy, 1))), std::string("copper"));
         }},
        {"the copy deleted",
         [&] {
             // Queued first, because the action asks for confirmation while trigger() runs.
             m_ui->QueueAnswer(MsgResult::Yes);
             m_window->findChild<QAction*>("actDelete")->trigger();
         },
         [&] {
             QCOMPARE(One("SELECT Count(*) FROM \"Page Instances\" WHERE Title LIKE 'Copper Kettle%'"), std::string("1"));
         }},
    };

    // Both lists begin with the state before any step, so entry i belongs to the time before
    // steps[i] and entry i + 1 to the time after it.
    std::vector<std::string> states = {Dump()};
    std::vector<std::size_t> depths = {m_title->History().Index()};
    for (const Step& step : steps) {
        step.act();
        // A failed check inside act returns only from that lambda. Without this test the loop
        // would go on with the next steps on a half-made state.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable("while doing: " + step.name));
        step.check();
        if (QTest::currentTestFailed())
            QFAIL(qPrintable("after: " + step.name));
        ExpectRelations("after " + step.name);
        // Greater, not exactly one more: a step may leave several entries in the history, which is
        // why its position is recorded and not counted.
        QVERIFY2(m_title->History().Index() > depths.back(), qPrintable(step.name + " made no edit"));
        states.push_back(Dump());
        depths.push_back(m_title->History().Index());
        QVERIFY2(states.back() != states[states.size() - 2], qPrintable(step.name + " changed no row"));
    }
    // Deleting the copy gives back the rows as they were before it was made.
    QCOMPARE(states.back(), states[states.size() - 3]);

    // Undo, step by step, to the start: each time exactly the rows before the step.
    Activate();
    // The index is unsigned, so it is tested before it is lowered: with 12 steps the body sees 11
    // down to 0 and the loop stops without wrapping round.
    for (std::size_t i = steps.size(); i-- > 0;) {
        // Presses Ctrl+Z until the position before the step is reached. The comparison after it
        // catches an undo that goes back further than that.
        while (m_title->History().Index() > depths[i])
            QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(m_title->History().Index(), depths[i]);
        QVERIFY2(Dump() == states[i], qPrintable("undoing " + steps[i].name));
        ExpectRelations("after undoing " + steps[i].name);
    }
    // The first recorded position must be the very bottom of the history, with no entry left over
    // from opening the title.
    QVERIFY(!m_title->History().CanUndo());
    // And redone to the end.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        // Redo aims at the position after the step: for i = 0 that is depths[1], and the rows must
        // equal states[1].
        while (m_title->History().Index() < depths[i + 1])
            QTest::keyClick(m_window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY2(Dump() == states[i + 1], qPrintable("redoing " + steps[i].name));
        ExpectRelations("after redoing " + steps[i].name);
    }
}

QTEST_MAIN(AuthorSessionTest)
#include "AuthorSessionTest.moc"
