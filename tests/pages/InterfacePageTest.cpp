// The interface layout page: the two bars that cannot both be off, the
// position list and the four previews with their blank buttons.
#include "app/WizardRecord.h"
#include "StepPageFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QtTest>

#include <array>

namespace {

// Checks that the two check boxes, the position list, the stacked previews and the settings stay
// in step. One number runs through all of it: the index of a position in the list is also its row
// in kPreviews, the number of its preview widget and the value in ButtonLocation. Tests change
// Settings() before open() when they need another start, then act through clicks and keys and read
// both widgets and settings. Messages go to the fixture's scripted interface, where their wording
// and the state of the page while they show can be examined.
const char* const kNoBarsText = "Your title must include buttons or menus.";
const char* const kNoBarsCaption = "At least one navigation feature required";

// Expected geometry of one preview. The rows stand in the order of the list, because tests use the
// row number as the position index.
struct PreviewRow {
    const char* position;
    int buttonWidth, buttonHeight;
    std::array<QPoint, 6> places;  // twips in the area, Command1(6i) first
};
// The six buttons are numbered clockwise round the area: rightwards at the top, downwards on the
// right, leftwards at the bottom and upwards on the left. Neighbours are 45 twips apart: 615 wide
// with a step of 660, or 315 high with a step of 360.
const PreviewRow kPreviews[] = {
    {"Top", 615, 255, {{{60, 60}, {720, 60}, {1380, 60}, {2040, 60}, {2700, 60}, {3360, 60}}}},
    {"Bottom", 615, 255, {{{3360, 2040}, {2700, 2040}, {2040, 2040}, {1380, 2040}, {720, 2040}, {60, 2040}}}},
    {"Left", 615, 315, {{{60, 1920}, {60, 1560}, {60, 1200}, {60, 840}, {60, 480}, {60, 120}}}},
    {"Right", 615, 315, {{{3360, 120}, {3360, 480}, {3360, 840}, {3360, 1200}, {3360, 1560}, {3360, 1920}}}},
};

}  // namespace

class InterfacePageTest : public QObject {
    Q_OBJECT
    StepPageFixture m_f;
    QPointer<QWidget> m_page;

