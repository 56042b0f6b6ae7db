// The page editor composes a page as the player shows it: on the wizard's
// title, built by the title build, every page (one of each template) has
// its panes in the places and colours the player gives them. Change
// Picture... shows the new picture, undoes and redoes as one edit, and
// refuses what the player cannot show, copying nothing.
#include "SampleTitle.h"

#include "authoring/OpenTitle.h"
#include "authoring/PageEdits.h"
#include "authoring/PictureEdit.h"
#include "authoring/Relations.h"
#include "authoring/UndoStack.h"
#include "compiled/Pictures.h"
#include "engine/Dao.h"
#include "platform/ui/ScriptedUi.h"
#include "project/ProjectDatabase.h"
#include "rtf/RtfTextDocument.h"
#include "support/TestDrives.h"
#include "tools/player/PlayerWindow.h"
#include "tools/player/TitlePlayer.h"
#include "tools/pxauthor/MainWindow.h"
#include "tools/pxauthor/PageEditor.h"
#include "tools/pxauthor/PicturePane.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextEdit>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

namespace {

// QColor::name() gives "#rrggbb" and drops the alpha, so the comparisons see the colour but not
// its transparency.
QString Colour(const QColor& c) { return c.name(); }

// A rectangle at 10,20 of 300 by 200 becomes "10,20 300x200". Callers pass geometry(), which is
// relative to the parent, so the player's and the editor's places agree wherever their windows
// stand.
QString Place(const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); }

// The panes the player shows on its page area, by place: kind, place, colours, picture.
QStringList PlayerPanes(CatPX* w)
{
    // Each pane becomes one line of plain text in the same form that EditorPanes uses, so two
    // pages compare as two string lists and a failed QCOMPARE shows the pane that differs.
    QStringList panes;
    QWidget* page = w->findChild<QWidget*>("picPage");
    // The anchored pattern takes "pane" and one digit, and the search stays with direct children,
    // so the controls inside a pane, such as "pane1Text", are not counted as panes.
    for (QWidget* frame : page->findChildren<QWidget*>(QRegularExpression("^pane\\d$"), Qt::FindDirectChildrenOnly)) {
        const QString n = frame->objectName();
        // A frame that holds a browser named after itself plus "Text" counts as a text pane; a
        // frame without one is taken for a picture.
        if (auto* sr = frame->findChild<QTextBrowser*>(n + "Text")) {
            // This browser's visibility decides whether the pane has a heading. isVisible() is
            // true only while its parents are shown too, so the player's window must be on the
            // screen before this is called.
            auto* nsr = frame->findChild<QTextBrowser*>(n + "Nsr");
            panes << "text " + Place(frame->geometry()) + " " + Colour(sr->palette().color(QPalette::Base)) +
                         (nsr->isVisible() ? " heading " + Colour(nsr->palette().color(QPalette::Base)) : QString());
        } else {
            // Upper case on both sides, so a picture name differing only in case is the same
            // picture.
            panes << "picture " + Place(frame->geometry()) + " " + frame->property("pictureName").toString().toUpper();
        }
    }
    // Children come in the order they were made, which need not be the same in the two windows.
    // Sorting compares the panes as a set that still keeps duplicates.
    std::sort(panes.begin(), panes.end());
    return panes;
}

// The same of the page editor's page area.
QStringList EditorPanes(PageEditor& editor)
{
    // Here the direct children are not chosen by name: a text edit or a PicturePane gives a line,
    // and another kind of widget is passed over.
    QStringList panes;
    for (QWidget* frame : editor.PageArea()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* edit = qobject_cast<QTextEdit*>(frame)) {
            // The editor has heading and text in one document, where the player has two browsers.
            // The first block is the heading if it carries the keep-next property, and the block's
            // background stands for the colour of the player's heading.
            const QTextBlock first = edit->document()->begin();
            const bool heading = first.blockFormat().property(kKeepNextBlockProperty).toBool();
            panes << "text " + Place(frame->geometry()) + " " + Colour(edit->palette().color(QPalette::Base)) +
                         (heading ? " heading " + Colour(first.blockFormat().background().color()) : QString());
        } else if (qobject_cast<PicturePane*>(frame)) {
            // What follows the last backslash is compared, so "D:\Titles\item2.bmp" gives
            // "ITEM2.BMP". Without a backslash lastIndexOf gives -1, and mid(0) takes the whole
            // string.
            const QString file = frame->property("picture").toString();
            panes << "picture " + Place(frame->geometry()) + " " + file.mid(file.lastIndexOf('\\') + 1).toUpper();
        }
    }
    std::sort(panes.begin(), panes.end());
    return panes;
}

