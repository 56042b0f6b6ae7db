// The text panes of the Title Manager on the wizard's title, driven by keys
// and the mouse on the offscreen platform: topics with jumps edited without
// losing them, jumps followed, broken jumps marked, Insert Jump with undo,
// the Format menu and pasted rich text.
#include "WizardTitleFile.h"
#include "authoring/JumpTargets.h"
#include "authoring/Jumps.h"
#include "authoring/OpenTitle.h"
#include "authoring/PageEdits.h"
#include "authoring/Relations.h"
#include "platform/ui/Progress.h"
#include "platform/ui/ScriptedUi.h"
#include "rtf/RtfReader.h"
#include "rtf/TopicFile.h"
#include "support/TestDrives.h"
#include "tools/pxauthor/InsertJumpDialog.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/PageEditor.h"
#include "tools/pxauthor/TopicEditor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QTextBlock>
#include <QtTest>

#include <memory>

namespace {

using Jumps = std::vector<std::pair<std::string, std::string>>;

// The jumps of a topic text as the title compiler reads them from its topic file.
Jumps JumpsOf(const std::string& rtf)
{
    Jumps jumps;
    for (const TopicFileEntry& topic : ReadTopicFile(rtf))
        for (const TopicJump& jump : topic.Jumps)
            jumps.emplace_back(jump.HotText, jump.ContextString);
    return jumps;
}

// The runs of an RTF text whose format passes the test, their texts joined by "|".
template <typename Test>
std::string RunsWhere(const std::string& rtf, Test test)
{
    // Hidden runs, such as the context string behind a jump's hot text, and footnote runs are left
    // out. The "|" separates runs and not words: "mono|red" is two runs, while a word broken into
    // two formats would come out with a "|" inside it.
    std::string words;
    const RtfDocument document = ReadRtf(rtf);
    for (const RtfParagraph& paragraph : document.Paragraphs)
        for (const RtfRun& run : paragraph.Runs)
            if (run.Footnote < 0 && !paragraph.FormatOf(run).Hidden && test(paragraph.FormatOf(run)))
                words += (words.empty() ? "" : "|") + std::string(paragraph.TextOf(run));
    return words;
}

// Puts the pane's cursor just after the first occurrence of text (or before it).
void PlaceCursor(QTextEdit* pane, const QString& text, bool after = true)
{
    QTextCursor found = pane->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    // A fresh cursor is used because the one from find() holds a selection, and typing would
    // replace it. With "Meadow " and after set, the cursor ends up inside the words "Meadow Wool
    // Blanket".
    QTextCursor c(pane->document());
    c.setPosition(after ? found.selectionEnd() : found.selectionStart());
    pane->setTextCursor(c);
}

void Select(QTextEdit* pane, const QString& text)
{
    // find() returns a cursor with the match selected, so setting it on the pane selects the text.
    const QTextCursor found = pane->document()->find(text);
    QVERIFY2(!found.isNull(), qPrintable(text));
    pane->setTextCursor(found);
}

// The middle of the first character of text, in viewport coordinates.
QPoint PointOf(QTextEdit* pane, const QString& text)
{
    QTextCursor c = pane->document()->find(text);
    // The cursor now stands between the first and second character, and two pixels to its left is
    // still on the first. A point on the boundary itself could be taken for the neighbouring text.
    c.setPosition(c.selectionStart() + 1);
    const QRect r = pane->cursorRect(c);
    return QPoint(r.left() - 2, r.center().y());
}

}  // namespace

class TopicEditorTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void wizardTopicsComeBackAsTheyWere();
    void aTopicWithJumpsIsEditedAroundThem();
    void ctrlClickFollowsAJump();
    void aBrokenJumpIsMarked();
    void insertJumpMakesAJumpTheCompilerSees();
    void formatMenu();
    void pastedRichTextKeepsWhatThePlayerShows();

private:
    // These helpers read the title afresh at each call, so they give what is stored and not what a
    // pane shows; typing has to be committed before they see it.
    std::string PaneText(std::int32_t pageId, int pageIndex) const;
    std::int32_t PaneTopic(std::int32_t pageId, int pageIndex) const;
    std::int32_t PageId(const std::string& title) const;
    TopicEditor* ShowPane(MainWindow& window, std::int32_t pageId, int pageIndex);
    void ExpectRelations();

    // Declared before the title that lies on it, so that the title is destroyed first.
    std::unique_ptr<TestDrives> m_drives;
    ScriptedUi* m_ui = nullptr;
    std::unique_ptr<OpenTitle> m_title;
};

