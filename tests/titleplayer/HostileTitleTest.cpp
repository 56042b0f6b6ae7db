// The title player on compiled titles that are hostile, damaged or very
// large: each is refused or limited with its message, the player's status,
// and nothing written beside the title.
#include "SampleTitle.h"

#include "tools/player/PlayerWindow.h"
#include "tools/player/TitlePlayer.h"

#include "platform/ui/ScriptedUi.h"
#include "support/ModalWindows.h"
#include "support/TestDrives.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>

#include <memory>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Each test writes the sample title into E:\Titles, usually changes it with SQL through the
// sqlite3 command, and then opens it in a player and works its window and dialogs. The drive, the
// scripted interface and the layout are made once in initTestCase and shared, while init clears
// the recorded messages so that a test counts only its own. Start keeps its player in m_player,
// which cleanup destroys after each test, so a window pointer from Start is good only within the
// test that asked for it.
class HostileTitleTest : public QObject {
    Q_OBJECT

private:
    // Declared before m_player, so it is destroyed after it: the drive outlives a player that
    // still has a title open on it.
    std::unique_ptr<TestDrives> m_drives;
    // Points to the interface that InstallScriptedUi returns by reference; it is not owned and
    // must not be deleted here.
    ScriptedUi* m_ui = nullptr;
    std::string m_layout;
    std::unique_ptr<TitlePlayer> m_player;

