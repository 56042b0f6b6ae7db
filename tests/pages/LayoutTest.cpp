// Every window of the wizard laid out without clipped texts or controls
// that overlap: the welcome page, the five step pages (with the controls
// inside their frames and preview areas), the title name dialog, the exit
// confirmation and the progress window.
#include "app/WizardRecord.h"
#include "app/PageSequence.h"
#include "platform/ui/Progress.h"
#include "app/ProgressWindow.h"
#include "platform/ui/ScriptedUi.h"
#include "app/StepPage.h"
#include "pages/WizardPages.h"
#include "settings/TitlePaths.h"
#include "settings/WizardSettings.h"
#include "platform/WinPath.h"
#include "app/frmDone.h"
#include "app/frmExit.h"
#include "app/frmProgress.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QFontInfo>
#include <QGroupBox>
#include <QRegularExpression>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QString Plain(QString text) { return text.remove('&'); }

// The members of one control array ("pctPreview_0" .. "pctPreview_3") placed
// on the same spot are stacked on purpose: only the front one is seen.
bool StackedArray(const QWidget* a, const QWidget* b)
{
    static const QRegularExpression member("^(.+)_\\d+$");
    const auto ma = member.match(a->objectName());
    const auto mb = member.match(b->objectName());
    return ma.hasMatch() && mb.hasMatch() && ma.captured(1) == mb.captured(1) && a->geometry() == b->geometry();
}

bool IsContainer(const QWidget* w)
{
    return qobject_cast<const QGroupBox*>(w) || w->objectName().startsWith("pctPreview");
}

// What does not fit or overlaps among the visible children of one parent.
QStringList Problems(QWidget* parent)
{
    QStringList problems;
    QList<QWidget*> children;
    for (QWidget* c : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisibleTo(parent))
            children << c;
    // Inside a frame, controls stay below its caption.
    const QRect room = qobject_cast<QGroupBox*>(parent) ? parent->contentsRect() : parent->rect();
    for (QWidget* c : children) {
        const QString name = c->objectName();
        if (IsContainer(c))
            problems += Problems(c);
        if (!room.contains(c->geometry()))
            problems << name + " reaches outside " + parent->objectName();
        const QFontMetrics fm(c->font());
        if (auto* label = qobject_cast<QLabel*>(c)) {
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    problems << name + ": wrapped text taller than the label";
            } else if (fm.horizontalAdvance(label->text()) > label->width() || fm.height() > label->height()) {
                problems << name + ": text clipped";
            }
        } else if (auto* button = qobject_cast<QAbstractButton*>(c); button && !button->text().isEmpty()) {
            // A check box or option button needs room for its indicator too.
            const bool indicator = qobject_cast<QCheckBox*>(c) || qobject_cast<QRadioButton*>(c);
            const int needed = indicator ? button->sizeHint().width() : fm.horizontalAdvance(Plain(button->text())) + 8;
            if (needed > button->width() || fm.height() + 4 > button->height())
                problems << name + ": caption clipped";
        } else if (qobject_cast<QLineEdit*>(c)) {
            if (fm.height() + 4 > c->height())
                problems << name + ": text box too low for its font";
        }
    }
    for (int i = 0; i < children.size(); ++i)
        for (int j = i + 1; j < children.size(); ++j)
            if (children[i]->geometry().intersects(children[j]->geometry()) && !StackedArray(children[i], children[j]))
                problems << children[i]->objectName() + " overlaps " + children[j]->objectName();
    return problems;
}

// The thin parts (lines, bars, rules: at most 3 pixels across) that do not
// reach the screen: in a picture of the window, at its device pixel ratio,
// nothing of the part differs from the window's face.
QStringList LostThinParts(QWidget* window)
{
    QStringList lost;
    const QImage picture = window->grab().toImage();
    const double ratio = picture.devicePixelRatio();
    const QColor face = window->palette().color(QPalette::Window);
    for (QWidget* part : window->findChildren<QWidget*>()) {
        if (!part->isVisibleTo(window) || qMin(part->width(), part->height()) > 3)
            continue;
        const QRect r(part->mapTo(window, QPoint(0, 0)), part->size());
        const QRect pixels(QPoint(int(r.left() * ratio), int(r.top() * ratio)),
                           QPoint(int((r.right() + 1) * ratio) - 1, int((r.bottom() + 1) * ratio) - 1));
        bool seen = false;
        for (int y = pixels.top(); y <= pixels.bottom() && !seen; ++y)
            for (int x = pixels.left(); x <= pixels.right() && !seen; ++x)
                seen = picture.pixelColor(x, y) != face;
        if (!seen)
            lost << part->objectName();
    }
    return lost;
}

}  // namespace

class LayoutTest : public QObject {
    Q_OBJECT