void TopicEditorTest::init()
{
    m_drives = std::make_unique<TestDrives>();
    m_ui = &InstallScriptedUi();
    // Puts a recording progress display in place before the wizard's title is made, so that no
    // real one is needed.
    InstallRecordingProgress();
    m_title = std::make_unique<OpenTitle>();
    const std::string why = OpenWizardTitle(*m_drives, *m_title);
    QVERIFY2(why.empty(), why.c_str());
    // Forgets what was recorded while the title was made, so that the tests can count messages and
    // dialogs from zero.
    m_ui->clear();
}

void TopicEditorTest::cleanup()
{
    // The title's file lies on the test drives, so the title is closed before they are removed.
    m_title.reset();
    m_drives.reset();
}

std::string TopicEditorTest::PaneText(std::int32_t pageId, int pageIndex) const
{
    for (const PaneEntry& pane : m_title->Panes(pageId))
        if (pane.PageIndex == pageIndex)
            return pane.TopicText;
    // A pane that does not exist and one with no text both give the empty string.
    return "";
}

std::int32_t TopicEditorTest::PaneTopic(std::int32_t pageId, int pageIndex) const
{
    for (const PaneEntry& pane : m_title->Panes(pageId))
        if (pane.PageIndex == pageIndex)
            return pane.TopicId;
    return 0;
}

std::int32_t TopicEditorTest::PageId(const std::string& title) const
{
    for (const PageEntry& page : m_title->Pages())
        if (page.Title == title)
            return page.PageId;
    // Zero stands for no such page; the test that deletes Item2 relies on this to see that it is
    // gone.
    return 0;
}

TopicEditor* TopicEditorTest::ShowPane(MainWindow& window, std::int32_t pageId, int pageIndex)
{
    window.SelectPage(pageId);
    // The pane's object name carries its index on the page: index 2 is looked up as "txtPane2".
    auto* pane = window.findChild<TopicEditor*>(QString("txtPane%1").arg(pageIndex));
    // Panes are shown once the event loop has run.
    if (!pane || !QTest::qWaitFor([pane] { return pane->isVisible(); }))
        return nullptr;
    // The window is activated first, as the pane can hold the keyboard focus only in an active
    // window. Focus may arrive later, so the callers that type wait for it.
    window.activateWindow();
    pane->setFocus();
    return pane;
}

void TopicEditorTest::ExpectRelations()
{
    // A failure here returns only from this helper; the calling test is marked failed but runs on.
    const std::vector<std::string> broken = CheckRelations(m_title->Project());
    QVERIFY2(broken.empty(), broken.empty() ? "" : broken.front().c_str());
}

// Every topic of the wizard's pages, through a pane and back, unedited: the
// same text, hidden text and jumps, as the compiler reads them.
void TopicEditorTest::wizardTopicsComeBackAsTheyWere()
{
    // Counted so that the test cannot pass by going through no topics or no jumps at all.
    int topics = 0;
    int jumps = 0;
    for (const PageEntry& page : m_title->Pages())
        for (const PaneEntry& pane : m_title->Panes(page.PageId)) {
            // A topic id of zero marks a pane without a topic, so there is nothing to carry
            // through an editor.
            if (pane.TopicId == 0)
                continue;
            // An editor of its own with no window around it: the text goes in and comes out
            // without a key pressed.
            TopicEditor editor(*m_title, pane.TopicId);
            editor.SetTopicText(pane.TopicText);
            const std::string back = editor.TopicText();
            const RtfDocument before = ReadRtf(pane.TopicText);
            const RtfDocument after = ReadRtf(back);
            // The parsed documents are compared and not the RTF itself, since the editor may write
            // the same content with other control words. Jumps are compared apart from the text,
            // because their context strings are hidden.
            QCOMPARE(DocumentText(after), DocumentText(before));
            QCOMPARE(NonScrollingParagraphCount(after), NonScrollingParagraphCount(before));
            QCOMPARE(JumpsOf(back), JumpsOf(pane.TopicText));
            QVERIFY(editor.BrokenJumps().isEmpty());
            ++topics;
            jumps += static_cast<int>(JumpsOf(pane.TopicText).size());
        }
    // The items' four sample topics; their details jump to the other item and to the home page.
    QVERIFY(topics >= 4);
    QVERIFY(jumps >= 4);
}