// A one-coloured picture of the given size as PNG bytes. The tests tell pictures apart by their
// size, and call this again with the same size to get the bytes a copied file must have.
std::string PngOf(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

}  // namespace

// The title is built once, in initTestCase, and opened again for each test and each data row by
// init. The drives last for the whole run, so a file that one test copies into the title's folder
// is still there for the next; tests compare the folder with its own state before the step, not
// with a fixed list.
class PageComposeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDrives> m_drives;
    // Not owned: it points at the object InstallScriptedUi returns by reference.
    ScriptedUi* m_ui = nullptr;
    // What the title build returned, passed to the player's Start; an empty string means that the
    // build failed.
    std::string m_layout;
    std::unique_ptr<OpenTitle> m_title;

    // The names in the title's folder as one string, for "nothing was copied". It holds names
    // alone, not sizes or contents. They are sorted because directory_iterator gives them in no
    // fixed order.
    std::string TitleFolderFiles() const
    {
        std::string names;
        std::vector<std::string> all;
        for (const auto& entry : std::filesystem::directory_iterator(m_drives->host('D') + "/Titles"))
            all.push_back(entry.path().filename().string());
        std::sort(all.begin(), all.end());
        for (const std::string& name : all)
            names += name + " ";
        return names;
    }
    // The page id for a context string, compared exactly, with case; 0 if no page has it.
    std::int32_t PageOf(const std::string& context)
    {
        for (const PageEntry& page : m_title->Pages())
            if (page.ContextString == context)
                return page.PageId;
        return 0;
    }
    // QVERIFY2 in a helper returns from the helper alone: the test is marked failed, but its next
    // lines still run. The message names the first broken relation, and front() is guarded because
    // it may not be called on an empty vector.
    void ExpectRelations(const char* when)
    {
        const std::vector<std::string> broken = CheckRelations(m_title->Project());
        QVERIFY2(broken.empty(), (std::string(when) + ": " + (broken.empty() ? "" : broken.front())).c_str());
    }
    // Looked up anew at each use, so that no test relies on a pane widget outliving an edit that
    // shows the page again. Null if the page has no picture pane.
    PicturePane* PictureOf(MainWindow& window)
    {
        return window.Editor()->PageArea()->findChild<PicturePane*>();
    }

