/*
 * Tests form placement in twips, file filters, the real Qt file dialogs and message boxes, and the
 * scripted service that answers in their place. A real dialog blocks its caller, so each such test
 * first starts a timer; its handler runs inside the dialog's own event loop, finds the active
 * modal widget, notes what it shows and closes it. The notes are compared after the call returns,
 * because a failed check inside the handler would leave only the handler. These tests build their
 * own QtUi, so they do not depend on the service that InstallScriptedUi puts behind Ui() and
 * MsgBox.
 */
#include "platform/widgets/FormPlacement.h"
#include "platform/widgets/QtUi.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Twips.h"

#include "platform/WinPath.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QListView>
#include <QUrl>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtTest>

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which then runs once per row.
class UiTest : public QObject {
    Q_OBJECT
private slots:
    void twipsAreFifteenAPixelAt96Dpi()
    {
        // An inch has 1440 twips, so 96 dots per inch give 15 a pixel; the expected value is
        // worked out from the actual screen, so the test holds at other resolutions too.
        QCOMPARE(TwipsPerPixelX(), 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX());
        // Halves go to the even neighbour, so 2.5 goes down to 2 while 3.5 goes up to 4.
        QCOMPARE(RoundHalfEven(2.5), 2L);
        QCOMPARE(RoundHalfEven(3.5), 4L);
        QCOMPARE(RoundHalfEven(-2.5), -2L);
    }
    void centreFormPlacesTheWindowCentre()
    {
        QWidget w;
        SetFormSizeTwips(&w, 8130, 5130);
        w.show();
        CenterFormOn(&w, 6000, 4000);
        QCOMPARE(w.size(), QSize(PixelsX(8130), PixelsY(5130)));
        // Left edge plus half the width is the centre. Positions and sizes are whole pixels, so
        // the result may be off by up to one pixel's worth of twips.
        QVERIFY(qAbs(FormLeftTwips(&w) + FormWidthTwips(&w) / 2 - 6000) <= TwipsPerPixelX());
        QVERIFY(qAbs(FormTopTwips(&w) + FormHeightTwips(&w) / 2 - 4000) <= TwipsPerPixelY());
        // Half the width is 4065 twips, 271 pixels at 96 dpi, so the left edge has to land at a
        // negative position.
        CenterFormOn(&w, 0, 0);  // not kept on the screen
        QVERIFY(w.pos().x() < 0);
        CenterOnScreen(&w);
        // Left edge twice plus the width equals the screen width for a centred form. Everything is
        // doubled to avoid halving, and so is the tolerance.
        QVERIFY(qAbs(FormLeftTwips(&w) * 2 + FormWidthTwips(&w) - ScreenWidthTwips()) <= 2 * TwipsPerPixelX());
    }
    void filtersMatchWithoutRegardToCase()
    {
        // Descriptions and patterns alternate between the bars, so four parts make two entries.
        const auto entries = ParseFileFilter("Picture Files (*.BMP;*.DIB)|*.BMP;*.DIB|All (*.*)|*.*");
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(QString::fromStdString(entries[0].patterns), QString("*.BMP;*.DIB"));
        QVERIFY(MatchesFilterPatterns("cover.bmp", entries[0].patterns));
        QVERIFY(MatchesFilterPatterns("COVER.Dib", entries[0].patterns));
        QVERIFY(!MatchesFilterPatterns("cover.png", entries[0].patterns));
        // Qt reads the patterns out of the parentheses in the description, so only the
        // descriptions are handed over.
        QCOMPARE(QtNameFilters("Pandrel Author Files (*.PXA)|*.PXA"), QStringList{"Pandrel Author Files (*.PXA)"});
        QCOMPARE(QtNameFilters("Picture Files (*.BMP;*.DIB)|*.BMP;*.DIB|Help Files (*.HLP)|*.HLP"),
                 (QStringList{"Picture Files (*.BMP;*.DIB)", "Help Files (*.HLP)"}));
    }