void TopicEditorTest::aTopicWithJumpsIsEditedAroundThem()
{
    const std::int32_t item1 = PageId("Item1");
    const std::string stored = PaneText(item1, 2);
    // The state to start from is pinned down, so that a change in the wizard's samples shows up
    // here and not in the edits further down.
    const Jumps jumps = JumpsOf(stored);
    QCOMPARE(jumps, (Jumps{{"Meadow Wool Blanket", "Item2"}, {"Back to the catalog cover", "homepage"}}));

    MainWindow window(*m_title);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TopicEditor* pane = ShowPane(window, item1, 2);
    QVERIFY(pane);
    QVERIFY(!pane->isReadOnly());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pane));

    // A bold word before the jump, text right after its hot text, a word inside it.
    PlaceCursor(pane, "Meadow", false);
    // With nothing selected, Ctrl+B switches bold for the text typed next and the second Ctrl+B
    // switches it off again, so only "warm" is bold and not the space after it.
    QTest::keyClick(pane, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(pane, "warm");
    QTest::keyClick(pane, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(pane, " ");
    // The cursor stands at the end of the hot text, just before the hidden context string. What is
    // typed here must land outside the jump.
    PlaceCursor(pane, "Wool Blanket");
    QTest::keyClicks(pane, " (new)");
    // Here the cursor is inside the hot text, so "Soft " has to become part of it: "Meadow Soft
    // Wool Blanket", still leading to Item2.
    PlaceCursor(pane, "Meadow ");
    QTest::keyClicks(pane, "Soft ");
    // Writes the typed text into the title; without it PaneText() could still give the stored text
    // from before.
    QVERIFY(window.Editor()->CommitTyping());

    const std::string edited = PaneText(item1, 2);
    // Accepts "\b" followed by the word or by another control word, as further formatting may
    // stand between them.
    QVERIFY2(edited.find("\\b warm") != std::string::npos || edited.find("\\b\\") != std::string::npos, edited.c_str());
    QCOMPARE(RunsWhere(edited, [](const RtfCharFormat& f) { return f.Bold; }).find("warm") != std::string::npos, true);
    QCOMPARE(JumpsOf(edited), (Jumps{{"Meadow Soft Wool Blanket", "Item2"}, {"Back to the catalog cover", "homepage"}}));
    // The hidden context string lies between "Blanket" and " (new)" in the RTF, yet the document's
    // text runs on without it.
    QVERIFY(DocumentText(ReadRtf(edited)).find("warm Meadow Soft Wool Blanket (new)") != std::string::npos);
    // Counted as "item2" although the jump says "Item2": context strings match without regard to
    // case.
    QCOMPARE(CountJumpsTo(edited, "item2"), 1);
    QCOMPARE(m_title->History().UndoText(), std::string("Typing"));
    ExpectRelations();

    // Typing at three places was committed together, so a single Undo takes all of it back, to the
    // very bytes stored before.
    QVERIFY(m_title->Undo().Ok());
    QCOMPARE(PaneText(item1, 2), stored);
    ExpectRelations();
}

void TopicEditorTest::ctrlClickFollowsAJump()
{
    const std::int32_t item1 = PageId("Item1");
    const std::int32_t item2 = PageId("Item2");
    const std::int32_t home = PageId("Home Page");
    // A jump to a topic (its context string in other letters): the page that shows it, that pane.
    QVERIFY(m_title->Do(SetTopicText(PaneTopic(item1, 1), "{\\rtf1\\ansi Details: {\\ul more}{\\v t4}\\par}")).Ok());
    MainWindow window(*m_title);
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TopicEditor* pane = ShowPane(window, item1, 2);
    QVERIFY(pane);
    // A plain click only places the cursor.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, PointOf(pane, "Meadow"));
    QCOMPARE(window.CurrentPageId(), item1);
    // Asked at the same point that was just clicked, so it was a jump that the plain click left
    // alone.
    QCOMPARE(pane->JumpAt(PointOf(pane, "Meadow")), QString("Item2"));
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(pane, "Meadow"));
    QTRY_COMPARE(window.CurrentPageId(), item2);
    // A jump to a page, unlike one to a topic, puts the focus in that page's first text pane.
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(window.Editor()->FirstTextPane()));

    // From the keyboard: Ctrl+Return in the hot text.
    pane = ShowPane(window, item1, 2);
    QVERIFY(pane);
    // The word is in the middle of "Back to the catalog cover", so the jump must be found from a
    // cursor anywhere in its hot text.
    PlaceCursor(pane, "catalog");
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pane));
    QTest::keyClick(pane, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(window.CurrentPageId(), home);

    // This pane holds the text set at the start, whose one jump names a topic and not a page.
    pane = ShowPane(window, item1, 1);
    QVERIFY(pane);
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(pane, "more"));
    QTRY_COMPARE(window.CurrentPageId(), item2);
    TopicEditor* details = nullptr;
    // The focus may move only after the page has changed, so the cast is tried again until a text
    // pane has it.
    QTRY_VERIFY((details = qobject_cast<TopicEditor*>(QApplication::focusWidget())) != nullptr);
    // The jump says "t4", which is the topic in Item2's second pane; the focus must be there and
    // not in the first one.
    QCOMPARE(details->TopicId(), PaneTopic(item2, 2));
    // None of the jumps followed here has a missing target, so no message may have come up.
    QVERIFY(m_ui->messages().empty());
}