    std::string Host(const std::string& name) const { return m_drives->host('E') + "/Titles/" + name; }
    // The sample title under that name, changed by the SQL.
    void Title(const std::string& name, const QString& sql)
    {
        ::unlink(Host(name).c_str());
        // Rows of a data-driven test share one file name, so what an earlier row left is removed
        // before the sample is written afresh. If there was no such file, unlink fails and that is
        // ignored.
        WriteSampleTitle(Host(name));
        if (sql.isEmpty())
            return;
        // The SQL goes as one argument without a shell, so its quotes need no escaping. The
        // sqlite3 command must be on the path. A QVERIFY that fails here returns from Title only:
        // the failure is recorded, but the calling test runs on.
        QProcess sqlite;
        sqlite.start("sqlite3", {Q(Host(name)), sql});
        QVERIFY(sqlite.waitForFinished(60000));
        QVERIFY2(sqlite.exitCode() == 0, sqlite.readAllStandardError().constData());
    }
    QStringList Files() const
    {
        // Hidden and system files count too, so that a side file of any kind shows, and sorting by
        // name lets two lists be compared directly.
        return QDir(Q(m_drives->host('E') + "/Titles")).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    CatPX* Start(const std::string& base)
    {
        // The base name is passed without its extension. The new player replaces the one in
        // m_player, and a start that returns anything but 0 gives null, which the tests check
        // before they use the window.
        PlayerServices services;
        services.splashMilliseconds = 0;
        m_player = std::make_unique<TitlePlayer>(services);
        if (m_player->Start(m_layout, "E:\\Titles\\" + base) != 0)
            return nullptr;
        return m_player->Window();
    }
    // Runs Find on the words; gives the count label and the titles listed.
    QString Find(CatPX* w, const QString& words, QStringList* listed = nullptr, bool keep = false, bool go = false)
    {
        QString count;
        // The callback has to be in place before FindText is called, because it works the dialog
        // while that call is still running and closes it at the end.
        ModalWatch watch("frmFind", [&](QWidget* d) {
            auto* text = d->findChild<QLineEdit*>("txtFind");
            text->clear();
            QTest::keyClicks(text, words);
            if (auto* keepBox = d->findChild<QCheckBox*>("chkKeep"))
                keepBox->setChecked(keep);
            // Return starts the search, and the label and list are read straight after it, so the
            // count is what the dialog says at that moment.
            QTest::keyClick(text, Qt::Key_Return);
            count = d->findChild<QLabel*>("lblCount")->text();
            auto* list = d->findChild<QListWidget*>("lstResults");
            // With no list asked for, the null pointer ends this loop before its first round.
            for (int i = 0; listed && i < list->count(); ++i)
                *listed << list->item(i)->text();
            // Go leaves the dialog by way of a result, so the window shows a found page with its
            // highlights; Cancel leaves the page as it was.
            QTest::mouseClick(d->findChild<QPushButton*>(go ? "cmdGo" : "cmdCancel"), Qt::LeftButton);
        });
        w->FindText();
        // A dialog that did not open only warns. The count then stays empty, and it is the
        // caller's check of it that fails.
        if (!watch.fired())
            qWarning("Find did not open");
        return count;
    }
    static QStringList Marked(CatPX* w)
    {
        // The highlights are extra selections laid over the text, not part of the document, so
        // they are gathered from every text pane of the window, one entry for each marked stretch.
        QStringList words;
        for (QTextBrowser* b : w->findChildren<QTextBrowser*>())
            for (const QTextEdit::ExtraSelection& s : b->extraSelections())
                words << s.cursor.selectedText();
        return words;
    }

private slots:
    void initTestCase()
    {
        // The order matters: the layout is made on a path of drive E, so the drive and its folder
        // come first. If the last check fails, QtTest runs none of the tests.
        m_drives = std::make_unique<TestDrives>("E");
        m_drives->mkdirs('E', "Titles");
        m_ui = &InstallScriptedUi();
        m_layout = MakeSamplePlayer("E:\\Titles\\Shop.PXA");
        QVERIFY(!m_layout.empty());
    }
    void init() { m_ui->clear(); }
    void cleanup() { m_player.reset(); }

    void hostileTitlesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("message");
        // Views that would run for ever, were they read.
        const QString endless = "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) ";
        // The real table is renamed so that the view can take its name. The recursion has no end
        // condition, so the view gives rows 1, 2, 3 and on without end: a player that read it to
        // the last row would not come back.
        QTest::newRow("a view named Topics")
            << "ALTER TABLE Topics RENAME TO Real; CREATE VIEW Topics AS " + endless
                   + "SELECT x AS Id, 'homepage' AS ContextString, '' AS Title, '' AS Keywords, NULL AS BrowseGroup, "
                     "'' AS EntryMacros, '' AS NsrRtf, '' AS SrRtf, '' AS EmbeddedWindow, 0 AS NonScrolling, 0 AS "
                     "IsPlaceholder FROM n;"
            << "E:\\Titles\\Hostile.P14 is not a compiled title: Topics is a view, which a compiled title never holds.";
        // Here x starts at 1 and only grows, so x < 0 is never true: even asking for the first row
        // would run on without an answer.
        QTest::newRow("a view named Format")
            << "DROP TABLE Format; CREATE VIEW Format AS " + endless + "SELECT 1 AS Version FROM n WHERE x < 0;"
            << "E:\\Titles\\Hostile.P14 is not a compiled title: Format is a view, which a compiled title never holds.";
        // The trigger needs no insert to be refused; its presence in the file is enough, and the
        // message names it.
        QTest::newRow("a trigger")
            << "CREATE TRIGGER t AFTER INSERT ON Topics BEGIN DELETE FROM Topics; END;"
            << "E:\\Titles\\Hostile.P14 is not a compiled title: t is a trigger, which a compiled title never holds.";
        // The number does not fit in 32 bits: cut to them it would read 1215752191. The message
        // must show it whole.
        QTest::newRow("format version 99999999999")
            << "UPDATE Format SET Version = 99999999999;"
            << "E:\\Titles\\Hostile.P14 is a compiled title of format version 99999999999; this player shows version 1 "
               "only. Build the title again with this version of the title compiler.";
    }
    void hostileTitlesAreRefusedAtOnce()
    {
        QFETCH(QString, sql);
        QFETCH(QString, message);
        Title("Hostile.P14", sql);
        // Taken after the title is written and before the player runs, so the two lists differ
        // only by what the player adds or removes.
        const QStringList before = Files();
        QElapsedTimer clock;
        clock.start();
        PlayerServices services;
        services.splashMilliseconds = 0;
        // A local player instead of Start, which would hide the exact return code behind a null
        // window.
        TitlePlayer player(services);
        QCOMPARE(player.Start(m_layout, "E:\\Titles\\Hostile"), kPlayerNoTitle);
        // The clock is read only after Start has returned. A refusal that never came would not
        // fail here but run into QtTest's own time limit.
        QVERIFY2(clock.elapsed() < 5000, "the refusal took seconds");
        QVERIFY(!player.Window());
        // Exactly one message: a second one, or none, fails as much as a wrong text does.
        QCOMPARE(m_ui->messages().size(), std::size_t(1));
        QCOMPARE(Q(m_ui->messages()[0].text), message);
        QCOMPARE(Files(), before);
    }

