// The player on the sample title as the wizard makes it: the player
// generated from the shipped template and compiled by the player compiler,
// the project written, built by the title build and compiled by the staged
// title compiler.
#include "SampleTitle.h"

#include "tools/player/PlayerWindow.h"
#include "tools/player/TitlePlayer.h"

#include "engine/Database.h"
#include "rtf/RtfTextDocument.h"
#include "project/ProjectDatabase.h"
#include "platform/ui/ScriptedUi.h"
#include "settings/WizardSettings.h"
#include "support/ModalWindows.h"
#include "support/TestDrives.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>

namespace {

// The sample instructions with "By Phone:" made bold, as step 4's box gives them.
std::string InstructionsWithBold()
{
    QTextDocument doc;
    LoadRtfIntoDocument(SampleOrderInstructions(), doc);
    QTextCursor phone = doc.find("By Phone:");
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    phone.mergeCharFormat(bold);
    return DocumentToRtf(doc);
}

QString Text(QWidget* w, const char* name)
{
    auto* b = w->findChild<QTextBrowser*>(name);
    return b ? b->toPlainText() : QString("(no %1)").arg(name);
}

}  // namespace

class WizardTitleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDrives> m_drives;
    ScriptedUi* m_ui = nullptr;
    std::string m_layout;
    QString m_pdf;
    std::unique_ptr<TitlePlayer> m_player;

    CatPX* Start()
    {
        PlayerServices services;
        services.splashMilliseconds = 0;
        services.printDialog = [this](QPrinter& printer, QWidget*, bool) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(m_pdf);
            return true;
        };
        services.openDocument = [](const std::string&) { return true; };
        m_player = std::make_unique<TitlePlayer>(services);
        return m_player->Start(m_layout, "D:\\Titles\\Shop") == 0 ? m_player->Window() : nullptr;
    }
    // Finds words with Find Text and goes to the result whose page is given.
    bool Find(CatPX* w, const QString& words, const std::string& page)
    {
        ModalWatch watch("frmFind", [&](QWidget* d) {
            auto* text = d->findChild<QLineEdit*>("txtFind");
            QTest::keyClicks(text, words);
            QTest::keyClick(text, Qt::Key_Return);
            QTest::mouseClick(d->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
        });
        QTest::mouseClick(w->findChild<QPushButton*>("btnFind"), Qt::LeftButton);
        return watch.fired() && w->CurrentPage() == page;
    }

private slots:
    void initTestCase()
    {
        m_drives = std::make_unique<TestDrives>("ED");
        m_ui = &InstallScriptedUi();
        std::string why;
        // The author gives the kettle's details a jump to the blanket, as the Title Manager would.
        m_layout = BuildWizardSampleTitle(*m_drives, InstructionsWithBold(), &why, [](ProjectDatabase& p) {
            Database& db = *p.Db;
            Recordset t2 = db.OpenRecordset("SELECT * FROM [Topics] WHERE [Context String] = ?", dbOpenSnapshot, 0, {"T2"});
            std::string text = t2.Fields("Text").AsString();
            text.insert(text.rfind('}'), "\\pard\\plain See also the {\\uldb Meadow Wool Blanket}{\\v Item2}.\\par\r\n");
            t2.Close();
            db.Execute("UPDATE [Topics] SET [Text] = ? WHERE [Context String] = ?", {text, "T2"});
        });
        QVERIFY2(!m_layout.empty(), why.c_str());
        QVERIFY2(m_ui->messages().empty(), m_ui->messages().empty() ? "" : m_ui->messages()[0].text.c_str());
        m_pdf = QString::fromStdString(m_drives->host('D') + "/page.pdf");
    }
    void cleanup() { m_player.reset(); }

    void theHomePageShowsTheCatalogPicture()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
        QCOMPARE(w->findChild<QWidget*>("pane1")->property("pictureName").toString(), QString("CATALOG.SHG"));
        QCOMPARE(w->statusBar()->currentMessage(), QString());
        // The wizard's sample pages stand in no browse sequence: Next and Previous have nowhere to go.
        QVERIFY(!w->findChild<QPushButton*>("btnNext")->isEnabled());
        QVERIFY(!w->findChild<QPushButton*>("btnPrev")->isEnabled());
    }

    void theItemsShowTheirTopicsAndPicturesAndBackReturns()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QVERIFY(Find(w, "kettle", "Item1"));
        QCOMPARE(Text(w, "pane1Nsr"), QString("Tidewater Tea Kettle\nKitchen \u2022 Order number TK-2150"));
        QVERIFY(Text(w, "pane1Text").startsWith("Our enamelled steel kettle"));
        QVERIFY(Text(w, "pane2Nsr").startsWith("Kettle Details"));
        QVERIFY(Text(w, "pane2Text").contains("Price:\t$39.95"));
        QCOMPARE(w->findChild<QWidget*>("pane3")->property("pictureName").toString(), QString("ITEM1.BMP"));
        QVERIFY(Find(w, "lambswool blanket", "Item2"));
        QVERIFY(Text(w, "pane1Nsr").startsWith("Meadow Wool Blanket"));
        QVERIFY(Text(w, "pane2Text").contains("Price:\t$89.00"));
        QCOMPARE(w->findChild<QWidget*>("pane3")->property("pictureName").toString(), QString("ITEM2.BMP"));
        QCOMPARE(w->statusBar()->currentMessage(), QString());
        QTest::mouseClick(w->findChild<QPushButton*>("btnBack"), Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("Item1"));
        QTest::mouseClick(w->findChild<QPushButton*>("btnBack"), Qt::LeftButton);
        QCOMPARE(w->CurrentPage(), std::string("homepage"));
    }

    void aJumpInTheTextGoesToItsPage()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(Find(w, "kettle", "Item1"));
        auto* details = w->findChild<QTextBrowser*>("pane2Text");
        const QTextCursor hot = details->document()->find("Meadow Wool Blanket");
        QVERIFY(!hot.isNull());
        QTextCursor inside(details->document());
        inside.setPosition(hot.selectionStart() + 2);
        QVERIFY(inside.charFormat().isAnchor());
        QTest::mouseClick(details->viewport(), Qt::LeftButton, {}, details->cursorRect(inside).center());
        QTRY_COMPARE(w->CurrentPage(), std::string("Item2"));
    }

    void searchFindsTheSampleTopicsAndTheIndexHasNoKeywords()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QStringList found, keywords;
        ModalWatch find("frmFind", [&](QWidget* d) {
            QTest::keyClicks(d->findChild<QLineEdit*>("txtFind"), "delivered");
            QTest::keyClick(d->findChild<QLineEdit*>("txtFind"), Qt::Key_Return);
            auto* list = d->findChild<QListWidget*>("lstResults");
            for (int i = 0; i < list->count(); ++i)
                found << list->item(i)->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        w->findChild<QAction*>("mnuTextSearch")->trigger();
        QVERIFY(find.fired());
        found.sort();
        QCOMPARE(found, QStringList({"Item1", "Item2"}));  // the two details topics, one entry a page
        // The wizard gives the sample pages no keywords: the index opens empty.
        ModalWatch index("frmIndex", [&](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("lstKeywords");
            for (int i = 0; i < list->count(); ++i)
                keywords << list->item(i)->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(w->findChild<QPushButton*>("btnIndex"), Qt::LeftButton);
        QVERIFY(index.fired());
        QCOMPARE(keywords, QStringList());
    }

    void theOrderFormShowsTheInstructionsWithTheirBoldTextAndTheItem()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QVERIFY(Find(w, "kettle", "Item1"));
        QTest::mouseClick(w->findChild<QPushButton*>("btnOrder"), Qt::LeftButton);
        QString instructions;
        QStringList items;
        bool phoneBold = false, restPlain = false;
        ModalWatch form("frmOrder", [&](QWidget* d) {
            auto* text = d->findChild<QTextBrowser*>("lblInstructions");
            instructions = text->toPlainText();
            const QTextCursor phone = text->document()->find("By Phone:");
            QTextCursor at(text->document());
            at.setPosition(phone.selectionStart() + 1);
            phoneBold = at.charFormat().fontWeight() == QFont::Bold;
            at.setPosition(text->document()->find("By Fax:").selectionStart() + 1);
            restPlain = at.charFormat().fontWeight() != QFont::Bold;
            auto* list = d->findChild<QListWidget*>("lstOrder");
            for (int i = 0; i < list->count(); ++i)
                items << list->item(i)->text();
            QTest::keyClick(d, Qt::Key_Escape);
        });
        QTest::mouseClick(w->findChild<QPushButton*>("btnViewOrder"), Qt::LeftButton);
        QVERIFY(form.fired());
        QVERIFY(instructions.startsWith("Thanks for having a look at our catalog."));
        QVERIFY(instructions.contains("  By Phone:  Call 1-800-BUY-THIS"));
        QVERIFY(phoneBold);
        QVERIFY(restPlain);
        QCOMPARE(items, QStringList({"Item1"}));
    }

    void aPrintedPageHoldsItsText()
    {
        CatPX* w = Start();
        QVERIFY(w);
        QVERIFY(Find(w, "blanket", "Item2"));
        QFile::remove(m_pdf);
        w->findChild<QAction*>("mnuPrintCurrent")->trigger();
        QProcess text;
        text.start("pdftotext", {m_pdf, "-"});
        QVERIFY(text.waitForFinished(20000));
        const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        QVERIFY2(printed.contains("Meadow Wool Blanket Living room"), qPrintable(printed));
        QVERIFY2(printed.contains("Woven from soft lambswool"), qPrintable(printed));
        QVERIFY2(printed.contains("Blanket Details"), qPrintable(printed));
    }
};

QTEST_MAIN(WizardTitleTest)
#include "WizardTitleTest.moc"