    QCheckBox* menu() const { return Child<QCheckBox>(m_page, "chkMenu"); }
    QCheckBox* bar() const { return Child<QCheckBox>(m_page, "chkButtonBar"); }
    QComboBox* list() const { return Child<QComboBox>(m_page, "cbPosition"); }
    QLabel* listLabel() const { return Child<QLabel>(m_page, "lblBBP"); }
    // Builds names from pctPreview_0 to pctPreview_3, where the number is the position index.
    QWidget* preview(int i) const { return Child<QWidget>(m_page, qPrintable(QString("pctPreview_%1").arg(i))); }
    void open()
    {
        m_page = ShowPage(PageId::Wiz3);
        QVERIFY(m_page);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
    }
    // The preview area that is seen: the one whose pixels show at its centre.
    int frontPreview() const
    {
        QWidget* area = preview(0)->parentWidget();
        // childAt() gives the topmost visible child at a point in the parent's coordinates, which
        // are also those of geometry(). The hit can be a button inside a preview, so ancestors are
        // accepted below; -1 means that no preview is seen there.
        QWidget* seen = area->childAt(preview(0)->geometry().center());
        for (int i = 0; i < 4; ++i)
            if (seen == preview(i) || (seen && preview(i)->isAncestorOf(seen)))
                return i;
        return -1;
    }
    int previewsVisible() const
    {
        int n = 0;
        // Covered previews count as visible too. While the button bar is on the result is 4,
        // although the user sees just the front one.
        for (int i = 0; i < 4; ++i)
            n += preview(i)->isVisible();
        return n;
    }
    // Chooses an item as the user does: opening the list with the keyboard.
    void choose(const char* item)
    {
        const int target = list()->findText(item);
        QVERIFY(target >= 0);
        list()->setFocus();
        // Each key press moves the current item by one, so the page also handles the positions in
        // between: from Top to Right it passes Bottom and Left. If the item is already current, no
        // key is sent and no change is signalled.
        while (list()->currentIndex() < target)
            QTest::keyClick(list(), Qt::Key_Down);
        while (list()->currentIndex() > target)
            QTest::keyClick(list(), Qt::Key_Up);
    }

private slots:
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }

    void aNewTitleShowsBothBarsAndTheTopPreview()
    {
        open();
        QCOMPARE(menu()->text(), QString("Include a menu bar."));
        QCOMPARE(bar()->text(), QString("Include a button bar"));
        QVERIFY(menu()->isChecked());
        QVERIFY(bar()->isChecked());
        QCOMPARE(listLabel()->text(), QString("Button Bar Position:"));
        QVERIFY(listLabel()->isVisible());
        QVERIFY(list()->isVisible());
        QVERIFY(!list()->isEditable());
        QStringList items;
        for (int i = 0; i < list()->count(); ++i)
            items << list()->itemText(i);
        QCOMPARE(items, (QStringList{"Top", "Bottom", "Left", "Right"}));
        QCOMPARE(list()->currentText(), QString("Top"));
        // All four are shown at once and the stacking order decides which is seen, so the count
        // and the front preview are checked separately.
        QCOMPARE(previewsVisible(), 4);
        QCOMPARE(frontPreview(), 0);
        QCOMPARE(Child<QPushButton>(m_page, "btnBack")->text(), QString("<&Back"));
        QCOMPARE(Child<QPushButton>(m_page, "btnNext")->text(), QString("&Next>"));
    }

    // Alt+B and Alt+N move back and on from this page as from every other.
    void theAccessKeysMoveBackAndOn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("reached");
        QTest::newRow("Alt+B") << int(Qt::Key_B) << "frmWiz2";
        QTest::newRow("Alt+N") << int(Qt::Key_N) << "frmWiz4";
    }
    void theAccessKeysMoveBackAndOn()
    {
        QFETCH(int, key);
        QFETCH(QString, reached);
        open();
        // Access keys work in the active window, so the test waits for activation before it sends
        // the key.
        m_page->activateWindow();
        QTRY_VERIFY(m_page->isActiveWindow());
        QTest::keyClick(m_page, Qt::Key(key), Qt::AltModifier);
        QTRY_VERIFY(VisiblePage(qPrintable(reached)));
        QTRY_VERIFY(!VisiblePage("frmWiz3"));
    }

    void eachPreviewHoldsSixBlankButtonsAlongItsEdge_data()
    {
        QTest::addColumn<int>("area");
        for (int i = 0; i < 4; ++i)
            QTest::newRow(kPreviews[i].position) << i;
    }
    void eachPreviewHoldsSixBlankButtonsAlongItsEdge()
    {
        QFETCH(int, area);
        open();
        QWidget* p = preview(area);
        QVERIFY(p);
        QCOMPARE(p->size(), QSize(PixelsX(4095), PixelsY(2415)));
        // With equal geometry the front preview covers the others completely, and frontPreview()
        // can test a single point.
        QCOMPARE(p->geometry(), preview(0)->geometry());  // stacked on one spot
        QVERIFY(p->autoFillBackground());
        QCOMPARE(p->palette().color(QPalette::Window), QColor(64, 0, 0));
        const PreviewRow& row = kPreviews[area];
        // Counts the buttons first, so an extra one outside the expected names would be noticed as
        // well.
        QCOMPARE(p->findChildren<QPushButton*>().size(), 6);
        for (int k = 0; k < 6; ++k) {
            // The buttons of all areas share one numbering, six to an area: button 3 of area 2 is
            // Command1_15.
            const QByteArray name = "Command1_" + QByteArray::number(area * 6 + k);
            auto* b = Child<QPushButton>(p, name.constData());
            QVERIFY2(b, name.constData());
            QCOMPARE(b->parentWidget(), p);
            QVERIFY(b->text().isEmpty());
            QCOMPARE(b->geometry(), QRect(PixelsX(row.places[k].x()), PixelsY(row.places[k].y()),
                                          PixelsX(row.buttonWidth), PixelsY(row.buttonHeight)));
        }
        // The area shows its own dark red where no button stands, when in front.
        choose(row.position);
        const QImage seen = p->grab().toImage();
        // The centre is clear of buttons in every row. It lies near (2047, 1207) twips, while the
        // closest button edges are at 675 and 3360 across and at 315 and 2040 down.
        QCOMPARE(QColor(seen.pixel(seen.width() / 2, seen.height() / 2)), QColor(64, 0, 0));
    }

    void eachPositionBringsItsPreviewToTheFront_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < 4; ++i)
            QTest::newRow(kPreviews[i].position) << i;
    }
    void eachPositionBringsItsPreviewToTheFront()
    {
        QFETCH(int, index);
        open();
        // Starting from Right makes the Top row a real change, since Top is already current on a
        // new title.
        choose("Right");
        QCOMPARE(frontPreview(), 3);
        QCOMPARE(int(Settings().ButtonLocation), 3);
        choose(kPreviews[index].position);
        QCOMPARE(frontPreview(), index);
        QCOMPARE(int(Settings().ButtonLocation), index);
        Click(m_page, "btnNext");
        QTRY_VERIFY(VisiblePage("frmWiz4"));
        QCOMPARE(int(Settings().ButtonLocation), index);
    }

    void clearingBothBarsIsRefused_data()
    {
        QTest::addColumn<bool>("menuFirst");  // which box is cleared first
        QTest::newRow("menu bar, then button bar") << true;
        QTest::newRow("button bar, then menu bar") << false;
    }
    void clearingBothBarsIsRefused()
    {
        QFETCH(bool, menuFirst);
        open();
        QCheckBox* first = menuFirst ? menu() : bar();
        QCheckBox* last = menuFirst ? bar() : menu();
        ClickBox(first);
        QVERIFY(!first->isChecked());
        QVERIFY(m_f.ui->messages().empty());
        bool clearedWhileAsked = false;
        // Runs while the message is being shown and notes whether the box is still clear at that
        // moment. The page has to ask first and set the check mark again afterwards.
        m_f.ui->onMessage = [&](const MessageRequest&) { clearedWhileAsked = !last->isChecked(); };

        ClickBox(last);
        QCOMPARE(m_f.ui->messages().size(), size_t(1));
        const MessageRequest m = m_f.ui->messages().front();
        QCOMPARE(m.text, std::string(kNoBarsText));
        QCOMPARE(m.caption, std::string(kNoBarsCaption));
        QCOMPARE(int(m.buttons), int(MsgButtons::OK));
        QCOMPARE(int(m.icon), int(MsgIcon::None));
        QVERIFY(clearedWhileAsked);
        // The box just cleared is the one that comes back.
        QVERIFY(last->isChecked());
        QVERIFY(!first->isChecked());
        // The box cleared first stays off. With menuFirst true the menu bar is off and the button
        // bar comes back, so HasMenus is false, HasButtons is true and the list and its four
        // previews remain in view.
        QCOMPARE(Settings().HasMenus, !menuFirst);
        QCOMPARE(Settings().HasButtons, menuFirst);
        QCOMPARE(list()->isVisible(), menuFirst);
        QCOMPARE(listLabel()->isVisible(), menuFirst);
        QCOMPARE(previewsVisible(), menuFirst ? 4 : 0);
    }

    void aTitleWithoutButtonBarLeavesWithTheTopPosition()
    {
        Settings().IsNewTitle = false;
        Settings().HasButtons = false;
        // A position other than 0 is stored on purpose, so that the 0 found after Next shows that
        // leaving without a button bar resets it.
        Settings().ButtonLocation = 2;
        open();
        QVERIFY(!bar()->isChecked());
        QVERIFY(menu()->isChecked());
        QVERIFY(!list()->isVisible());
        QVERIFY(!listLabel()->isVisible());
        QCOMPARE(previewsVisible(), 0);
        // One bar is enough: with the menu bar on, opening without a button bar raises no message.
        QVERIFY(m_f.ui->messages().empty());
        Click(m_page, "btnNext");
        QTRY_VERIFY(VisiblePage("frmWiz4"));
        QCOMPARE(int(Settings().ButtonLocation), 0);
        QVERIFY(!Settings().HasButtons);
    }

    void checkingTheBarAfterwardsShowsTopAndKeepsTheChoice()
    {
        Settings().HasButtons = false;
        Settings().ButtonLocation = 3;
        open();
        ClickBox(bar());
        QVERIFY(Settings().HasButtons);
        QVERIFY(list()->isVisible());
        // The stored 3 is not taken up, because the bar was off when the page opened.
        QCOMPARE(list()->currentText(), QString("Top"));
        QCOMPARE(previewsVisible(), 4);
        QCOMPARE(frontPreview(), 0);

        // A choice made on the open page is treated differently: Left survives switching the bar
        // off and on again, in the list, the preview and the settings.
        choose("Left");
        ClickBox(bar());
        QCOMPARE(previewsVisible(), 0);
        ClickBox(bar());
        QCOMPARE(list()->currentText(), QString("Left"));
        QCOMPARE(frontPreview(), 2);
        QCOMPARE(int(Settings().ButtonLocation), 2);
    }

    // Letters choose items ("b" is Bottom); with Alt held they are access
    // keys of the page and leave the list alone.
    void altLettersDoNotChangeThePosition()
    {
        open();
        list()->setFocus();
        // B, R and L are the first letters of the other three items and would each move the list
        // if Alt were ignored.
        for (Qt::Key key : {Qt::Key_B, Qt::Key_R, Qt::Key_L, Qt::Key_N}) {
            QTest::keyClick(list(), key, Qt::AltModifier);
            QCOMPARE(list()->currentText(), QString("Top"));
            QCOMPARE(int(Settings().ButtonLocation), 0);
        }
        // The same kind of key without Alt does change the item, which shows that the list was
        // receiving keys during the loop.
        QTest::keyClick(list(), Qt::Key_R);
        QCOMPARE(list()->currentText(), QString("Right"));
        QCOMPARE(int(Settings().ButtonLocation), 3);
    }

    void aReloadedTitleShowsItsBarsAndPosition_data()
    {
        QTest::addColumn<bool>("menus");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("left, no menu bar") << false << 2 << 2;
        QTest::newRow("bottom with menu bar") << true << 1 << 1;
        QTest::newRow("right") << true << 3 << 3;
        QTest::newRow("top") << false << 0 << 0;
        // Positions run from 0 to 3. The value 4 is the first one past the end and 255 the largest
        // that the one-byte field can hold; both have to fall back to Top.
        QTest::newRow("no such position") << true << 4 << 0;
        QTest::newRow("far out of range") << false << 255 << 0;
    }
    void aReloadedTitleShowsItsBarsAndPosition()
    {
        QFETCH(bool, menus);
        QFETCH(int, stored);
        QFETCH(int, shown);
        Settings().IsNewTitle = false;
        Settings().HasMenus = menus;
        Settings().HasButtons = true;
        Settings().ButtonLocation = static_cast<std::uint8_t>(stored);
        open();
        QCOMPARE(menu()->isChecked(), menus);
        QVERIFY(bar()->isChecked());
        QCOMPARE(list()->currentIndex(), shown);
        QCOMPARE(frontPreview(), shown);
        // The settings are corrected as soon as the page opens, without leaving it: a stored 4
        // already reads 0 here.
        QCOMPARE(int(Settings().ButtonLocation), shown);
        QCOMPARE(Settings().HasMenus, menus);
        // Loading with the menu bar off has to stay silent, as the button bar is on in every row.
        QVERIFY(m_f.ui->messages().empty());
    }
};

QTEST_MAIN(InterfacePageTest)
#include "InterfacePageTest.moc"
