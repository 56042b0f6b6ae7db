// The features page: the eight boxes in their frames, each flag stored on
// click, the flags of a reloaded title, and the help file.
#include "app/WizardRecord.h"
#include "StepPageFixture.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QtTest>

namespace {

// Checks the features page in both directions: flags in Settings() appear in the boxes when the
// page opens, and clicks on the boxes go back into Settings(). One table ties each check box to
// its caption, its frame and its flag, and most tests loop over it instead of naming boxes. Tests
// that need a particular title fill Settings() before calling open(), since the page takes its
// state from there. Dialog answers are queued in the scripted user interface before the click that
// asks for them, and its records then show what was asked.
struct Box {
    const char* name;
    const char* caption;
    const char* frame;
    // A pointer to member, so Settings().*b.flag reads or writes the flag that belongs to a row
    // without a switch over names.
    bool WizardSettings::*flag;
};

// Top to bottom in each frame.
const Box kBoxes[] = {
    {"chkTextSearch", "Full-text search", "Navigation/Search", &WizardSettings::HasSearch},
    {"chkKeyword", "Keyword index", "Navigation/Search", &WizardSettings::HasKeyword},
    {"chkBrowse", "Browse sequences", "Navigation/Search", &WizardSettings::HasBrowse},
    {"chkHistory", "History list", "Navigation/Search", &WizardSettings::HasHistory},
    {"chkBack", "Backtrack ", "Navigation/Search", &WizardSettings::HasBack},
    {"chkPrint", "Print", "Editing Features", &WizardSettings::HasPrinting},
    {"chkSelect", "Copy", "Editing Features", &WizardSettings::HasSelect},
    {"chkHelp", "Help", "Editing Features", &WizardSettings::HasHelp},
};

// The flags the page has no box for.
bool WizardSettings::* const kHidden[] = {&WizardSettings::HasBookmark, &WizardSettings::HasNavigation,
                                          &WizardSettings::HasNotes};

}  // namespace

// Each test prepares its settings, calls open(), and then reaches controls through the lookups
// below, which search m_page by object name on every call.
class FeaturesPageTest : public QObject {
    Q_OBJECT
    StepPageFixture m_f;
    // A QPointer turns null when the widget is destroyed, so it cannot dangle if the page goes
    // away after a move to the next step.
    QPointer<QWidget> m_page;