    // The real open-file dialog shows the type as the system writes it and
    // lists the files of that type in any letter case, and folders.
    void theFileDialogShowsTheTypeAsWrittenAndFilesOfAnyCase_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("listed");
        // The expected names are in the order of QStringList::sort, which puts capitals before
        // small letters: B.PXA, Sub, a.pxa. A new row has to keep to that order.
        QTest::newRow("projects") << "Pandrel Author Files (*.PXA)|*.PXA" << QStringList{"B.PXA", "Sub", "a.pxa"};
        QTest::newRow("pictures") << "Picture Files (*.BMP;*.DIB)|*.BMP;*.DIB"
                                  << QStringList{"Sub", "cover.Bmp", "d.DIB"};
        QTest::newRow("pictures with PNG") << "Picture Files (*.BMP;*.DIB;*.PNG)|*.BMP;*.DIB;*.PNG"
                                           << QStringList{"Sub", "cover.Bmp", "d.DIB", "e.png"};
        QTest::newRow("help files") << "Help Files (*.HLP;*.HTM;*.HTML;*.PDF;*.TXT)|*.HLP;*.HTM;*.HTML;*.PDF;*.TXT"
                                    << QStringList{"Sub", "f.HLP", "g.html", "h.Pdf", "i.txt"};
    }
    void theFileDialogShowsTheTypeAsWrittenAndFilesOfAnyCase()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, listed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkdir("Sub");
        for (const char* name : {"a.pxa", "B.PXA", "cover.Bmp", "d.DIB", "e.png", "f.HLP", "g.html", "h.Pdf", "i.txt"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList seen;
        QString shownType;
        QElapsedTimer clock;
        clock.start();
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            // Null until the dialog is up, and the timer simply tries again 20 ms later.
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // These are the object names inside Qt's own file dialog; the handler keeps trying
            // until both widgets are found.
            auto* view = dialog->findChild<QListView*>("listView");
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            if (!view || !types)
                return;
            QStringList names;
            // Counting below the view's root index gives the entries of the folder shown, after
            // the dialog has applied its filter.
            for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
                names << view->model()->index(r, 0, view->rootIndex()).data().toString();
            names.sort();
            // The dialog fills its list in the background, so an early look may find only part of
            // it. After 5 s whatever is there is taken, and the comparison below then fails with
            // the actual names instead of the test hanging.
            if (names == listed || clock.elapsed() > 5000) {
                seen = names;
                shownType = types->currentText();
                dialog->reject();
            }
        });
        poll.start();
        QtUi ui;
        FileDialogRequest request;
        request.filter = filter.toStdString();
        request.initialDir = WindowsFromHost(dir.path().toStdString());
        QVERIFY(!ui.ShowOpenDialog(request).has_value());
        // The text before the first bar is the description, which must appear unchanged in the
        // type box.
        QCOMPARE(shownType, filter.section('|', 0, 0));
        QCOMPARE(seen, listed);
    }
    // The real dialog starts where the request points (the named file's
    // folder, or the nearest one that exists), offers the drives and the
    // caller's places, names the folder in Windows terms and gives back
    // Windows text.
    void theFileDialogStartsWhereTheNamePointsAndSpeaksWindows()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QDir(dir.path()).mkpath("Titles");
        QDir(dir.path()).mkpath("Pictures");
        // E: is mapped to the temporary folder so that the Windows names in the request lead into
        // it. The table is shared by the whole process.
        SetDriveTable({{'E', dir.path().toStdString()}, {'Z', "/"}});
        struct Seen {
            QString folder, lookIn;
            QList<QUrl> places;
        } seen;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Noted before the name is entered, since Enter closes the dialog.
            seen.folder = dialog->directory().absolutePath();
            seen.lookIn = dialog->labelText(QFileDialog::LookIn);
            seen.places = dialog->sidebarUrls();
            if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit")) {
                // Only a bare name is typed; the folder in the answer has to come from where the
                // dialog stands.
                name->setText("Shop.PXA");
                QTest::keyClick(name, Qt::Key_Return);
            }
        });
        poll.start();
        QtUi ui;
        FileDialogRequest request;
        request.filter = "Pandrel Author Files (*.PXA)|*.PXA";
        request.fileName = "E:\\Titles\\New Folder\\Shop.PXA";  // the folder does not exist yet
        request.places = {"E:\\Pictures"};
        const auto chosen = ui.ShowSaveDialog(request);
        // Put back before the checks, because a failing check returns at once and would leave E:
        // pointing to a folder that is about to be deleted.
        SetDriveTable({{'Z', "/"}});
        QCOMPARE(seen.folder, QDir(dir.filePath("Titles")).absolutePath());
        QCOMPARE(seen.lookIn, QString("E:\\Titles"));
        QVERIFY(seen.places.contains(QUrl::fromLocalFile(dir.filePath("Pictures"))));
        // This folder and the root below are the host sides of E: and Z:, so both drives must be
        // offered beside the caller's own place.
        QVERIFY(seen.places.contains(QUrl::fromLocalFile(dir.path())));
        QVERIFY(seen.places.contains(QUrl::fromLocalFile("/")));
        QVERIFY(chosen.has_value());
        // New Folder is absent from the answer because the dialog had fallen back to Titles.
        QCOMPARE(QString::fromStdString(*chosen), QString("E:\\Titles\\Shop.PXA"));
    }
    // A dialog asked for a picture previews the picture the user points at,
    // and nothing for a file that is none; other dialogs have no preview.
    void thePictureDialogPreviewsThePicturePointedAt()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Twice as wide as high, so that the proportions can be checked whatever size the preview
        // is scaled to.
        QImage wide(64, 32, QImage::Format_RGB32);
        wide.fill(Qt::red);
        QVERIFY(wide.save(dir.filePath("wide.png"), "PNG"));
        // The name passes the *.PNG filter but the content is no image, so the preview has to
        // judge by the content. The file is closed below so that its bytes are written before the
        // dialog reads them.
        QFile notes(dir.filePath("notes.png"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture");
        notes.close();
        for (const bool preview : {true, false}) {
            QString wideShown, notesShown;
            bool hasPreview = false;
            QTimer poll;
            poll.setInterval(20);
            connect(&poll, &QTimer::timeout, [&] {
                auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!dialog)
                    return;
                // One visit is enough, so the timer stops before the dialog is worked on.
                poll.stop();
                auto* label = dialog->findChild<QLabel*>("lblPreview");
                hasPreview = label != nullptr;
                // Puts the label's state into one string: a picture gives its size, such as
                // "64x32", and no picture gives "text " and the label's text. It dereferences the
                // label, so it is called only when there is one.
                const auto shown = [label] {
                    const QPixmap pixmap = label->pixmap();
                    return pixmap.isNull() ? "text " + label->text() : QString("%1x%2").arg(pixmap.width()).arg(pixmap.height());
                };
                if (label) {
                    dialog->selectFile(dir.filePath("wide.png"));
                    wideShown = shown();
                    dialog->selectFile(dir.filePath("notes.png"));
                    notesShown = shown();
                }
                dialog->reject();
            });
            poll.start();
            QtUi ui;
            FileDialogRequest request;
            request.filter = "Picture Files (*.PNG)|*.PNG";
            request.initialDir = WindowsFromHost(dir.path().toStdString());
            request.picturePreview = preview;
            QVERIFY(!ui.ShowOpenDialog(request).has_value());
            QCOMPARE(hasPreview, preview);
            if (!preview)
                continue;
            const QStringList size = wideShown.split('x');
            QCOMPARE(size.size(), 2);
            QCOMPARE(size[0].toInt(), 2 * size[1].toInt());
            // No picture and no text either: the preview of wide.png has to be gone once another
            // file is selected.
            QCOMPARE(notesShown, QString("text "));
        }
    }
    void scriptedServiceAnswersFromItsQueue()
    {
        ScriptedUi& ui = InstallScriptedUi();
        ui.QueueAnswer(MsgResult::No);
        QCOMPARE(int(MsgBox("Overwrite?", "Overwrite Existing Project", MsgButtons::YesNo)), int(MsgResult::No));
        // The queue is empty by now, so the service falls back to Yes and counts the question as
        // unanswered; the message is still recorded.
        QCOMPARE(int(MsgBox("Again?", "C", MsgButtons::YesNo)), int(MsgResult::Yes));
        QCOMPARE(ui.unanswered(), 1);
        QCOMPARE(ui.messages().size(), size_t(2));
        QCOMPARE(QString::fromStdString(ui.messages()[0].caption), QString("Overwrite Existing Project"));
        ui.QueueFile(std::string("E:\\a.PXA"));
        QCOMPARE(QString::fromStdString(*Ui().ShowSaveDialog({})), QString("E:\\a.PXA"));
        // The one queued file was used up by the save dialog, so this one ends like a cancelled
        // dialog.
        QVERIFY(!Ui().ShowOpenDialog({}).has_value());
    }

    // A message box is wide enough for a caption longer than its text.
    void messageBoxesAreWideEnoughForTheirCaption()
    {
        const QString caption = "At least one navigation feature required";
        int width = 0;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // The width is read while the box is on screen; accepting it lets ShowMessage
                // return. A width still 0 afterwards means no box was seen.
                width = box->width();
                box->accept();
            }
        });
        poll.start();
        QtUi ui;
        MessageRequest request;
        request.text = "Your title must include buttons or menus.";
        request.caption = caption.toStdString();
        ui.ShowMessage(request);
        QVERIFY(width > 0);
        QVERIFY2(width >= CaptionWidth(caption), qPrintable(QString("%1 < %2").arg(width).arg(CaptionWidth(caption))));
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The caption needs more room than its text alone takes, even in bold.
        QVERIFY(CaptionWidth(caption) > QFontMetrics(bold).horizontalAdvance(caption));
    }

    // A question may make its second button the one Enter presses.
    void theDefaultButtonIsTheOneAskedFor_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("expected");
        // Default buttons are counted from 1 in the order of the button set. The enums travel as
        // int, so the columns need no metatype of their own.
        QTest::newRow("Yes No, first") << int(MsgButtons::YesNo) << 1 << int(QMessageBox::Yes);
        QTest::newRow("Yes No, second") << int(MsgButtons::YesNo) << 2 << int(QMessageBox::No);
        QTest::newRow("OK Cancel, second") << int(MsgButtons::OKCancel) << 2 << int(QMessageBox::Cancel);
        QTest::newRow("Yes No Cancel, third") << int(MsgButtons::YesNoCancel) << 3 << int(QMessageBox::Cancel);
    }
    void theDefaultButtonIsTheOneAskedFor()
    {
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, expected);
        // -1 stays if no box appears, and 0 means a box without a default button, so the two
        // failures can be told apart.
        int shownDefault = -1;
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shownDefault = box->defaultButton() ? int(box->standardButton(box->defaultButton())) : 0;
                // Enter answers with the default button.
                QTest::keyClick(box, Qt::Key_Return);
            }
        });
        poll.start();
        QtUi ui;
        MessageRequest request;
        request.text = "File already exists. Overwrite with new project?";
        request.caption = "Overwrite Existing Project";
        request.buttons = MsgButtons(buttons);
        request.defaultButton = defaultButton;
        const MsgResult answer = ui.ShowMessage(request);
        QCOMPARE(shownDefault, expected);
        // Translates the service's answer into Qt's button so that it can be compared with the
        // same expected value as the default button; what is not Yes, No or Cancel counts as Ok.
        const int answered = answer == MsgResult::Yes ? int(QMessageBox::Yes)
                             : answer == MsgResult::No ? int(QMessageBox::No)
                             : answer == MsgResult::Cancel ? int(QMessageBox::Cancel) : int(QMessageBox::Ok);
        QCOMPARE(answered, expected);
    }
};

// The generated main creates the QApplication that widgets need. The class with Q_OBJECT is
// declared in a source file, so its moc file is included after it.
QTEST_MAIN(UiTest)
#include "UiTest.moc"