void TopicEditorTest::aBrokenJumpIsMarked()
{
    const std::int32_t item1 = PageId("Item1");
    const std::int32_t topic = PaneTopic(item1, 1);
    // Two jumps side by side: NoSuchPage leads nowhere, while "item2" finds Item2 although its
    // case differs. A comparison that minded the case would mark both.
    QVERIFY(m_title->Do(SetTopicText(topic, "{\\rtf1\\ansi See {\\ul gone}{\\v NoSuchPage} and {\\ul there}{\\v item2}.\\par}")).Ok());
    MainWindow window(*m_title);
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TopicEditor* pane = ShowPane(window, item1, 1);
    QVERIFY(pane);
    QCOMPARE(pane->BrokenJumps(), QStringList{"NoSuchPage"});
    // Drawn: red under "gone", none under "there".
    const QImage shot = pane->viewport()->grab().toImage();
    // Looks for one red pixel between the left edges of the word's first character and of the one
    // after its last, from the middle of the line to three pixels below it. The lower half is
    // enough because the mark is an underline.
    const auto redUnder = [&](const QString& word) {
        const QTextCursor found = pane->document()->find(word);
        QTextCursor from(pane->document());
        from.setPosition(found.selectionStart());
        QTextCursor to(pane->document());
        to.setPosition(found.selectionEnd());
        const QRect start = pane->cursorRect(from);
        // The grabbed image is in device pixels but the cursor rectangles are not: at a ratio of
        // 2, x = 10 is read from column 20.
        const int dpr = qRound(shot.devicePixelRatio());
        for (int x = start.left(); x < pane->cursorRect(to).left(); ++x)
            for (int y = start.center().y(); y <= start.bottom() + 3; ++y) {
                const QColor c = shot.pixelColor(x * dpr, y * dpr);
                // Loose limits instead of one exact colour, so that smoothing at the edges of the
                // line does not hide it.
                if (c.red() > 160 && c.green() < 100 && c.blue() < 100)
                    return true;
            }
        return false;
    };
    QVERIFY(redUnder("gone"));
    QVERIFY(!redUnder("there"));
    QCOMPARE(pane->ToolTipAt(PointOf(pane, "gone")), QString("No page or topic has the context string NoSuchPage"));
    // A good jump may well have a tool tip of its own; it just must not be the one for a missing
    // target.
    QVERIFY(!pane->ToolTipAt(PointOf(pane, "there")).startsWith("No page"));
    QVERIFY(pane->ToolTipAt(PointOf(pane, "See")).isEmpty());
    // The mark is drawn over the hot text, not written into it.
    QCOMPARE(JumpsOf(pane->TopicText()), (Jumps{{"gone", "NoSuchPage"}, {"there", "item2"}}));
    // "ulwave" is RTF's wavy underline; it would be in the text if the mark had been set as a
    // character format.
    QVERIFY(pane->TopicText().find("ulwave") == std::string::npos);
    // Ctrl+click on it says what is wrong and stays.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(pane, "gone"));
    // Exactly one message, and the page stays as it is.
    QTRY_COMPARE(m_ui->messages().size(), std::size_t{1});
    QCOMPARE(m_ui->messages()[0].text, std::string("No page or topic has the context string NoSuchPage."));
    QCOMPARE(window.CurrentPageId(), item1);

    // The target goes: Item2 deleted, the other jump is marked too; undone, it is not.
    m_ui->clear();
    window.SelectPage(PageId("Item2"));
    // The answer is queued before the command is triggered, because the question is asked while
    // trigger() runs.
    m_ui->QueueAnswer(MsgResult::Yes);
    window.findChild<QAction*>("actDelete")->trigger();
    QCOMPARE(PageId("Item2"), 0);
    // The pane is fetched again after each change of page, as the one held before need not be
    // there any more.
    pane = ShowPane(window, item1, 1);
    QVERIFY(pane);
    // In the order of the text, with each context string spelled as the jump has it, hence the
    // small "item2".
    QCOMPARE(pane->BrokenJumps(), (QStringList{"NoSuchPage", "item2"}));
    ExpectRelations();
    // Nobody touched this pane's text: the jump is whole again only because its target is back.
    window.findChild<QAction*>("actUndo")->trigger();
    pane = ShowPane(window, item1, 1);
    QVERIFY(pane);
    QCOMPARE(pane->BrokenJumps(), QStringList{"NoSuchPage"});
    ExpectRelations();
}

