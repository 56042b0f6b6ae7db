// The splash screen page: the two options, the preview, the Next rule,
// Browse, and SplashPageName stored when the page is left.
#include "app/WizardRecord.h"
#include "support/ModalWindows.h"
#include "platform/RuntimeError.h"
#include "StepPageFixture.h"
#include "pages/frmWiz1.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QtTest>

namespace {

// A 2 x 2 picture: red, green / blue, white. Stretched over the preview, each
// colour fills a quarter of it.
QImage FourColours()
{
    // RGB32 has no transparency: its pixels read back with full alpha, as qRgb() makes them, so
    // the colours can be compared for equality.
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    return image;
}

// A UI service whose open-file dialog fails while it is shown.
class FailingDialogUi : public ScriptedUi {
public:
    std::optional<std::string> ShowOpenDialog(const FileDialogRequest& request) override
    {
        // The base class still records the request, so the test can prove that the dialog was
        // asked for. Its answer is dropped.
        ScriptedUi::ShowOpenDialog(request);
        // Control leaves through the error, so no return value follows.
        RaiseError(ErrInvalidProcedureCall);
    }
};

}  // namespace

// Opens the splash page over a fresh fixture, works its controls, and reads the result from the
// page and from Settings().SplashPageName. That name has to be set before open(), because the page
// takes it over when it opens.
class SplashPageTest : public QObject {
    Q_OBJECT
    StepPageFixture m_f;
    // Turns null if the page is deleted after a page change, so a test can ask about it without
    // holding a dangling pointer.
    QPointer<QWidget> m_page;
    std::string m_picture;  // E:\Art\cover.bmp, the four colours

    // These helpers look the control up in m_page on every call. After a test points m_page at a
    // new page, they refer to that page's controls.
    QLineEdit* text() const { return Child<QLineEdit>(m_page, "txtSplashPage"); }
    QLabel* preview() const { return Child<QLabel>(m_page, "Image1"); }
    QRadioButton* option(const char* name) const { return Child<QRadioButton>(m_page, name); }
    QPushButton* button(const char* name) const { return Child<QPushButton>(m_page, name); }
    bool nextEnabled() const { return button("Command3")->isEnabled(); }
    // A label without a picture returns a null pixmap.
    bool previewEmpty() const { return preview()->pixmap().isNull(); }

    void open()
    {
        m_page = ShowPage(PageId::Wiz1);
        QVERIFY(m_page);
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
    }
    // Takes the path relative to drive E with forward slashes and turns it into a real path on the
    // host. The format is passed explicitly because save() would otherwise choose it from the
    // file's extension, and .dib files are written here as well.
    void writePicture(const std::string& relative, const char* format = "BMP")
    {
        m_f.drives->mkdirs('E', "Art");
        QVERIFY(FourColours().save(QString::fromStdString(m_f.host(relative)), format));
    }
    // The colour seen at a point of the preview, a fraction of its size in.
    QRgb seenAt(double x, double y) const
    {
        // Grabs the label as it is painted, so the stretching is tested and not just the loaded
        // file.
        const QImage shown = preview()->grab().toImage();
        // Fractions keep the test independent of the resolution. In a grab of 157 x 141 pixels,
        // (0.25, 0.75) reads the pixel at 39, 105, which lies in the blue quarter.
        return shown.pixel(int(shown.width() * x), int(shown.height() * y));
    }
    void verifyShowsFourColours()
    {
        QVERIFY(!previewEmpty());
        // The four points are the middles of the quarters, well away from the frame and from the
        // seams, where scaling may blend two colours.
        QCOMPARE(seenAt(0.25, 0.25), qRgb(255, 0, 0));
        QCOMPARE(seenAt(0.75, 0.25), qRgb(0, 255, 0));
        QCOMPARE(seenAt(0.25, 0.75), qRgb(0, 0, 255));
        QCOMPARE(seenAt(0.75, 0.75), qRgb(255, 255, 255));
    }

private slots:
    void init()
    {
        // Must come before writePicture(), which uses the fixture's drives.
        m_f.setUp();
        writePicture("Art/cover.bmp");
        m_picture = "E:\\Art\\cover.bmp";
    }
    void cleanup() { m_f.tearDown(); }

