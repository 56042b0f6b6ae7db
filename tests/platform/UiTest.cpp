#include "platform/widgets/FormPlacement.h"
#include "platform/widgets/QtUi.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Twips.h"

#include <QWidget>
#include <QtTest>

class UiTest : public QObject {
    Q_OBJECT
private slots:
    void twipsAreFifteenAPixelAt96Dpi()
    {
        QCOMPARE(TwipsPerPixelX(), 1440.0 / QGuiApplication::primaryScreen()->logicalDotsPerInchX());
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
        QVERIFY(qAbs(FormLeftTwips(&w) + FormWidthTwips(&w) / 2 - 6000) <= TwipsPerPixelX());
        QVERIFY(qAbs(FormTopTwips(&w) + FormHeightTwips(&w) / 2 - 4000) <= TwipsPerPixelY());
        CenterFormOn(&w, 0, 0);  // not kept on the screen
        QVERIFY(w.pos().x() < 0);
        CenterOnScreen(&w);
        QVERIFY(qAbs(FormLeftTwips(&w) * 2 + FormWidthTwips(&w) - ScreenWidthTwips()) <= 2 * TwipsPerPixelX());
    }
    void filtersMatchWithoutRegardToCase()
    {
        const auto entries = ParseFileFilter("Picture Files (*.BMP;*.DIB)|*.BMP;*.DIB|All (*.*)|*.*");
        QCOMPARE(entries.size(), size_t(2));
        QCOMPARE(QString::fromStdString(entries[0].patterns), QString("*.BMP;*.DIB"));
        QVERIFY(MatchesFilterPatterns("cover.bmp", entries[0].patterns));
        QVERIFY(MatchesFilterPatterns("COVER.Dib", entries[0].patterns));
        QVERIFY(!MatchesFilterPatterns("cover.png", entries[0].patterns));
        QCOMPARE(QtNameFilters("Pandrel Author Files (*.PXA)|*.PXA"), QStringList{"Pandrel Author Files (*.[pP][xX][aA])"});
    }
    void scriptedServiceAnswersFromItsQueue()
    {
        ScriptedUi& ui = InstallScriptedUi();
        ui.QueueAnswer(MsgResult::No);
        QCOMPARE(int(MsgBox("Overwrite?", "Overwrite Existing Project", MsgButtons::YesNo)), int(MsgResult::No));
        QCOMPARE(int(MsgBox("Again?", "C", MsgButtons::YesNo)), int(MsgResult::Yes));
        QCOMPARE(ui.unanswered(), 1);
        QCOMPARE(ui.messages().size(), size_t(2));
        QCOMPARE(QString::fromStdString(ui.messages()[0].caption), QString("Overwrite Existing Project"));
        ui.QueueFile(std::string("E:\\a.PXA"));
        QCOMPARE(QString::fromStdString(*Ui().ShowSaveDialog({})), QString("E:\\a.PXA"));
        QVERIFY(!Ui().ShowOpenDialog({}).has_value());
    }
};

QTEST_MAIN(UiTest)
#include "UiTest.moc"