void TopicEditorTest::insertJumpMakesAJumpTheCompilerSees()
{
    // A new page to jump to, made before the window opens.
    std::int32_t templateId = 0;
    // The first template with a text pane is taken; later ones are passed over once templateId is
    // set.
    for (const TemplateEntry& t : m_title->Templates())
        if (t.TextPanes > 0 && templateId == 0)
            templateId = t.TemplateId;
    auto command = std::make_unique<NewPageCommand>(templateId, "Copper Kettle", PageId("Item2"));
    // Do() takes the command over, so the plain pointer is taken before the move. The new page's
    // id is known only once the command has run.
    NewPageCommand* made = command.get();
    QVERIFY(m_title->Do(std::move(command)).Ok());
    const std::int32_t kettle = made->PageId();
    // The title chose the context string for the new page, so it is looked up and not assumed.
    std::string context;
    for (const PageEntry& page : m_title->Pages())
        if (page.PageId == kettle)
            context = page.ContextString;
    QVERIFY(!context.empty());

    const std::int32_t item1 = PageId("Item1");
    const std::string before = PaneText(item1, 1);
    // The visible words, which making a jump must not alter.
    const std::string words = DocumentText(ReadRtf(before));
    MainWindow window(*m_title);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TopicEditor* pane = ShowPane(window, item1, 1);
    QVERIFY(pane);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pane));

    // Without a selection: it says what to do.
    QTest::keyClick(pane, Qt::Key_K, Qt::ControlModifier);
    // The message comes up within the key press, so there is nothing to wait for, and no dialog
    // may follow it.
    QCOMPARE(m_ui->messages().size(), std::size_t{1});
    QVERIFY(m_ui->messages()[0].text.find("Select the text") != std::string::npos);
    QVERIFY(!window.findChild<InsertJumpDialog*>());

    // The first word of the pane's text becomes the jump; Cancel first changes nothing.
    const QString hot = pane->document()->begin().text().section(' ', 0, 0);
    QVERIFY(!hot.isEmpty());
    Select(pane, hot);
    QTest::keyClick(pane, Qt::Key_K, Qt::ControlModifier);
    InsertJumpDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = window.findChild<InsertJumpDialog*>()) && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QString("Insert Jump"));
    // A cancelled dialog has to be gone altogether and not just hidden, or the next search for one
    // would find it.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!window.findChild<InsertJumpDialog*>());
    QCOMPARE(PaneText(item1, 1), before);

    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pane));
    // Cancel keeps the selection, so the same words can be tried again without selecting them
    // anew.
    QCOMPARE(pane->textCursor().selectedText(), hot);
    QTest::keyClick(pane, Qt::Key_K, Qt::ControlModifier);
    QTRY_VERIFY((dialog = window.findChild<InsertJumpDialog*>()) && dialog->isVisible());
    auto* filter = dialog->findChild<QLineEdit*>("txtJumpFilter");
    auto* list = dialog->findChild<QListWidget*>("lstJumpTargets");
    QVERIFY(filter && list);
    QCOMPARE(filter->accessibleName(), QString("Find a page or topic"));
    QCOMPARE(list->accessibleName(), QString("Pages and topics"));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(filter));
    // Every page and topic, then only those the filter finds (titles and context strings, case aside).
    int shown = 0;
    // The filter hides rows and does not remove them, so only those not hidden are counted.
    for (int i = 0; i < list->count(); ++i)
        shown += list->item(i)->isHidden() ? 0 : 1;
    // With an empty filter the list must offer as many targets as the title has.
    QCOMPARE(static_cast<std::size_t>(shown), ListJumpTargets(m_title->Project()).size());
    QTest::keyClicks(filter, "copper k");
    QStringList found;
    for (int i = 0; i < list->count(); ++i)
        if (!list->item(i)->isHidden())
            found << list->item(i)->text();
    QCOMPARE(found.size(), 1);
    QVERIFY(found[0].startsWith("Copper Kettle"));
    // No row was clicked: the single match left by the filter is already the chosen one, so Return
    // in the filter field is enough.
    QCOMPARE(dialog->ContextString(), QString::fromStdString(context));
    QTest::keyClick(filter, Qt::Key_Return);
    QTRY_VERIFY(!window.findChild<InsertJumpDialog*>());

    const std::string withJump = PaneText(item1, 1);
    QCOMPARE(CountJumpsTo(withJump, context), 1);
    // The pane had other jumps or none before; now this one must be the only one, with the
    // selected word as its hot text and the new page as its target.
    QCOMPARE(JumpsOf(withJump), (Jumps{{hot.toStdString(), context}}));
    // The context string goes in as hidden text, so the words of the document stay what they were.
    QCOMPARE(DocumentText(ReadRtf(withJump)), words);
    QCOMPARE(m_title->History().UndoText(), std::string("Insert Jump"));
    // The new target exists, so the fresh jump must not be marked as broken.
    QCOMPARE(pane->BrokenJumps(), QStringList());
    ExpectRelations();

    // Undone and redone as one edit, through the window.
    pane = window.findChild<TopicEditor*>("txtPane1");
    window.findChild<QAction*>("actUndo")->trigger();
    // The stored text is compared byte for byte, so Undo may not leave even an equal text written
    // in another way.
    QCOMPARE(PaneText(item1, 1), before);
    QCOMPARE(CountJumpsTo(PaneText(item1, 1), context), 0);
    ExpectRelations();
    window.findChild<QAction*>("actRedo")->trigger();
    // Redo likewise gives the very text that the dialog had made.
    QCOMPARE(PaneText(item1, 1), withJump);
    ExpectRelations();
    // The jump shows in the pane again and follows.
    pane = ShowPane(window, item1, 1);
    QVERIFY(pane);
    // The pane was filled again from the stored text, so this also shows that the jump survives
    // being read back.
    QCOMPARE(pane->JumpAt(PointOf(pane, hot)), QString::fromStdString(context));
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::ControlModifier, PointOf(pane, hot));
    QTRY_COMPARE(window.CurrentPageId(), kettle);
}

