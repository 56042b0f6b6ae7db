// Message boxes on a real X display with a window manager (run by
// tests/support/desktop.sh under Xvfb and openbox, at 96 and 144 dpi): every
// message the wizard, the player and the other programs can show comes up
// whole, wrapped where it is long, at least as wide as its caption and
// inside the screen.
#include "MessageTexts.h"

#include "platform/widgets/QtUi.h"

#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

// The height the text needs at this width, wrapped at blanks where it can
// and anywhere inside a word too long for a line.
QSize TextNeeds(const QFont& font, const QString& text, int width)
{
    const QFontMetrics metrics(font);
    const QRect words = metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, text);
    if (words.width() <= width)
        return words.size();
    return metrics.boundingRect(QRect(0, 0, width, 100000), Qt::TextWrapAnywhere, text).size();
}

struct Shown {
    QString title, labelText;
    QSize boxSize, labelSize, needed;
    QRect frame, screen;
    QSize labelNeeds;
    int labelWidth = 0, labelHeight = 0;
    int captionWidth = 0;
};

}  // namespace

class MessageBoxDesktopTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == "xcb", "run under desktop.sh"); }

    // The scan finds the messages of each program, so a table of them
    // cannot silently come out empty.
    void theSourcesGiveTheMessagesOfEveryProgram()
    {
        const QString source = qEnvironmentVariable("CW_SOURCE_DIR");
        const auto messages = ReadMessageTexts({source + "/src", source + "/tools"});
        QStringList texts;
        for (const MessageText& m : messages)
            texts << m.caption + " | " + m.text;
        const QString all = texts.join('\n');
        for (const char* expected : {"Overwrite Existing Project | File already exists. Overwrite with new project?",
                                     "Drive error | Please enter a valid drive.",
                                     "At least one navigation feature required | Your title must include buttons or menus.",
                                     "Overwrite Failure | An error occurred when trying to overwrite the existing file.",
                                     "Name too long | The name is too long for the folder ",
                                     "About This Catalog | ", "Help Topics | This title has no help file."})
            QVERIFY2(all.contains(QString::fromUtf8(expected)), expected);
    }

    void everyMessageShowsWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("yesNo");
        QTest::addColumn<bool>("icon");
        const QString source = qEnvironmentVariable("CW_SOURCE_DIR");
        for (const MessageText& m : ReadMessageTexts({source + "/src", source + "/tools"}))
            QTest::newRow(qPrintable(m.where + " " + m.text.left(40))) << m.text << m.caption << m.yesNo << m.icon;
        // Texts put together by a routine rather than at the call.
        QTest::newRow("kept edits")
            << "You had changed these files of the title player since the wizard wrote them. Your version of each is "
               "kept beside the new one:\r\nCatPX.frm as CatPX.frm.mine\r\ncatOrder.frm as catOrder.frm.mine"
            << "Catalog Wizard" << false << true;
        QTest::newRow("unbroken long path")
            << "The help file " + QString("E:\\") + QString("Titles\\").repeated(30) + "Shop.HLP cannot be found."
            << "Help Topics" << false << true;
    }
    void everyMessageShowsWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, caption);
        QFETCH(bool, yesNo);
        QFETCH(bool, icon);
        Shown shown;
        QElapsedTimer clock, sinceFramed;
        bool measured = false;
        clock.start();
        QTimer poll;
        poll.setInterval(20);
        connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || measured)
                return;
            QWindow* window = box->windowHandle();
            // Framed by the window manager, with a frame Qt has taken in
            // (while openbox reparents the box its frame reads empty).
            const bool framed = window && window->isExposed() && !window->frameMargins().isNull() &&
                                !box->geometry().isEmpty();
            if (!framed && clock.elapsed() < 10000)
                return;
            if (!sinceFramed.isValid())
                sinceFramed.start();
            auto* label = box->findChild<QLabel*>("qt_msgbox_label");
            // A box may size itself again once it is shown: wait until the
            // label has settled (for a second at most).
            const bool settled = label && (label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                                             : label->sizeHint().width() <= label->width());
            if (!settled && sinceFramed.elapsed() < 2000)
                return;
            shown.title = box->windowTitle();
            shown.boxSize = box->size();
            // The frame: where the box is, widened by the window manager's margins.
            shown.frame = box->geometry().marginsAdded(window ? window->frameMargins() : QMargins());
            shown.screen = box->screen()->availableGeometry();
            shown.captionWidth = CaptionWidth(box->windowTitle());
            if (label) {
                // Paths may break after a backslash (a zero-width space).
                shown.labelText = label->text().remove(QChar(0x200B));
                shown.labelSize = label->contentsRect().size();
                shown.needed = TextNeeds(label->font(), label->text(), shown.labelSize.width());
                // The label's own measure of the lines it draws.
                shown.labelNeeds = label->wordWrap() ? QSize(shown.needed.width(), label->heightForWidth(label->width()))
                                                     : label->sizeHint();
                shown.labelHeight = label->height();
                shown.labelWidth = label->width();
            }
            measured = true;
            box->done(QMessageBox::Ok);
        });
        poll.start();
        QtUi ui;
        MessageRequest request;
        request.text = text.toStdString();
        request.caption = caption.toStdString();
        request.buttons = yesNo ? MsgButtons::YesNo : MsgButtons::OK;
        request.icon = icon ? MsgIcon::Information : MsgIcon::None;
        ui.ShowMessage(request);

        QCOMPARE(shown.labelText, text);
        const QString sizes = QString("text needs %1 x %2, has %3 x %4; box %5 x %6, caption needs %7")
                                  .arg(shown.needed.width()).arg(shown.needed.height())
                                  .arg(shown.labelSize.width()).arg(shown.labelSize.height())
                                  .arg(shown.boxSize.width()).arg(shown.boxSize.height()).arg(shown.captionWidth);
        // No line is wider than the label, and the label is as tall as its lines.
        QVERIFY2(shown.needed.width() <= shown.labelSize.width(), qPrintable(sizes));
        QVERIFY2(shown.labelNeeds.width() <= shown.labelWidth && shown.labelNeeds.height() <= shown.labelHeight,
                 qPrintable(sizes + QString("; the label needs %1 x %2 of %3 x %4").arg(shown.labelNeeds.width())
                                        .arg(shown.labelNeeds.height()).arg(shown.labelWidth).arg(shown.labelHeight)));
        QVERIFY2(shown.boxSize.width() >= shown.captionWidth, qPrintable(sizes));
        QVERIFY2(shown.screen.contains(shown.frame),
                 qPrintable(QString("frame %1,%2 %3 x %4 off the screen %5 x %6").arg(shown.frame.x()).arg(shown.frame.y())
                                .arg(shown.frame.width()).arg(shown.frame.height()).arg(shown.screen.width())
                                .arg(shown.screen.height())));
    }
};

QTEST_MAIN(MessageBoxDesktopTest)
#include "MessageBoxDesktopTest.moc"