private slots:
    void initTestCase()
    {
        m_drives = std::make_unique<TestDrives>("ED");
        m_ui = &InstallScriptedUi();
        std::string why;
        // A page of every template, made as the Title Manager makes them.
        m_layout = BuildWizardSampleTitle(*m_drives, "{\\rtf1 To order, call us.\\par}", &why, [](ProjectDatabase& p) {
            // The templates are read into a vector and the recordset closed before the first page
            // is made, so no reading is open on the database while the commands write to it.
            Recordset templates = p.Db->OpenRecordset("SELECT [Template ID], [Name] FROM [Templates] ORDER BY [Template ID]",
                                                      dbOpenSnapshot, dbForwardOnly);
            std::vector<std::pair<std::int32_t, std::string>> all;
            for (; !templates.Eof(); templates.MoveNext())
                all.push_back({templates.Fields(0).AsLong(), templates.Fields(1).AsString()});
            templates.Close();
            // Each with a picture in its picture panes, so that the player shows them as pictures.
            UndoStack stack;
            for (const auto& [id, name] : all) {
                // The raw pointer is taken before the command is moved into the stack, because the
                // new page's id is asked of it afterwards. The stack owns the command from then on
                // and must outlive these uses.
                auto page = std::make_unique<NewPageCommand>(id, "Page of " + name, 0);
                NewPageCommand* made = page.get();
                // A failed push ends the callback with the pages made so far. A template left
                // without a page shows up later, when everyPageIsComposedAsThePlayerShowsIt counts
                // the templates it met.
                if (!stack.Push(p, std::move(page)).Ok())
                    return;
                Recordset panes = p.Db->OpenRecordset("SELECT [Page Index] FROM [Panes] WHERE [Page ID] = ? AND [Pane Type] = 2",
                                                      dbOpenSnapshot, dbForwardOnly, {made->PageId()});
                // Collected first for the same reason as the templates: the edits below change the
                // panes that this query reads.
                std::vector<int> pictures;
                for (; !panes.Eof(); panes.MoveNext())
                    pictures.push_back(panes.Fields(0).AsLong());
                panes.Close();
                for (int index : pictures)
                    if (!stack.Push(p, SetPanePicture(made->PageId(), index, "E:\\Pandrel\\Resources\\ITEM2.BMP", "D:\\Titles\\")).Ok())
                        return;
            }
        });
        QVERIFY2(!m_layout.empty(), why.c_str());
        // Drops what the build put on record, so that the tests count their own dialogs and
        // messages.
        m_ui->clear();
    }
    void init()
    {
        m_title = std::make_unique<OpenTitle>();
        const Outcome opened = m_title->Open("D:\\Titles\\Shop.PXA");
        // The macro may work out its message even when the check holds, so Failure() is tested
        // before its text is read.
        QVERIFY2(opened.Ok(), opened.Failure() ? opened.Failure()->text.c_str() : "");
        m_ui->clear();
    }
    // Runs after a failed test too, so the next init does not open the file while the old title
    // still holds it.
    void cleanup() { m_title.reset(); }

    void everyPageIsComposedAsThePlayerShowsIt()
    {
        PlayerServices services;
        // No splash time to wait out, and documents are answered as opened without opening one.
        services.splashMilliseconds = 0;
        services.openDocument = [](const std::string&, std::function<void()>) { return true; };
        TitlePlayer player(services);
        QCOMPARE(player.Start(m_layout, "D:\\Titles\\Shop"), 0);
        CatPX* w = player.Window();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QSize area = w->findChild<QWidget*>("picPage")->size();

        PageEditor editor(*m_title);
        // The places in the editor can match the player's only if both lay out the same area, so
        // the editor's page area is fixed to the size the player's has.
        editor.PageArea()->setFixedSize(area);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        std::set<std::int32_t> templates;
        for (const PageEntry& page : m_title->Pages()) {
            templates.insert(page.TemplateId);
            QVERIFY(w->Jump(page.ContextString));
            editor.ShowPage(page.PageId);
            const QStringList shown = PlayerPanes(w);
            // Two empty lists would compare equal, so the player must show at least one pane
            // before the comparison means something.
            QVERIFY2(!shown.isEmpty(), page.ContextString.c_str());
            QCOMPARE(EditorPanes(editor), shown);
        }
        // Guards the loop itself: each template must have been met on some page, otherwise a
        // layout could go uncompared without a failure.
        QCOMPARE(static_cast<int>(templates.size()), static_cast<int>(m_title->Templates().size()));
    }

    void changePictureShowsItAndUndoesAsOneEdit()
    {
        MainWindow window(*m_title);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.SelectPage(PageOf("Item1"));
        PicturePane* before = PictureOf(window);
        QVERIFY(before);
        // The size is copied out now, since the pane may not be there to ask after the change.
        const QSize oldSize = before->Image().size();
        QVERIFY(!oldSize.isEmpty());
        // The picture lies on drive E, outside the title's folder on D, so the change has to copy
        // it.
        m_drives->write('E', "Pictures/KETTLE.PNG", PngOf(40, 30));
        // The answer is queued before the click, because the dialog takes it while mouseClick is
        // still running.
        m_ui->QueueFile("E:\\Pictures\\KETTLE.PNG");
        QTest::mouseClick(before->ChangeButton(), Qt::LeftButton);

        // The dialog offered the pictures the player shows, with a preview.
        QCOMPARE(m_ui->records().size(), std::size_t(1));
        QCOMPARE(m_ui->records()[0].kind, ScriptedUi::Kind::OpenDialog);
        QCOMPARE(QString::fromStdString(m_ui->records()[0].dialog.filter),
                 QString("Picture Files (*.BMP;*.PNG;*.JPG;*.JPEG;*.GIF)|*.BMP;*.PNG;*.JPG;*.JPEG;*.GIF"));
        QVERIFY(m_ui->records()[0].dialog.picturePreview);
        // The copy is compared byte for byte, so the file must arrive as it was and not be saved
        // again as another PNG.
        QCOMPARE(m_drives->read('D', "Titles/KETTLE.PNG"), PngOf(40, 30));
        QCOMPARE(PictureOf(window)->Image().size(), QSize(40, 30));
        ExpectRelations("after Change Picture");

        auto* undo = window.findChild<QAction*>("actUndo");
        QCOMPARE(undo->text(), QString("&Undo Change Picture"));
        // One trigger has to bring the old picture back; a change recorded as two edits would fail
        // here.
        undo->trigger();
        QCOMPARE(PictureOf(window)->Image().size(), oldSize);
        ExpectRelations("after its undo");
        window.findChild<QAction*>("actRedo")->trigger();
        QCOMPARE(PictureOf(window)->Image().size(), QSize(40, 30));
        ExpectRelations("after its redo");

        // The Page menu's Change Picture... does the same for the page's picture pane.
        m_drives->write('E', "Pictures/LID.PNG", PngOf(12, 50));
        m_ui->QueueFile("E:\\Pictures\\LID.PNG");
        auto* action = window.findChild<QAction*>("actChangePicture");
        QVERIFY(action->isEnabled());
        action->trigger();
        QCOMPARE(PictureOf(window)->Image().size(), QSize(12, 50));
        ExpectRelations("after the menu's Change Picture");
    }

    // QtTest calls this once, before the rows and before init opens the title for the first of
    // them. It may use the drives, but not m_title.
    void whatThePlayerCannotShowIsRefused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        // The name ends in PNG while the content is text, so the refusal has to come from reading
        // the file and not from its extension.
        m_drives->write('E', "Pictures/NOTES.PNG", "These are notes, not a picture.");
        m_drives->mkdirs('E', "Pictures/FOLDER.PNG");
        // One pixel over the limit of 8000 in width and only 2 high: the file is small, so the
        // width alone is the reason.
        m_drives->write('E', "Pictures/WIDE.PNG", PngOf(8001, 2));
        // A BMP whose header says 20 x 20, padded beyond the bytes a player reads of a picture.
        std::string bmp = "BM" + std::string(12, '\0') + std::string("\x28\0\0\0\x14\0\0\0\x14\0\0\0", 12);
        // One byte more than is allowed. The expected message says 33 MB against a limit of 32 MB,
        // so the size shown is rounded up.
        bmp.resize(kMaxPictureBytes + 1, '\0');
        m_drives->write('E', "Pictures/HUGE.BMP", bmp);
        QTest::newRow("not a picture") << "E:\\Pictures\\NOTES.PNG"
                                       << "The file E:\\Pictures\\NOTES.PNG is not a picture: the player shows BMP, PNG, "
                                          "JPEG and GIF pictures.";
        // The expected text stops after the colon: the reason that follows is left open, and the
        // test compares the beginning of the message.
        QTest::newRow("missing") << "E:\\Pictures\\GONE.PNG" << "The picture E:\\Pictures\\GONE.PNG cannot be read: ";
        QTest::newRow("a folder") << "E:\\Pictures\\FOLDER.PNG" << "The picture E:\\Pictures\\FOLDER.PNG cannot be read: ";
        QTest::newRow("too wide") << "E:\\Pictures\\WIDE.PNG"
                                  << "The picture E:\\Pictures\\WIDE.PNG is too large: it is 8001 x 2 pixels, and the "
                                     "player shows pictures of up to 8000 x 8000 pixels.";
        QTest::newRow("too many bytes") << "E:\\Pictures\\HUGE.BMP"
                                        << "The picture E:\\Pictures\\HUGE.BMP is too large: it takes 33 MB, and the "
                                           "player shows pictures of up to 32 MB.";
    }
    void whatThePlayerCannotShowIsRefused()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        MainWindow window(*m_title);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.SelectPage(PageOf("Item2"));
        // Picture, folder and number of edits are noted before the attempt. A refusal must leave
        // the three as they were, whatever else the title went through earlier.
        const QSize shown = PictureOf(window)->Image().size();
        const std::string files = TitleFolderFiles();
        const std::size_t edits = m_title->History().Count();
        m_ui->QueueFile(file.toStdString());
        window.findChild<QAction*>("actChangePicture")->trigger();
        const std::vector<MessageRequest> messages = m_ui->messages();
        // Exactly one message: neither a silent refusal nor a second one after the first.
        QCOMPARE(messages.size(), std::size_t(1));
        QVERIFY2(QString::fromStdString(messages[0].text).startsWith(message), messages[0].text.c_str());
        QCOMPARE(TitleFolderFiles(), files);
        // A refused picture must not leave an edit behind, or Undo would offer a step that changes
        // nothing.
        QCOMPARE(m_title->History().Count(), edits);
        QCOMPARE(PictureOf(window)->Image().size(), shown);
        ExpectRelations("after the refusal");
    }
};

QTEST_MAIN(PageComposeTest)
#include "PageComposeTest.moc"