    void aNewTitleOpensWithoutSplashScreen()
    {
        open();
        QCOMPARE(preview()->size(), QSize(PixelsX(2355), PixelsY(2115)));
        QCOMPARE(preview()->frameShape(), QFrame::Box);
        QVERIFY(option("optNoSplash")->isChecked());
        QVERIFY(!option("optNotHome")->isChecked());
        QCOMPARE(option("optNotHome")->text(), QString("Use Splash Screen"));
        QCOMPARE(option("optNoSplash")->text(), QString("No Splash Screen"));
        QCOMPARE(Child<QLabel>(m_page, "lblFilename")->text(), QString("Filename:"));
        QCOMPARE(button("btnBrowse")->text(), QString("Browse"));
        QVERIFY(!text()->isEnabled());
        QVERIFY(text()->text().isEmpty());
        QVERIFY(!button("btnBrowse")->isEnabled());
        // Without a splash screen there is no name to check, so Next is open although the text box
        // is empty.
        QVERIFY(nextEnabled());
        QVERIFY(previewEmpty());
    }

    void noSplashScreenEmptiesTheNameAndThePreview()
    {
        // A stored name is what makes the page open with "Use Splash Screen" chosen.
        Settings().SplashPageName = m_picture;
        open();
        QVERIFY(option("optNotHome")->isChecked());
        QVERIFY(text()->isEnabled());
        QVERIFY(button("btnBrowse")->isEnabled());
        verifyShowsFourColours();

        ClickBox(option("optNoSplash"));
        QVERIFY(option("optNoSplash")->isChecked());
        QVERIFY(text()->text().isEmpty());
        QVERIFY(!text()->isEnabled());
        QVERIFY(!button("btnBrowse")->isEnabled());
        QVERIFY(previewEmpty());
        QVERIFY(nextEnabled());

        Click(m_page, "Command3");
        QTRY_VERIFY(VisiblePage("frmWiz2"));
        // The page was opened with a name, so this shows that leaving it overwrites the old value
        // with the empty text.
        QCOMPARE(Settings().SplashPageName, std::string());
    }

    void useSplashScreenWithAnEmptyNameLeavesNextEnabled()
    {
        open();
        ClickBox(option("optNotHome"));
        QVERIFY(text()->isEnabled());
        QVERIFY(button("btnBrowse")->isEnabled());
        // An empty name counts as no splash screen and not as a missing file, so it does not block
        // Next, and an empty name is stored.
        QVERIFY(nextEnabled());
        Click(m_page, "Command3");
        QTRY_VERIFY(VisiblePage("frmWiz2"));
        QCOMPARE(Settings().SplashPageName, std::string());
    }

    void aMissingFileDisablesNextUntilCorrected()
    {
        open();
        ClickBox(option("optNotHome"));
        text()->setFocus();
        // One letter short of the real file. The keys go in one by one, as a user would type them,
        // and the checks below see the state after the last one.
        QTest::keyClicks(text(), "E:\\Art\\cover.bm");
        QVERIFY(!nextEnabled());
        QVERIFY(previewEmpty());
        // A line under the name says why Next is greyed.
        auto* why = Child<QLabel>(m_page, "lblNoFile");
        QVERIFY(why);
        QVERIFY(why->isVisible());
        QCOMPARE(why->text(), QString("There is no file of that name. To go on, correct the name or empty it."));
        Click(m_page, "Command3");  // disabled: the page stays
        QCOMPARE(VisiblePage("frmWiz1"), m_page.data());

        // The single missing letter completes cover.bmp: Next, the line under the name and the
        // preview must all change on that one key.
        QTest::keyClicks(text(), "p");
        QVERIFY(nextEnabled());
        QVERIFY(!why->isVisible());
        verifyShowsFourColours();

        // Taking the letter away again must undo all three; a picture left standing would belong
        // to a name that is no longer there.
        QTest::keyClick(text(), Qt::Key_Backspace);
        QVERIFY(!nextEnabled());
        QVERIFY(why->isVisible());
        QVERIFY(previewEmpty());
        text()->selectAll();
        QTest::keyClick(text(), Qt::Key_Delete);
        QVERIFY(text()->text().isEmpty());
        QVERIFY(nextEnabled());
        QVERIFY(!why->isVisible());
        // Makes the line visible once more, so that the next click proves that "No Splash Screen"
        // hides it even though the name was wrong.
        QTest::keyClicks(text(), "E:\\Art\\none.bmp");
        QVERIFY(why->isVisible());
        ClickBox(option("optNoSplash"));
        QVERIFY(!why->isVisible());
    }