    void check(QWidget* window)
    {
        QVERIFY(window);
        window->show();
        QStringList problems = Problems(window);
        if (auto* step = qobject_cast<StepPage*>(window))
            problems += Problems(step->contentArea());
        QVERIFY2(problems.isEmpty(), qPrintable(window->objectName() + ": " + problems.join("; ")));
        const QStringList lost = LostThinParts(window);
        QVERIFY2(lost.isEmpty(), qPrintable(window->objectName() + ": not drawn: " + lost.join(", ")));
    }

private slots:
    void initTestCase()
    {
        RegisterWizardPages();
        InstallScriptedUi();
        Settings().CenterX = 6000;
        Settings().CenterY = 4500;
    }
    void cleanup()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            delete w;
    }

    void pages_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("frmStart") << int(PageId::Start);
        QTest::newRow("frmWiz1") << int(PageId::Wiz1);
        QTest::newRow("frmWiz2") << int(PageId::Wiz2);
        QTest::newRow("frmWiz3") << int(PageId::Wiz3);
        QTest::newRow("frmWiz4") << int(PageId::Wiz4);
        QTest::newRow("frmWiz5") << int(PageId::Wiz5);
        QTest::newRow("frmTitleName") << int(PageId::TitleName);
    }
    void pages()
    {
        QFETCH(int, page);
        check(CreatePage(PageId(page)));
    }

    // The features page with its help file controls shown, holding a path
    // that needs both lines of lblHFN.
    void featuresWithHelpFile()
    {
        const WizardSettings saved = Settings();
        SetNewTitleChoices(Settings());
        Settings().HasHelp = true;
        Settings().HelpFileName = "E:\\Titles\\Help Files\\Shop Catalog Assistance.HLP";
        QWidget* page = CreatePage(PageId::Wiz2);
        Settings() = saved;
        QVERIFY(page->findChild<QLabel*>("lblHFN")->isVisibleTo(page));
        check(page);
    }

    // Step 5's list of what Finish will do shows each line whole, wrapped
    // to the list's width, however long the title's paths are.
    void finishListShowsEveryLineWhole()
    {
        const WizardSettings saved = Settings();
        SetNewTitleChoices(Settings());
        Settings().TitleFile = "E:\\Titles\\Spring and Summer Catalog 2027\\Garden Furniture and Outdoor Living.PXA";
        DeriveTitlePaths(Settings());
        QWidget* page = CreatePage(PageId::Wiz5);
        Settings() = saved;
        page->show();
        auto* list = page->findChild<QListWidget*>("lstFinishPreview");
        QVERIFY(list);
        QVERIFY(list->count() > 0);
        const int width = list->viewport()->width();
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const QRect shown = list->visualItemRect(item);
            const QFontMetrics fm(list->font());
            const QRect needs = fm.boundingRect(QRect(0, 0, width - 8, 100000), Qt::TextWordWrap, item->text());
            QVERIFY2(shown.width() <= width, qPrintable(item->text()));
            QVERIFY2(needs.width() <= shown.width() && needs.height() <= shown.height(),
                     qPrintable(QString("%1: needs %2 x %3, shown %4 x %5").arg(item->text()).arg(needs.width())
                                    .arg(needs.height()).arg(shown.width()).arg(shown.height())));
        }
        QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    }

    // The completion screen's cover and step 1's preview show their
    // pictures in the pictures' own proportions.
    void picturesKeepTheirProportions()
    {
        const QString resources = qEnvironmentVariable("CW_STAGE_ROOT") + "/Resources";
        QImage cover(resources + "/CATALOG.SHG", "BMP");
        QVERIFY(!cover.isNull());
        const WizardSettings saved = Settings();
        Settings().ResourcesDir = WindowsFromHost(resources.toStdString()) + "\\";
        QTemporaryDir dir;
        QImage wide(300, 100, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QVERIFY(wide.save(dir.filePath("wide.bmp"), "BMP"));
        Settings().SplashPageName = WindowsFromHost(dir.filePath("wide.bmp").toStdString());
        QWidget* done = ShowCompletionScreen();
        QWidget* step1 = CreatePage(PageId::Wiz1);
        Settings() = saved;
        step1->show();
        const struct {
            QWidget* window;
            const char* name;
            double ratio;
        } pictures[] = {{done, "picDone", double(cover.width()) / cover.height()}, {step1, "Image1", 3.0}};
        for (const auto& p : pictures) {
            auto* label = p.window->findChild<QLabel*>(p.name);
            QVERIFY2(label, p.name);
            const QPixmap shown = label->pixmap();
            QVERIFY2(!shown.isNull(), p.name);
            const double ratio = double(shown.width()) / shown.height();
            QVERIFY2(qAbs(ratio - p.ratio) < 0.03 * p.ratio, qPrintable(QString("%1: %2 for %3").arg(p.name).arg(ratio).arg(p.ratio)));
            // As large as fits: it fills the area one way.
            const QSize room = label->contentsRect().size() * shown.devicePixelRatio();
            QVERIFY2(shown.width() == room.width() || shown.height() == room.height(), p.name);
        }
        // Drawn so: the wide red picture fills the middle band of the
        // preview, with the blank area above and below it.
        auto* preview = step1->findChild<QLabel*>("Image1");
        const QImage drawn = preview->grab().toImage();
        const QColor middle = drawn.pixelColor(drawn.width() / 2, drawn.height() / 2);
        const QColor top = drawn.pixelColor(drawn.width() / 2, drawn.height() / 8);
        QCOMPARE(middle, QColor(Qt::red));
        QVERIFY2(top != QColor(Qt::red), "the picture is stretched to the top of the preview");
    }

    void exitConfirmation() { check(new frmExit); }
    void completionScreen() { check(ShowCompletionScreen()); }

    void progressWindow()
    {
        auto* display = new ProgressWindow;
        SetProgressDisplay(std::unique_ptr<ProgressDisplay>(display));
        OpenProgress(4);
        ShowProgressAction("Adding the page templates of the configuration file to the project");
        check(display->window());
        CloseProgress();
    }

    void fontsFallBackToTheMetricCompatibleFamily()
    {
        QWidget* page = CreatePage(PageId::Wiz1);
        const QString family = QFontInfo(page->findChild<QLabel*>("lblStep1")->font()).family();
        QVERIFY2(family == "Arial" || family == "Liberation Sans", qPrintable(family));
        const QString hint = QFontInfo(page->findChild<QLabel*>("lblHint")->font()).family();
        QVERIFY2(hint == "MS Sans Serif" || hint == "Liberation Sans", qPrintable(hint));
    }
};

QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