void TopicEditorTest::formatMenu()
{
    const std::int32_t item1 = PageId("Item1");
    // Starts from an empty paragraph, so that every run and paragraph found at the end was typed
    // here.
    QVERIFY(m_title->Do(SetTopicText(PaneTopic(item1, 1), "{\\rtf1\\ansi\\par}")).Ok());
    MainWindow window(*m_title);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TopicEditor* pane = ShowPane(window, item1, 1);
    QVERIFY(pane);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pane));
    QTest::keyClicks(pane, "plain ");
    // Each key switches its format on before the word and off after it, so the spaces between stay
    // plain and the runs found later are whole words.
    QTest::keyClick(pane, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(pane, "slanted");
    QTest::keyClick(pane, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(pane, " ");
    QTest::keyClick(pane, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClicks(pane, "lined");
    QTest::keyClick(pane, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClicks(pane, " mono red");
    // Alignment from the keys word processors use, the paragraph the cursor is in.
    QTest::keyClick(pane, Qt::Key_Return);
    QTest::keyClicks(pane, "centred");
    // Pressed after the word is typed: alignment belongs to the whole paragraph, not to the text
    // that follows.
    QTest::keyClick(pane, Qt::Key_E, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_Return);
    QTest::keyClicks(pane, "right");
    QTest::keyClick(pane, Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_Return);
    // A new paragraph starts with the alignment of the one before it, so this one would be
    // right-aligned without Ctrl+L.
    QTest::keyClick(pane, Qt::Key_L, Qt::ControlModifier);
    QTest::keyClicks(pane, "left");
    // Font... and Colour... on a selection, answered by the scripted choosers.
    Select(pane, "mono");
    // Queued before the action, as the scripted chooser answers at once. The choice is 14 points
    // and bold.
    m_ui->QueueFont(FontChoice{"Liberation Mono", 14, true, false, false});
    window.findChild<QAction*>("actFont")->trigger();
    Select(pane, "red");
    m_ui->QueueColour(RgbColour{200, 0, 0});
    window.findChild<QAction*>("actColour")->trigger();
    // Cancelled: nothing changes.
    Select(pane, "plain");
    // No answer is queued for these two, which the scripted choosers take as a cancel.
    window.findChild<QAction*>("actFont")->trigger();
    window.findChild<QAction*>("actColour")->trigger();
    QVERIFY(window.Editor()->CommitTyping());

    // Four dialogs in all: the two answered and the two cancelled, in the order they were opened.
    QCOMPARE(m_ui->records().size(), std::size_t{4});
    QCOMPARE(m_ui->records()[0].kind, ScriptedUi::Kind::FontDialog);
    QCOMPARE(m_ui->records()[1].kind, ScriptedUi::Kind::ColourDialog);
    QCOMPARE(m_ui->records()[2].kind, ScriptedUi::Kind::FontDialog);
    QCOMPARE(m_ui->records()[3].kind, ScriptedUi::Kind::ColourDialog);
    // The cancelled font chooser was opened with a font family to start from, even though "plain"
    // never had one set.
    QVERIFY(!m_ui->records()[2].font.family.empty());
    const std::string rtf = PaneText(item1, 1);
    const RtfDocument read = ReadRtf(rtf);
    // Paragraphs are joined by a newline, so this checks the words and the paragraph breaks at
    // once.
    QCOMPARE(DocumentText(read), std::string("plain slanted lined mono red\ncentred\nright\nleft"));
    QCOMPARE(read.Paragraphs[0].Format.Alignment, RtfAlignment::Left);
    QCOMPARE(read.Paragraphs[1].Format.Alignment, RtfAlignment::Center);
    QCOMPARE(read.Paragraphs[2].Format.Alignment, RtfAlignment::Right);
    QCOMPARE(read.Paragraphs[3].Format.Alignment, RtfAlignment::Left);
    QCOMPARE(RunsWhere(rtf, [](const RtfCharFormat& f) { return f.Italic; }), std::string("slanted"));
    QCOMPARE(RunsWhere(rtf, [](const RtfCharFormat& f) { return f.Underline != RtfUnderline::None; }), std::string("lined"));
    // RTF counts font sizes in half points: the 14 chosen above is stored as 28.
    QCOMPARE(RunsWhere(rtf, [](const RtfCharFormat& f) { return f.FontFamily == "Liberation Mono" && f.HalfPoints == 28 && f.Bold; }),
             std::string("mono"));
    QCOMPARE(RunsWhere(rtf, [](const RtfCharFormat& f) { return f.Color == RtfColor{200, 0, 0}; }), std::string("red"));
    // Only these two runs may be bold or coloured: neither choice spilled over to its neighbours,
    // and the cancelled choosers left "plain" alone.
    QCOMPARE(RunsWhere(rtf, [](const RtfCharFormat& f) { return f.Bold || f.Color.has_value(); }), std::string("mono|red"));
    ExpectRelations();
}

void TopicEditorTest::pastedRichTextKeepsWhatThePlayerShows()
{
    const std::int32_t item1 = PageId("Item1");
    MainWindow window(*m_title);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    TopicEditor* pane = ShowPane(window, item1, 1);
    QVERIFY(pane);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pane));

    // What a word processor puts on the clipboard: styles, a picture, a table,
    // Unicode and code page escapes; its HTML beside it is not taken.
    const QByteArray wordProcessor =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}{\\f1\\fswiss Arial;}}"
        "{\\colortbl;\\red0\\green0\\blue255;}"
        "{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 Heading 1;}}{\\*\\generator Writer 7;}"
        "{\\info{\\title Draft}}\n"
        "\\pard\\s1\\b\\fs32 Caf\\'e9 \\u8364? \\u1046?\\par\n"
        "\\pard\\plain\\f1 {\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a0000000d49484452}after picture\\par\n"
        "\\trowd\\cellx2000\\cellx4000\\pard\\intbl A1\\cell B1\\cell\\row\n"
        "\\pard\\plain {\\i italic} {\\cf1 blue} end\\par}";
    // Each case holds a function and not the data itself, because the clipboard takes ownership of
    // the QMimeData it is given and each one can be handed over just once.
    const struct {
        const char* Name;
        std::function<QMimeData*()> Data;
        std::vector<std::string> Paragraphs;
        std::string Bold;
        std::string Italic;
    } cases[] = {
        {"rtf",
         [&] {
             auto* mime = new QMimeData;
             mime->setData("text/rtf", wordProcessor);
             mime->setHtml("<p>the HTML</p>");
             mime->setText("the text");
             return mime;
         },
         {"Caf\xC3\xA9 \xE2\x82\xAC \xD0\x96", "after picture", "A1\tB1\t", "italic blue end"}, "Caf\xC3\xA9 \xE2\x82\xAC \xD0\x96", "italic"},
        {"html",
         [] {
             // Here the HTML must win over the plain text. The whole heading is expected bold, not
             // just the part in its b element, and as one run, since there is no "|" in it. Table
             // cells become paragraphs of their own, and neither the style sheet nor the image may
             // leave any text.
             auto* mime = new QMimeData;
             mime->setHtml("<html><head><style>p { color: red }</style></head><body>"
                           "<h1 class='x'>Head <b>bold</b></h1><img src='data:image/png;base64,iVBORw0KGgo='>"
                           "<table><tr><td>c1</td><td><i>c2</i></td></tr></table><p>caf&eacute; &#8364;</p></body></html>");
             mime->setText("the text");
             return mime;
         },
         {"Head bold", "c1", "c2", "caf\xC3\xA9 \xE2\x82\xAC"}, "Head bold", "c2"},
        {"text",
         [] {
             // With plain text alone, the line break makes two paragraphs and no format is
             // expected.
             auto* mime = new QMimeData;
             mime->setText("one\ntwo \xE2\x82\xAC");
             return mime;
         },
         {"one", "two \xE2\x82\xAC"}, "", ""},
    };
    for (const auto& c : cases) {
        // Back to an empty paragraph, so that nothing from the case before is left in the text.
        pane->SetTopicText("{\\rtf1\\ansi\\par}");
        QApplication::clipboard()->setMimeData(c.Data());
        QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
        // The paste is checked in the stored text, which gets it only when the typing is
        // committed.
        QVERIFY(window.Editor()->CommitTyping());
        const std::string rtf = PaneText(item1, 1);
        const RtfDocument read = ReadRtf(rtf);
        std::vector<std::string> paragraphs;
        // Empty paragraphs are skipped, as those around a table or a dropped picture are not what
        // is being compared.
        for (const RtfParagraph& p : read.Paragraphs)
            if (!ParagraphText(p).empty())
                paragraphs.push_back(ParagraphText(p));
        // The name of the case goes into the message, because all three run through the same line.
        QVERIFY2(paragraphs == c.Paragraphs, (std::string(c.Name) + ": " + DocumentText(read)).c_str());
        QVERIFY2(RunsWhere(rtf, [](const RtfCharFormat& f) { return f.Bold; }) == c.Bold, rtf.c_str());
        QVERIFY2(RunsWhere(rtf, [](const RtfCharFormat& f) { return f.Italic; }) == c.Italic, rtf.c_str());
        // A picture in a QTextDocument shows up in its text as the object replacement character,
        // so finding none means that no picture was kept.
        QVERIFY2(pane->toPlainText().indexOf(QChar(QChar::ObjectReplacementCharacter)) < 0, c.Name);
        ExpectRelations();
    }

    // Copied in the pane, a jump goes to the clipboard as RTF and comes back a jump.
    pane->SetTopicText("{\\rtf1\\ansi See {\\ul Wool}{\\v Item2}.\\par}");
    pane->selectAll();
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    // The pointer is tested first, so hasFormat() is not called on null.
    QVERIFY(copied && copied->hasFormat("text/rtf"));
    QCOMPARE(JumpsOf(copied->data("text/rtf").toStdString()), (Jumps{{"Wool", "Item2"}}));
    // The plain text beside it must not give away the hidden context string.
    QCOMPARE(copied->text(), QString("See Wool."));
    // Moving to the end also drops the selection; otherwise the paste would replace the copied
    // text and leave one jump instead of two.
    pane->moveCursor(QTextCursor::End);
    QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(window.Editor()->CommitTyping());
    // The first pair is the text the pane was given, the second the pasted copy, still a jump to
    // Item2.
    QCOMPARE(JumpsOf(PaneText(item1, 1)), (Jumps{{"Wool", "Item2"}, {"Wool", "Item2"}}));
    ExpectRelations();
}

QTEST_MAIN(TopicEditorTest)
#include "TopicEditorTest.moc"