    // A title in WAL mode is read without a -wal or -shm file beside it.
    void aTitleIsReadWithoutWritingBesideIt()
    {
        // The WAL mode is stored in the title file itself, while sqlite3 removes its -wal and -shm
        // files when it closes the last connection. The player therefore meets a file that asks
        // for WAL with neither beside it.
        Title("Wal.P14", "PRAGMA journal_mode=WAL;");
        const QStringList before = Files();
        QVERIFY(!before.contains("Wal.P14-wal"));
        CatPX* w = Start("Wal");
        QVERIFY(w);
        QVERIFY(w->Jump("Item1"));
        Find(w, "Delivered");
        // Compared while the player still has the title open, since cleanup runs later: side files
        // that would vanish on closing are caught too.
        QCOMPARE(Files(), before);
    }

    void aDamagedFullTextIndexIsSaidToBeDamaged_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("missing") << "DROP TABLE TopicText;";
        // The index's own data blocks are overwritten while its table stays declared, so the
        // damage shows only when the index is read. Row 1, where FTS5 keeps its totals, is left
        // alone.
        QTest::newRow("corrupt") << "UPDATE TopicText_data SET block = x'ffffffffffffffff' WHERE id > 1;";
    }
    void aDamagedFullTextIndexIsSaidToBeDamaged()
    {
        QFETCH(QString, sql);
        Title("Damaged.P14", sql);
        CatPX* w = Start("Damaged");
        // The damage must not keep the title from opening; only Find reports it.
        QVERIFY(w);
        const QString count = Find(w, "Delivered");
        // The text is compared up to the bracket because the detail after it depends on the kind
        // of damage. An answer of no topics would pass a broken index off as a search that found
        // nothing.
        QVERIFY2(count.startsWith("The full-text index of this title is damaged, so Find cannot search it ("),
                 count.toUtf8().constData());
        QVERIFY(!count.contains("No topics found"));
    }

    // A page of more text than the player shows says so on the page and in
    // the status bar; the others still show.
    void aVeryLargePageIsLimitedWithAMessage_data()
    {
        QTest::addColumn<int>("hexBytes");
        QTest::addColumn<QString>("said");
        // Each byte becomes two hex digits, so 9,000,000 bytes make 18,000,000 characters of text.
        QTest::newRow("18 MB") << 9000000 << "its text is 18 MB, and this player shows pages of up to 16 MB.";
        // 34,000,000 bytes make 68,000,000 characters, past 64 MB (67,108,864 bytes), where the
        // message gives no exact size any more.
        QTest::newRow("over 64 MB") << 34000000 << "its text is more than 64 MB, and this player shows pages of up to 16 MB.";
    }
    void aVeryLargePageIsLimitedWithAMessage()
    {
        QFETCH(int, hexBytes);
        QFETCH(QString, said);
        // SQLite builds the long run of zeros itself, so the command line stays short while the
        // stored page is still well-formed RTF.
        Title("Large.P14", QString("UPDATE Topics SET SrRtf = '{\\rtf1 ' || hex(zeroblob(%1)) || '}' WHERE ContextString = "
                                   "'Item1';")
                               .arg(hexBytes));
        CatPX* w = Start("Large");
        QVERIFY(w);
        QVERIFY(w->Jump("Item1"));
        const QString text = w->findChild<QTextBrowser*>("pane1Text")->toPlainText();
        QVERIFY2(text.startsWith("This page is too large to show: ") && text.endsWith(said), text.toUtf8().constData());
        QVERIFY(w->statusBar()->currentMessage().contains(said));
        // The refusal must not stick to the window: the next page has to show its own text. The
        // panes are joined, so it does not matter which of them holds it.
        QVERIFY(w->Jump("Item2"));
        QString shown;
        for (QTextBrowser* b : w->findChildren<QTextBrowser*>())
            shown += b->toPlainText();
        QVERIFY2(shown.contains("Blanket") && !shown.contains("too large"), shown.toUtf8().constData());
    }

    // A picture larger than a player shows is not decoded (it could take all
    // the memory there is): the status bar says why it is not shown.
    void aPictureTooLargeToShowIsSaidToBe_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("said");
        // Headers of a BMP picture: 40-byte info header, width, height.
        const QString wide = "x'424D000000000000000000000000280000002823000014000000'";
        const QString small = "x'424D000000000000000000000000280000001400000014000000'";
        // The width alone breaks the limit here; the height of 20 is well within it.
        QTest::newRow("too wide") << wide << "The picture ITEM1.BMP is too large: it is 9000 x 20 pixels, and the player "
                                             "shows pictures of up to 8000 x 8000 pixels";
        // The measures in this header are within the limit, so only the size can refuse it:
        // 33,554,432 bytes are exactly 32 MB, and the header in front takes the data past that.
        QTest::newRow("too many bytes") << small + " || zeroblob(33554432)"
                                        << "The picture ITEM1.BMP is too large: it takes 33 MB, and the player shows "
                                           "pictures of up to 32 MB";
    }
    void aPictureTooLargeToShowIsSaidToBe()
    {
        QFETCH(QString, data);
        QFETCH(QString, said);
        Title("Pictured.P14", "UPDATE Baggage SET Data = " + data + " WHERE Name = 'ITEM1.BMP';");
        CatPX* w = Start("Pictured");
        QVERIFY(w);
        QVERIFY(w->Jump("Item1"));
        QVERIFY2(w->statusBar()->currentMessage().contains(said), w->statusBar()->currentMessage().toUtf8().constData());
        QVERIFY(w->Jump("Item2"));
        // The message belongs to the page with the picture, so a page without that trouble must
        // leave the status bar empty.
        QCOMPARE(w->statusBar()->currentMessage(), QString());
    }

    // A page titled with five megabytes: its name is cut wherever it shows,
    // and the order form opens at once.
    void aHugeTitleIsCutWhereverItShows()
    {
        // 2,500,000 zero bytes give a title of 5,000,000 digits.
        Title("Titled.P14", "UPDATE Topics SET Title = hex(zeroblob(2500000)) WHERE ContextString = 'Item1';");
        CatPX* w = Start("Titled");
        QVERIFY(w);
        QVERIFY(w->Jump("Item1"));
        // Adding the page to the order makes the status bar speak of it, which is one of the
        // places where the title has to be cut.
        w->AddToOrder();
        QVERIFY(w->statusBar()->currentMessage().size() < 400);
        int longest = 0;
        QElapsedTimer clock;
        clock.start();
        ModalWatch watch("frmOrder", [&](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("lstOrder");
            for (int i = 0; i < list->count(); ++i)
                longest = std::max(longest, static_cast<int>(list->item(i)->text().size()));
            d->close();
        });
        w->ShowOrderForm();
        QVERIFY(watch.fired());
        QVERIFY2(clock.elapsed() < 3000, "the order form took seconds");
        // Without this, an empty order list would pass the check of the longest entry below.
        QVERIFY(longest > 0);
        // An entry may hold a little more than the cut title, hence the 20 characters allowed on
        // top.
        QVERIFY2(longest <= kMaxShownTitleChars + 20, QByteArray::number(longest).constData());
    }

    // A million keywords and one of ten million characters: the index lists
    // a bounded number at once, from what is typed, and says so.
    void aHugeKeywordIndexIsListedInParts()
    {
        // The recursion stops at 1,000,000. The padding to seven digits, word0000001 to
        // word1000000, makes alphabetical order the same as numeric order. The long keyword is a z
        // and 10,000,000 digits, so it sorts after all of these.
        Title("Keywords.P14",
              "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 1000000) INSERT INTO "
              "Keywords(GroupTag, Keyword, TopicId) SELECT 'K', printf('word%07d', x), 2 FROM n; INSERT INTO "
              "Keywords(GroupTag, Keyword, TopicId) VALUES('K', 'z' || hex(zeroblob(5000000)), 2);");
        CatPX* w = Start("Keywords");
        QVERIFY(w);
        int listed = 0, fromTyped = 0;
        QString note, first;
        QElapsedTimer clock;
        clock.start();
        ModalWatch watch("frmIndex", [&](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("lstKeywords");
            listed = list->count();
            note = d->findChild<QLabel*>("lblNote")->text();
            // Typing lists anew from the first keyword not before "word09", which is word0900000,
            // far beyond the 20,000 listed at first. It can only appear if the list is fetched
            // again from the title.
            QTest::keyClicks(d->findChild<QLineEdit*>("txtKeyword"), "word09");
            fromTyped = list->count();
            first = list->currentItem() ? list->currentItem()->text() : QString();
            QTest::mouseClick(d->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        });
        w->KeywordIndex();
        QVERIFY(watch.fired());
        // The time covers the first listing and the one after typing, as both happen before
        // KeywordIndex returns.
        QVERIFY2(clock.elapsed() < 10000, "the index took ten seconds or more");
        QCOMPARE(listed, kMaxListedKeywords);
        QCOMPARE(note, QString("This index holds more keywords than the 20,000 listed: type the first letters of a "
                               "keyword to list the ones from there. 1 keyword longer than 1,000 characters is not "
                               "listed."));
        QCOMPARE(first, QString("word0900000"));
        QVERIFY(fromTyped > 0);
    }

    // Find remembers its words, finds words by their beginning, and its
    // highlights go with the next page unless Find was asked to keep them.
    void findRemembersFindsBeginningsAndKeepsHighlightsOnlyWhenAsked()
    {
        Title("Shop.P14", "");
        CatPX* w = Start("Shop");
        QVERIFY(w);
        QStringList listed;
        // Highlights are not kept, and Go opens a result, so the window is now on a found page.
        Find(w, "kett", &listed, false, true);
        QVERIFY2(listed.contains("Tidewater Tea Kettle"), listed.join('|').toUtf8().constData());
        // Either item may come first among the results. The page is remembered because the steps
        // below leave it and come back to it.
        const std::string found = w->CurrentPage();
        QVERIFY(found == "Item1" || found == "Item2");
        QVERIFY(!Marked(w).isEmpty());
        // Each mark must be longer than the four letters typed: the whole word, such as Kettle, is
        // highlighted and not only its beginning.
        for (const QString& word : Marked(w))
            QVERIFY2(word.startsWith("kett", Qt::CaseInsensitive) && word.size() > 4, word.toUtf8().constData());
        // Another page: the highlights go.
        w->GoHome();
        QVERIFY(w->Jump(found));
        QVERIFY(Marked(w).isEmpty());
        // Find again: the words are there, selected; kept highlights stay.
        QString offered;
        // Nothing is typed this time. The selected text has to be the words of the last search,
        // and Return searches for them as offered.
        ModalWatch again("frmFind", [&](QWidget* d) {
            auto* text = d->findChild<QLineEdit*>("txtFind");
            offered = text->selectedText();
            if (auto* keepBox = d->findChild<QCheckBox*>("chkKeep"))
                keepBox->setChecked(true);
            QTest::keyClick(text, Qt::Key_Return);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
        });
        w->FindText();
        QVERIFY(again.fired());
        QCOMPARE(offered, QString("kett"));
        // The same way out and back as before, but with the box checked the marks must still be
        // there.
        w->GoHome();
        QVERIFY(w->Jump(found));
        QVERIFY(!Marked(w).isEmpty());
    }
};

// Supplies a main that makes the application object and runs the slots. The moc include after it
// is needed because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(HostileTitleTest)
#include "HostileTitleTest.moc"