    QCheckBox* box(const char* name) const { return Child<QCheckBox>(m_page, name); }
    QPushButton* helpButton() const { return Child<QPushButton>(m_page, "btnHelpFile"); }
    QLabel* label(const char* name) const { return Child<QLabel>(m_page, name); }
    void open()
    {
        // The wait matters because the tests read isVisible() and geometry, which mean something
        // only once the window is shown and laid out.
        m_page = ShowPage(PageId::Wiz2);
        QVERIFY(m_page);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
    }

private slots:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }

    void theBoxesStandInTheirFramesInOrder()
    {
        open();
        QCOMPARE(label("lblFeatures")->text(), QString("Features you choose here will appear on the menus and button bar."));
        // Kept per frame, because y() is relative to the parent group box and the second frame
        // starts again from its own top. The default of -1 lets the first box in a frame stand
        // even at 0.
        QMap<QString, int> lastTop;
        for (const Box& b : kBoxes) {
            QCheckBox* c = box(b.name);
            QVERIFY2(c, b.name);
            QCOMPARE(c->text(), QString(b.caption));
            // The cast succeeds only if the box is a direct child of a group box, which is what
            // makes the frame title and the y() comparison valid.
            auto* frame = qobject_cast<QGroupBox*>(c->parentWidget());
            QVERIFY2(frame, b.name);
            QCOMPARE(frame->title(), QString(b.frame));
            QVERIFY(frame->font().bold());
            QCOMPARE(frame->font().pointSizeF(), 9.75);
            // Qt widgets inherit their parent's font, so the boxes would turn bold with their
            // frame if they were not given a weight of their own.
            QVERIFY2(!c->font().bold(), b.name);
            QVERIFY2(c->y() > lastTop.value(b.frame, -1), b.name);
            lastTop[b.frame] = c->y();
        }
        // The frames side by side.
        QWidget* navigation = box("chkTextSearch")->parentWidget();
        QWidget* editing = box("chkPrint")->parentWidget();
        QCOMPARE(navigation->y(), editing->y());
        QVERIFY(navigation->geometry().right() < editing->x());
        // The help file controls beside and under "Help".
        QCOMPARE(helpButton()->text(), QString("Help Filename"));
        QCOMPARE(helpButton()->parentWidget(), editing);
        QVERIFY(helpButton()->x() > box("chkHelp")->geometry().right());
        QCOMPARE(label("Label9")->text(), QString("Help File Name:"));
        QVERIFY(label("Label9")->y() > helpButton()->geometry().bottom());
        QVERIFY(label("lblHFN")->y() > label("Label9")->y());
        QVERIFY(label("lblHFN")->font().bold());
        QVERIFY(label("lblHFN")->wordWrap());
        // The label must hold two lines of its bold font, since a long path is shown as folder
        // above file name.
        QVERIFY(label("lblHFN")->height() >= 2 * QFontMetrics(label("lblHFN")->font()).lineSpacing());
    }

    void aNewTitleHasEveryFeatureButHelp()
    {
        open();
        // The string_view compares the text; comparing two const char* values would compare
        // addresses. A new title therefore expects seven boxes checked and only chkHelp clear.
        for (const Box& b : kBoxes)
            QVERIFY2(box(b.name)->isChecked() == (std::string_view(b.name) != "chkHelp"), b.name);
        // With help off the button is disabled, while the two labels are hidden altogether.
        QVERIFY(!helpButton()->isEnabled());
        QVERIFY(!label("Label9")->isVisible());
        QVERIFY(!label("lblHFN")->isVisible());
    }

    void aReloadedTitleShowsItsFlagsAndKeepsTheHiddenOnes_data()
    {
        QTest::addColumn<int>("pattern");  // bit i: the flag of kBoxes[i]; bits 8..10 the hidden flags
        QTest::newRow("all off") << 0;
        QTest::newRow("all on") << 0x7FF;
        // 0x555 sets the even bits: boxes 0, 2, 4 and 6 (chkTextSearch, chkBrowse, chkBack,
        // chkSelect) and, by bits 8 and 10, HasBookmark and HasNotes. The next row sets the odd
        // bits, so between them each flag is seen both on and off beside neighbours of the
        // opposite value.
        QTest::newRow("alternate") << 0x555;
        QTest::newRow("other alternate") << 0x2AA;
        // 0x80 is bit 7, chkHelp, the last row of kBoxes; 0x700 is the three hidden flags.
        // Reordering kBoxes would change what these patterns mean.
        QTest::newRow("only help, hidden on") << (0x80 | 0x700);
        QTest::newRow("all but help, hidden off") << 0x7F;
    }
    void aReloadedTitleShowsItsFlagsAndKeepsTheHiddenOnes()
    {
        QFETCH(int, pattern);
        Settings().IsNewTitle = false;
        Settings().HelpFileName = "E:\\Help\\Shop.HLP";
        for (int i = 0; i < 8; ++i)
            Settings().*kBoxes[i].flag = pattern & (1 << i);
        for (int i = 0; i < 3; ++i)
            Settings().*kHidden[i] = pattern & (1 << (8 + i));
        open();
        // The bool() is needed because the mask leaves the bit in its place: for i = 2 a set flag
        // gives 4, and a checked box, compared as 1, would not equal it.
        for (int i = 0; i < 8; ++i)
            QVERIFY2(box(kBoxes[i].name)->isChecked() == bool(pattern & (1 << i)), kBoxes[i].name);
        const bool help = pattern & 0x80;
        QCOMPARE(helpButton()->isEnabled(), help);
        QCOMPARE(label("Label9")->isVisible(), help);
        QCOMPARE(label("lblHFN")->isVisible(), help);
        // The label carries the path even while it is hidden, so this holds for the rows without
        // help too.
        QCOMPARE(label("lblHFN")->text(), QString("E:\\Help\\Shop.HLP"));

        // Leaving by btnNext shows that passing through the page alters nothing: afterwards all
        // eleven flags and the help path must still match what was loaded.
        Click(m_page, "btnNext");
        QTRY_VERIFY(VisiblePage("frmWiz3"));
        for (int i = 0; i < 8; ++i)
            QVERIFY2(Settings().*kBoxes[i].flag == bool(pattern & (1 << i)), kBoxes[i].name);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(Settings().*kHidden[i], bool(pattern & (1 << (8 + i))));
        QCOMPARE(Settings().HelpFileName, std::string("E:\\Help\\Shop.HLP"));
    }

    void eachClickStoresItsFlag_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 8; ++i)
            QTest::newRow(kBoxes[i].name) << i;
    }
    void eachClickStoresItsFlag()
    {
        QFETCH(int, index);
        // This has to be a reference into kBoxes, since the loop below recognises the clicked row
        // by its address.
        const Box& b = kBoxes[index];
        open();
        const bool before = Settings().*b.flag;
        ClickBox(box(b.name));
        QCOMPARE(Settings().*b.flag, !before);
        // No other flag moved.
        for (const Box& other : kBoxes)
            if (&other != &b)
                QCOMPARE(Settings().*other.flag, std::string_view(other.name) != "chkHelp");
        // The second click must bring the flag back, which shows that the page stores the box's
        // state in both directions.
        ClickBox(box(b.name));
        QCOMPARE(Settings().*b.flag, before);
    }

    void clearingEveryBoxIsAllowed()
    {
        open();
        // Only checked boxes are clicked. chkHelp starts clear on a new title, and a click would
        // switch it on.
        for (const Box& b : kBoxes)
            if (box(b.name)->isChecked())
                ClickBox(box(b.name));
        for (const Box& b : kBoxes)
            QVERIFY2(!(Settings().*b.flag), b.name);
        Click(m_page, "btnNext");
        QTRY_VERIFY(VisiblePage("frmWiz3"));
        // Empty records mean that the page raised no message or dialog over a title without
        // features.
        QVERIFY(m_f.ui->records().empty());
    }

    void helpCanBeCheckedWithoutAFileAndKeepsItsPath()
    {
        open();
        ClickBox(box("chkHelp"));
        QVERIFY(Settings().HasHelp);
        QVERIFY(helpButton()->isEnabled());
        QVERIFY(label("Label9")->isVisible());
        QVERIFY(label("lblHFN")->isVisible());
        QCOMPARE(Settings().HelpFileName, std::string());

        // The answer is queued first because the click asks for a file at once, and the lines
        // after it already expect the chosen path.
        m_f.ui->QueueFile(std::string("E:\\Help\\Shop.HLP"));
        Click(m_page, "btnHelpFile");
        QCOMPARE(Settings().HelpFileName, std::string("E:\\Help\\Shop.HLP"));
        QCOMPARE(label("lblHFN")->text(), QString("E:\\Help\\Shop.HLP"));

        // Clearing the box hides the path but does not erase it, so checking it again brings the
        // same file back with no new dialog.
        ClickBox(box("chkHelp"));
        QVERIFY(!Settings().HasHelp);
        QVERIFY(!helpButton()->isEnabled());
        QVERIFY(!label("lblHFN")->isVisible());
        QCOMPARE(Settings().HelpFileName, std::string("E:\\Help\\Shop.HLP"));
        ClickBox(box("chkHelp"));
        QCOMPARE(label("lblHFN")->text(), QString("E:\\Help\\Shop.HLP"));
    }

    void theHelpFileDialogStartsAtTheShownPath()
    {
        Settings().HasHelp = true;
        Settings().HelpFileName = "E:\\Help\\Old.HLP";
        open();
        // An empty optional stands for a cancelled dialog; the setting and the label must both
        // keep the old path.
        m_f.ui->QueueFile(std::nullopt);  // cancelled
        Click(m_page, "btnHelpFile");
        QCOMPARE(m_f.ui->records().size(), size_t(1));
        const ScriptedUi::Record& asked = m_f.ui->records().front();
        QCOMPARE(int(asked.kind), int(ScriptedUi::Kind::OpenDialog));
        // The formats this desktop opens (HTML, PDF, text) beside ".HLP".
        QCOMPARE(asked.dialog.filter, std::string("Help Files (*.HLP;*.HTM;*.HTML;*.PDF;*.TXT)|"
                                                  "*.HLP;*.HTM;*.HTML;*.PDF;*.TXT|Web Pages (*.HTM;*.HTML)|*.HTM;*.HTML|"
                                                  "PDF Documents (*.PDF)|*.PDF|Text Files (*.TXT)|*.TXT|"
                                                  "Windows Help Files (*.HLP)|*.HLP"));
        QCOMPARE(asked.dialog.fileName, std::string("E:\\Help\\Old.HLP"));
        QCOMPARE(asked.dialog.flags, 4100);
        QCOMPARE(Settings().HelpFileName, std::string("E:\\Help\\Old.HLP"));
        QCOMPARE(label("lblHFN")->text(), QString("E:\\Help\\Old.HLP"));

        // Three dialogs in a row show where each starts. After the cancelled one the next still
        // opens at Old.HLP; once New.HLP is chosen, the one after opens there.
        m_f.ui->QueueFile(std::string("E:\\Help\\New.HLP"));
        Click(m_page, "btnHelpFile");
        QCOMPARE(m_f.ui->records().back().dialog.fileName, std::string("E:\\Help\\Old.HLP"));
        QCOMPARE(Settings().HelpFileName, std::string("E:\\Help\\New.HLP"));
        m_f.ui->QueueFile(std::nullopt);
        Click(m_page, "btnHelpFile");
        QCOMPARE(m_f.ui->records().back().dialog.fileName, std::string("E:\\Help\\New.HLP"));
    }

    // A path too long for the label keeps the file name in sight: the
    // folder is shortened in the middle, the whole path is the tooltip, and
    // the dialog still starts at the whole path.
    void aLongHelpPathKeepsTheFileNameInSight()
    {
        const std::string path =
            "Z:\\srv\\pandrel titles\\Spring and Summer Catalog 2027\\Reference material\\Help\\Shop Assistance.HLP";
        Settings().HasHelp = true;
        Settings().HelpFileName = path;
        open();
        QLabel* shown = label("lblHFN");
        // The label text holds its own line break, so the split gives the shortened folder and the
        // file name whatever the word wrap does.
        const QStringList lines = shown->text().split('\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1], QString("Shop Assistance.HLP"));
        // U+2026 is the ellipsis. The drive at the front and the last folder, "Help\", must
        // survive on either side of it.
        QVERIFY2(lines[0].startsWith("Z:\\") && lines[0].contains(QChar(0x2026)) && lines[0].endsWith("Help\\"),
                 qPrintable(lines[0]));
        // Measured with the label's own font, so the check follows the text as drawn: each line
        // within the width, and both lines within the height.
        const QFontMetrics fm(shown->font());
        for (const QString& line : lines)
            QVERIFY(fm.horizontalAdvance(line) <= shown->width());
        QVERIFY(2 * fm.lineSpacing() <= shown->height());
        QCOMPARE(shown->toolTip(), QString::fromStdString(path));
        m_f.ui->QueueFile(std::nullopt);
        Click(m_page, "btnHelpFile");
        // The dialog must receive the full path from the settings, not the shortened text on the
        // label.
        QCOMPARE(m_f.ui->records().back().dialog.fileName, path);
    }
};

QTEST_MAIN(FeaturesPageTest)
#include "FeaturesPageTest.moc"