    // The picture dialog starts at the picture the name points to.
    void browseStartsAtTheNamedPicture()
    {
        Settings().SplashPageName = m_picture;
        open();
        // The answer is queued before the click, because the dialog is asked for while the click
        // runs. No value stands for a cancelled dialog.
        m_f.ui->QueueFile(std::nullopt);
        Click(m_page, "btnBrowse");
        QCOMPARE(m_f.ui->records().size(), size_t(1));
        QCOMPARE(m_f.ui->records().front().dialog.fileName, m_picture);
    }

    void aFileThatIsNoPictureEnablesNextWithAnEmptyPreview()
    {
        // The file exists but cannot be read as a picture. Next depends on the file's existence
        // and the preview on its content, so the two must differ here.
        m_f.drives->write('E', "Art/notes.bmp", "not a picture at all");
        open();
        ClickBox(option("optNotHome"));
        // Shows a good picture first, so the empty preview afterwards proves that the old one was
        // cleared.
        text()->setText("E:\\Art\\cover.bmp");
        QVERIFY(!previewEmpty());
        text()->setText("E:\\Art\\notes.bmp");
        QVERIFY(previewEmpty());
        QVERIFY(nextEnabled());
        // A drive without a mapping is no file and no picture either.
        text()->setText("Q:\\cover.bmp");
        QVERIFY(previewEmpty());
        QVERIFY(!nextEnabled());
    }

    void aStoredPathThatNoLongerExistsOpensWithNextDisabled()
    {
        Settings().SplashPageName = "E:\\Art\\gone.bmp";
        open();
        QVERIFY(option("optNotHome")->isChecked());
        // The name is kept as it was stored, so the user can see and correct it.
        QCOMPARE(text()->text(), QString("E:\\Art\\gone.bmp"));
        QVERIFY(text()->isEnabled());
        QVERIFY(previewEmpty());
        QVERIFY(!nextEnabled());

        text()->setText(QString::fromStdString(m_picture));
        QVERIFY(nextEnabled());
        verifyShowsFourColours();
    }

    void returningWithAStoredPathShowsThePicture()
    {
        open();
        ClickBox(option("optNotHome"));
        text()->setText(QString::fromStdString(m_picture));
        Click(m_page, "Command3");
        QTRY_VERIFY(VisiblePage("frmWiz2"));
        QCOMPARE(Settings().SplashPageName, m_picture);
        // The old page may be deleted or only hidden by now; either will do.
        QVERIFY(m_page.isNull() || !m_page->isVisible());

        Click(VisiblePage("frmWiz2"), "btnBack");
        QTRY_VERIFY(VisiblePage("frmWiz1"));
        // Coming back gives a page that has to be fetched anew, or the helpers would go on looking
        // in the old one.
        m_page = VisiblePage("frmWiz1");
        QVERIFY(QTest::qWaitForWindowExposed(m_page));
        QVERIFY(option("optNotHome")->isChecked());
        QVERIFY(text()->isEnabled());
        QCOMPARE(text()->text(), QString::fromStdString(m_picture));
        QVERIFY(nextEnabled());
        verifyShowsFourColours();
    }

    void backStoresTheTextToo()
    {
        open();
        ClickBox(option("optNotHome"));
        // With this name Next would be disabled. Back does not depend on the file and stores the
        // text as typed.
        text()->setText("E:\\Art\\typed but missing.bmp");
        Click(m_page, "Command2");
        QTRY_VERIFY(VisiblePage("frmStart"));
        QCOMPARE(Settings().SplashPageName, std::string("E:\\Art\\typed but missing.bmp"));
    }

    void cancelAndContinueKeepsTheTypedTextUnstored()
    {
        open();
        ClickBox(option("optNotHome"));
        text()->setText(QString::fromStdString(m_picture));
        // Command2 on the confirmation means carry on, so the page stays open with its text.
        ModalWatch watch("frmExit", [](QWidget* confirmation) {
            QTest::mouseClick(confirmation->findChild<QPushButton*>("Command2"), Qt::LeftButton);
        });
        Click(m_page, "Command1");
        QVERIFY(watch.fired());
        QCOMPARE(text()->text(), QString::fromStdString(m_picture));
        // The name is stored when the page is left, and answering the confirmation this way does
        // not leave it.
        QCOMPARE(Settings().SplashPageName, std::string());
    }

    void dibFilesAreBmpData_data()
    {
        // Each row gives the file to create on the host and the path the page is given. In the
        // third row they differ in case, folder included, so the lookup has to ignore case.
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("path");
        QTest::newRow("upper case") << "Art/COVER.DIB" << "E:\\Art\\COVER.DIB";
        QTest::newRow("lower case") << "Art/cover.dib" << "E:\\Art\\cover.dib";
        QTest::newRow("name in other case") << "Art/Cover.Dib" << "E:\\ART\\COVER.DIB";
    }
    // Runs once for each row, with init() before each run. The file gets BMP data from
    // writePicture()'s default format, whatever its extension.
    void dibFilesAreBmpData()
    {
        QFETCH(QString, relative);
        QFETCH(QString, path);
        writePicture(relative.toStdString());
        Settings().SplashPageName = path.toStdString();
        open();
        QVERIFY(nextEnabled());
        verifyShowsFourColours();
    }

    void browsePutsThePickedPathIntoTheTextBox()
    {
        open();
        ClickBox(option("optNotHome"));
        m_f.ui->QueueFile(m_picture);
        Click(m_page, "btnBrowse");
        QCOMPARE(m_f.ui->records().size(), size_t(1));
        const ScriptedUi::Record& asked = m_f.ui->records().front();
        QCOMPARE(int(asked.kind), int(ScriptedUi::Kind::OpenDialog));
        QCOMPARE(asked.dialog.filter, std::string("Picture Files (*.BMP;*.DIB;*.PNG)|*.BMP;*.DIB;*.PNG"));
        QCOMPARE(asked.dialog.flags, 4100);
        QCOMPARE(asked.dialog.initialDir, std::string());
        // The text box is still empty at this point, so the dialog gets no name to start from;
        // browseStartsAtTheNamedPicture() covers the other case.
        QCOMPARE(asked.dialog.fileName, std::string());
        QCOMPARE(text()->text(), QString::fromStdString(m_picture));
        verifyShowsFourColours();

        // A cancelled dialog must leave both the name and the preview from the first pick alone.
        m_f.ui->QueueFile(std::nullopt);  // cancelled
        Click(m_page, "btnBrowse");
        QCOMPARE(text()->text(), QString::fromStdString(m_picture));
        QVERIFY(!previewEmpty());
    }

    void aDialogThatFailsChangesNothing()
    {
        auto failing = std::make_unique<FailingDialogUi>();
        // The plain pointer is taken before the move, as the unique_ptr is empty afterwards.
        // SetUi() becomes the owner, and the test only reads the records through it.
        FailingDialogUi* ui = failing.get();
        SetUi(std::move(failing));
        Settings().SplashPageName = m_picture;
        open();
        Click(m_page, "btnBrowse");
        // Proves that the dialog was really reached, so the unchanged text is not just the result
        // of a click that did nothing.
        QCOMPARE(ui->records().size(), size_t(1));
        QCOMPARE(text()->text(), QString::fromStdString(m_picture));
        QVERIFY(m_page->isVisible());
        // The error must stop at the page: it stays visible and the program is not ended.
        QVERIFY(m_f.ended.empty());
    }
};

// Makes this test a program of its own, with its own QApplication.
QTEST_MAIN(SplashPageTest)
#include "SplashPageTest.moc"
